// The boot-loader commands of a firmware update.
#include "PedalSession.h"
#include "PedalCodes.h"

#include <Locks.h>

bool PedalSession::enterBootLoader()
{
    return sendFrame (CommandFrame (PedalCommand::EnterBootLoader, 0));
}

bool PedalSession::identifyToBootLoader (DeviceType type)
{
    const auto keys = PedalKeys::current();

    if (! keys.has_value())
        return false;

    CommandFrame reply;
    return exchange (BootLoaderFrames::bootIdentify (type, *keys), PedalReply::BootIdentifyOk, replyTimeoutMs, reply);
}

bool PedalSession::eraseFlash()
{
    CommandFrame reply;
    return exchange (BootLoaderFrames::flashErase(), PedalReply::EraseDone, eraseTimeoutMs, reply);
}

bool PedalSession::writeFirmwareImage (const std::uint8_t* image, std::size_t length, FlashProgress& progress)
{
    const auto count = (int) BootLoaderFrames::chunkCount (length);

    if (count == 0)
        return true;

    progress.chunkTotal = count;
    progress.value = FlashProgress::fraction (-1, count);

    CommandFrame reply;

    for (int i = count - 1, done = 1; i >= 0; --i, ++done)
    {
        const auto frame = BootLoaderFrames::flashWrite (image, length, (std::size_t) i);

        // The lock is held per chunk: a close from another thread comes in
        // between two chunks, and the next one then finds no device.
        {
            const juce::ScopedLock lock (deviceAccessLock);

            if (! isOpen() || ! exchange (frame, PedalReply::FlashWriteOk, replyTimeoutMs, reply))
                return false;
        }

        progress.value = FlashProgress::fraction (done, count);
    }

    progress.value = 1.0;
    return true;
}

bool PedalSession::sendToken (bool first)
{
    if (const auto keys = PedalKeys::current())
        sendFrame (first ? BootLoaderFrames::firstToken (*keys) : BootLoaderFrames::secondToken (*keys));

    // The boot loader does not answer the tokens; what it made of them shows in the echo.
    return true;
}

bool PedalSession::sendFirstToken()  { return sendToken (true); }
bool PedalSession::sendSecondToken() { return sendToken (false); }

bool PedalSession::echoBootCode()
{
    const juce::ScopedLock lock (deviceAccessLock);
    CommandFrame reply;

    if (! exchange (CommandFrame (PedalCommand::GetCode, 0), PedalReply::CodeReply, replyTimeoutMs, reply))
        return false;

    CommandFrame ok;
    return exchange (BootLoaderFrames::echoCode (reply.data()), PedalReply::EchoOk, replyTimeoutMs, ok);
}

bool PedalSession::finishFirmwareUpdate()
{
    return sendFrame (CommandFrame (PedalCommand::FinishUpdate, 0));
}
