/*
 * Drives one firmware flash over the shared PedalSession. `run` hands the session to `transfer`,
 * which checks the payload and the pedal's model, connects, and sends a pedal in normal mode into
 * its boot loader. It then retries opening the boot loader and runs the flash steps. `run` closes
 * the session whatever the outcome.
 */
#include "FirmwareTransfer.h"

#include <PedalSession.h>

#include <juce_core/juce_core.h>

namespace
{
    void wait (int ms)
    {
        const auto& t = FirmwareTransfer::timing();

        // A sleep hook, when set, receives every wait, even zero; otherwise only a positive time
        // sleeps.
        if (t.sleep)
            t.sleep (ms);
        else if (ms > 0)
            juce::Thread::sleep (ms);
    }

    bool flash (PedalSession& session, DeviceType type, const std::uint8_t* payload, std::size_t length, FlashProgress& progress)
    {
        // `&&` stops at the first failing step, so no later boot-loader command is sent after a
        // failure.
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

        // With the default 15 attempts and 1000 ms between them, the loop gives up after about 15
        // s plus the time the attempts take. Zero attempts fails at once.
        for (int attempt = 0; attempt < t.openAttempts; ++attempt)
        {
            if (session.openBootLoader (type))
                return true;

            wait (t.betweenOpenAttemptsMs);
        }

        return false;
    }

    bool sameModel (DeviceType a, DeviceType b)
    {
        // Either mode counts. Two types that are neither AC nor IR never match.
        return (DeviceTypes::isAc (a) && DeviceTypes::isAc (b)) || (DeviceTypes::isIr (a) && DeviceTypes::isIr (b));
    }

    using Outcome = FirmwareTransfer::Outcome;

    Outcome transfer (PedalSession& session, const std::uint8_t* payload, std::size_t length,
                      FlashProgress& progress, DeviceType imageModel)
    {
        // Refused before `connect`, so nothing reaches the pedal.
        if (payload == nullptr || length == 0)
            return Outcome::failed;

        // Looked at before the connect, whose handshake is already a frame to the pedal.
        if (! FirmwareTransfer::pedalFitsImage (imageModel))
            return Outcome::otherModel;

        const auto type = session.connect();

        if (type == DeviceTypes::HandshakeFailed)
            return Outcome::failed;

        // A pedal swapped since the look: still never flashed with the other model's image.
        if (DeviceTypes::isPedal (type) && ! sameModel (type, imageModel))
            return Outcome::otherModel;

        // Only these two normal-mode types are handshaken and sent into the boot loader, then
        // given `afterEnterBootLoaderMs` (2000 ms by default) to restart. Any other type goes
        // straight to opening the boot loader.
        if (type == DeviceTypes::AcPedal || type == DeviceTypes::IrPedal)
        {
            if (! session.handshake() || ! session.enterBootLoader())
                return Outcome::failed;

            wait (FirmwareTransfer::timing().afterEnterBootLoaderMs);
        }

        return openBootLoader (session, type) && flash (session, type, payload, length, progress)
                   ? Outcome::succeeded : Outcome::failed;
    }
}

namespace FirmwareTransfer
{
    Timing& timing()
    {
        // A single Timing for the whole process, made on first use, so a test's change holds for
        // every later transfer.
        static Timing t;
        return t;
    }

    Outcome run (const std::uint8_t* payload, std::size_t length, FlashProgress& progress, DeviceType imageModel)
    {
        auto& session = *PedalSession::getInstance();
        const auto outcome = transfer (session, payload, length, progress, imageModel);
        // Closed here after every outcome, because `transfer` returns on each path without
        // closing.
        session.close();
        return outcome;
    }

    bool pedalFitsImage (DeviceType imageModel)
    {
        const auto present = probePedalType();
        // A probe that finds no pedal of either kind lets the transfer go on.
        return ! DeviceTypes::isPedal (present) || sameModel (present, imageModel);
    }
}
