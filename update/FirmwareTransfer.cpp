#include "FirmwareTransfer.h"

#include <PedalSession.h>

#include <juce_core/juce_core.h>

namespace
{
    void wait (int ms)
    {
        const auto& t = FirmwareTransfer::timing();

        if (t.sleep)
            t.sleep (ms);
        else if (ms > 0)
            juce::Thread::sleep (ms);
    }

    bool flash (PedalSession& session, DeviceType type, const std::uint8_t* payload, std::size_t length, FlashProgress& progress)
    {
        return session.identifyToBootLoader (type)
            && session.eraseFlash()
            && session.writeFirmwareImage (payload, length, progress)
            && session.sendFirstToken()
            && session.sendSecondToken()
            && session.echoBootCode()
            && session.finishFirmwareUpdate();
    }

    bool openBootLoader (PedalSession& session, DeviceType type)
    {
        const auto& t = FirmwareTransfer::timing();

        for (int attempt = 0; attempt < t.openAttempts; ++attempt)
        {
            if (session.openBootLoader (type))
                return true;

            wait (t.betweenOpenAttemptsMs);
        }

        return false;
    }

    bool transfer (PedalSession& session, const std::uint8_t* payload, std::size_t length, FlashProgress& progress)
    {
        if (payload == nullptr || length == 0)
            return false;

        const auto type = session.connect();

        if (type == DeviceTypes::HandshakeFailed)
            return false;

        if (type == DeviceTypes::AcPedal || type == DeviceTypes::IrPedal)
        {
            if (! session.handshake() || ! session.enterBootLoader())
                return false;

            wait (FirmwareTransfer::timing().afterEnterBootLoaderMs);
        }

        return openBootLoader (session, type) && flash (session, type, payload, length, progress);
    }
}

namespace FirmwareTransfer
{
    Timing& timing()
    {
        static Timing t;
        return t;
    }

    bool run (const std::uint8_t* payload, std::size_t length, FlashProgress& progress)
    {
        auto& session = *PedalSession::getInstance();
        const auto succeeded = transfer (session, payload, length, progress);
        session.close();
        return succeeded;
    }
}
