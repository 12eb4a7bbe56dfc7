/*
 * Drives the pedal's HID interface through hidapi: opening it by vendor and product id, the
 * handshake, the normal-mode senders and the product string. Every sender builds a CommandFrame
 * and goes through sendFrame, awaitReply or exchange, which read the shared device pointer under
 * deviceAccessLock. connect and openBootLoader close whatever is open before opening anew.
 * probePedalType and probePedalPresent work apart from the session with a handle of their own.
 */
#include "PedalSession.h"
#include "Handshake.h"
#include "PedalCodes.h"
#include "PedalKeys.h"

#include <Locks.h>

#include <hidapi/hidapi.h>

namespace
{
    std::atomic<PedalSession*> sessionInstance { nullptr };

    constexpr std::uint8_t versionQueryLength = 9;
    constexpr int productStringCapacity = 200;

    // This is the same order connect tries, so the probe and connect report the same pedal when
    // more than one is attached.
    constexpr unsigned short connectOrder[] = {
        PedalProductId::AcNormal, PedalProductId::AcBootLoader,
        PedalProductId::IrNormal, PedalProductId::IrBootLoader
    };

    DeviceType typeOfProduct (unsigned short productId)
    {
        switch (productId)
        {
            case PedalProductId::AcNormal:     return DeviceTypes::AcPedal;
            case PedalProductId::AcBootLoader: return DeviceTypes::AcBootLoader;
            case PedalProductId::IrNormal:     return DeviceTypes::IrPedal;
            case PedalProductId::IrBootLoader: return DeviceTypes::IrBootLoader;
            default:                           return DeviceTypes::NoPedal;
        }
    }
}

PedalSession* PedalSession::getInstance()
{
    return createOnce (sessionInstance, deviceAccessLock, [] { return new PedalSession(); });
}

//==============================================================================
bool PedalSession::sendFrame (const CommandFrame& frame)
{
    // deviceAccessLock is a juce CriticalSection, which is re-entrant. That lets exchange and the
    // multi-frame senders hold it and still call this.
    const juce::ScopedLock lock (deviceAccessLock);
    auto* dev = device.load();

    if (dev == nullptr)
        return false;

    const auto report = frame.toReport();
    return hid_write (dev, report.data(), report.size()) != -1;
}

bool PedalSession::awaitReply (std::uint8_t expected, int timeoutMs, CommandFrame& reply)
{
    const juce::ScopedLock lock (deviceAccessLock);
    auto* dev = device.load();

    if (dev == nullptr)
        return false;

    // The reply is cleared first so that a reply shorter than the frame leaves zeros, not bytes of
    // an earlier reply, in the unread part.
    reply = {};
    const auto got = hid_read_timeout (dev, reply.bytes.data(), CommandFrame::size, timeoutMs);
    // hid_read_timeout returns 0 on timeout and -1 on error. Both of those give false, and so does
    // a reply with another code.
    return got > 0 && reply.code() == expected;
}

bool PedalSession::exchange (const CommandFrame& frame, std::uint8_t expected, int timeoutMs, CommandFrame& reply)
{
    const juce::ScopedLock lock (deviceAccessLock);
    return sendFrame (frame) && awaitReply (expected, timeoutMs, reply);
}

//==============================================================================
int PedalSession::setParameter (int id, int value)
{
    std::uint8_t data[2] {};
    std::size_t length = 1;

    // Frequencies take two data bytes. Gains are shifted by gainOffset, so -12 is sent as 0 and 12
    // as 24. Every other parameter is one byte.
    if (PedalParam::isFrequency (id))
    {
        FrameBytes::writeLe16 (data, (std::uint16_t) value);
        length = 2;
    }
    else if (PedalParam::isGain (id))
    {
        data[0] = (std::uint8_t) (value + PedalParam::gainOffset);
    }
    else
    {
        data[0] = (std::uint8_t) value;
    }

    sendFrame (CommandFrame ((std::uint8_t) id, length, data));
    return 1;
}

int PedalSession::sendFootswitchFunctions (std::uint8_t tap, std::uint8_t hold)
{
    const std::uint8_t data[] = { tap, hold };
    sendFrame (CommandFrame (PedalCommand::SetFootswitch, 2, data));
    return 1;
}

int PedalSession::notifyIrFilesChanged (int irSlotCount)
{
    std::uint8_t data[2];
    FrameBytes::writeLe16 (data, (std::uint16_t) irSlotCount);
    return sendFrame (CommandFrame (PedalCommand::IrFilesChanged, 2, data)) ? 1 : 0;
}

int PedalSession::readFirmwareVersion (juce::String& text)
{
    CommandFrame reply;

    if (! exchange (CommandFrame (PedalCommand::GetFirmwareVersion, versionQueryLength),
                    PedalReply::FirmwareVersion, replyTimeoutMs, reply)
        || ! reply.checksumMatches())
        return 0;

    const int n = reply.dataLength();

    // A length beyond the frame's data cannot be a version.
    if (n > (int) CommandFrame::maxData)
        return 0;

    // The numbers come least significant first; a zero last byte is left out.
    juce::String version;

    // Walks from the last byte down. With data bytes 3, 1, 0 the trailing 0 is skipped and the
    // text is "1.3". A data length of 0 appends nothing and still returns 1.
    for (int i = n - 1; i >= 0; --i)
    {
        const auto d = reply.data()[i];

        if (i == n - 1 && d == 0)
            continue;

        version << juce::String ((int) d);

        if (i > 0)
            version << ".";
    }

    text << version;
    return 1;
}

