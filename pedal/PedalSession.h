#pragma once

#include "BootLoaderFrames.h"
#include "CommandFrame.h"

#include <DeviceType.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

struct hid_device_;

// The one session with the pedal's HID interface. Every exchange is synchronous
// on the calling thread and may come from any thread: each sender holds the
// device-access lock for its whole exchange (frame out, reply in), and so do
// opening and closing, so a close on one thread never frees the device under
// another thread's exchange and two exchanges never take each other's replies.
// The flash write holds it per chunk, so a close can come in between chunks.
class PedalSession
{
public:
    static PedalSession* getInstance();

    //==========================================================================
    // Opening, identifying and closing

    // Closes any open device, then opens the first pedal found in the order
    // AC normal, AC boot loader, IR normal, IR boot loader. A normal-mode pedal
    // must pass the handshake. The handle that opened stays open, also when the
    // handshake failed.
    DeviceType connect();

    // Challenge, then answer; true when the pedal accepted the program.
    bool handshake();
    // Sends the challenge and keeps the answer derived from the reply.
    bool sendChallenge();

    // Closes any open device and opens the boot loader of the model of `type`.
    bool openBootLoader (DeviceType type);

    // Releases the device and the HID library; nothing happens without a device.
    void close();

    bool isOpen() const noexcept { return device.load() != nullptr; }

    //==========================================================================
    // Normal-mode senders

    // Sends one parameter frame; always 1.
    int setParameter (int id, int value);
    // Sends the footswitch's tap and hold functions; always 1.
    int sendFootswitchFunctions (std::uint8_t tap, std::uint8_t hold);
    // Tells the pedal its IR files changed; 1 when the frame was written.
    int notifyIrFilesChanged (int irSlotCount);
    // Appends the pedal's firmware version text; 1 on success.
    int readFirmwareVersion (juce::String& text);
    // The USB product string, or empty.
    juce::String getProductString();

    // Why the last connect found no pedal when the pedal settings could not be read; empty otherwise.
    juce::String getKeysProblem() const;

    //==========================================================================
    // Boot-loader commands of a firmware update, in the order the update runs
    // them. Each returns whether it succeeded; none retries.

    // Sends the normal-mode pedal into its boot loader (no reply); true when written.
    bool enterBootLoader();
    // Identifies the program to the boot loader of the model of `type`.
    bool identifyToBootLoader (DeviceType type);
    // True when the erase is reported done within eraseTimeoutMs.
    bool eraseFlash();
    // Flashes `length` bytes of `image`, last chunk first; every chunk must be
    // acknowledged. Nothing is sent for an empty image (true). `progress` gets
    // the chunk total and the progress value.
    bool writeFirmwareImage (const std::uint8_t* image, std::size_t length, FlashProgress& progress);
    // The two token frames; no reply is read and the result is always true.
    bool sendFirstToken();
    bool sendSecondToken();
    // Fetches the boot loader's code and echoes it; true when the echo is acknowledged.
    bool echoBootCode();
    // Ends the update (no reply); true when the frame was written.
    bool finishFirmwareUpdate();

    static constexpr int eraseTimeoutMs = 5000;

    //==========================================================================
    // Frame exchange, shared by every sender. Callers that exchange more than
    // one frame hold deviceAccessLock around the whole exchange.

    static constexpr int replyTimeoutMs = 1000;

    // Writes one frame; false without a device or when the write failed.
    bool sendFrame (const CommandFrame& frame);
    // Reads one reply within `timeoutMs`; true only for a reply with code `expected`.
    bool awaitReply (std::uint8_t expected, int timeoutMs, CommandFrame& reply);
    // Both, under the lock.
    bool exchange (const CommandFrame& frame, std::uint8_t expected, int timeoutMs, CommandFrame& reply);

private:
    PedalSession() = default;

    bool openProduct (unsigned short vendorId, unsigned short productId);
    bool sendToken (bool first);

    std::atomic<hid_device_*> device { nullptr };
    std::uint32_t handshakeAnswer = 0;
    CommandFrame frameBuffer;
    juce::String keysProblem;

    JUCE_DECLARE_NON_COPYABLE (PedalSession)
};

// True when any pedal of the family can be opened; leaves nothing open and does not touch the session.
bool probePedalPresent();

// The model and mode of the first pedal of the family that can be opened, told
// by its product id alone: 0 to 3, or NoPedal. Like probePedalPresent it sends
// nothing (no handshake), leaves nothing open and does not touch the session.
DeviceType probePedalType();