juce::String PedalSession::getProductString()
{
    const juce::ScopedLock lock (deviceAccessLock);
    auto* dev = device.load();

    if (dev == nullptr)
        return {};

    // The buffer's last element is forced to 0 below, so the conversion finds an end even when the
    // product string fills the buffer.
    wchar_t buffer[productStringCapacity] {};

    if (hid_get_product_string (dev, buffer, productStringCapacity) != 0)
        return {};

    buffer[productStringCapacity - 1] = 0;
    return juce::String (buffer);
}

//==============================================================================
bool PedalSession::openProduct (unsigned short vendorId, unsigned short productId)
{
    // hid_open with no serial number opens the first device with these ids, or gives null. Callers
    // hold the lock, so this store cannot happen in the middle of an exchange.
    device.store (hid_open (vendorId, productId, nullptr));
    return device.load() != nullptr;
}

DeviceType PedalSession::connect()
{
    const juce::ScopedLock lock (deviceAccessLock);
    // Closing first releases the handle of an earlier connect before a new one is opened.
    close();

    // On failure keysProblem keeps the reason for getKeysProblem; on success it becomes empty.
    const auto keys = PedalKeys::current (&keysProblem);

    if (! keys.has_value())
    {
        DBG (keysProblem);
        return DeviceTypes::NoPedal;
    }

    if (openProduct (keys->vendorId, PedalProductId::AcNormal))
        return handshake() ? DeviceTypes::AcPedal : DeviceTypes::HandshakeFailed;

    if (openProduct (keys->vendorId, PedalProductId::AcBootLoader))
        return DeviceTypes::AcBootLoader;

    if (openProduct (keys->vendorId, PedalProductId::IrNormal))
        return handshake() ? DeviceTypes::IrPedal : DeviceTypes::HandshakeFailed;

    if (openProduct (keys->vendorId, PedalProductId::IrBootLoader))
        return DeviceTypes::IrBootLoader;

    return DeviceTypes::NoPedal;
}

bool PedalSession::sendChallenge()
{
    const juce::ScopedLock lock (deviceAccessLock);
    const auto keys = PedalKeys::current (&keysProblem);

    if (! keys.has_value())
        return false;

    const auto challenge = Handshake::buildChallenge (*keys);

    if (! sendFrame (CommandFrame (PedalCommand::Challenge, challenge.size(), challenge.data())))
        return false;

    if (! awaitReply (PedalReply::ChallengeReply, replyTimeoutMs, frameBuffer))
        return false;

    // The challenge reply is in frameBuffer. Its data is read as three 32-bit words at offsets 0,
    // 4 and 8 to derive the answer that handshake sends next.
    const auto* words = frameBuffer.data();
    handshakeAnswer = Handshake::deriveAnswer (FrameBytes::readLe32 (words),
                                               FrameBytes::readLe32 (words + 4),
                                               FrameBytes::readLe32 (words + 8));
    return true;
}

bool PedalSession::handshake()
{
    const juce::ScopedLock lock (deviceAccessLock);

    if (! sendChallenge())
        return false;

    std::uint8_t answer[4];
    FrameBytes::writeBe32 (answer, handshakeAnswer);

    if (! sendFrame (CommandFrame (PedalCommand::HandshakeAnswer, sizeof (answer), answer)))
        return false;

    return awaitReply (PedalReply::HandshakeOk, replyTimeoutMs, frameBuffer);
}

bool PedalSession::openBootLoader (DeviceType type)
{
    const juce::ScopedLock lock (deviceAccessLock);
    close();

    const auto keys = PedalKeys::current (&keysProblem);

    if (! keys.has_value())
        return false;

    // A type that is neither AC nor IR opens nothing, so the result is false.
    if (DeviceTypes::isAc (type))
        openProduct (keys->vendorId, PedalProductId::AcBootLoader);
    else if (DeviceTypes::isIr (type))
        openProduct (keys->vendorId, PedalProductId::IrBootLoader);

    return isOpen();
}

void PedalSession::close()
{
    // Taken before the device is looked at: an exchange on another thread ends first.
    const juce::ScopedLock lock (deviceAccessLock);

    // Swapping the pointer to null before closing makes isOpen false at once, and the same handle
    // cannot be closed twice.
    if (auto* dev = device.exchange (nullptr))
    {
        hid_close (dev);
        hid_exit();
    }
}

juce::String PedalSession::getKeysProblem() const
{
    const juce::ScopedLock lock (deviceAccessLock);
    return keysProblem;
}

bool probePedalPresent()
{
    return DeviceTypes::isPedal (probePedalType());
}

DeviceType probePedalType()
{
    const auto keys = PedalKeys::current();

    if (! keys.has_value())
        return DeviceTypes::NoPedal;

    for (auto productId : connectOrder)
    {
        // Each handle is closed at once; nothing is sent, and the product id alone decides the
        // result.
        if (auto* dev = hid_open (keys->vendorId, productId, nullptr))
        {
            hid_close (dev);
            return typeOfProduct (productId);
        }
    }

    return DeviceTypes::NoPedal;
}
