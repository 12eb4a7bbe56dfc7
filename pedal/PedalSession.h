#pragma once

#include "CommandFrame.h"

#include <DeviceType.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

struct hid_device_;

// The one session with the pedal's HID interface. Every exchange is synchronous
// on the calling thread; the session does not serialise threads itself (the
// callers' modal progress windows keep the main thread quiet while a worker sends).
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
    // Frame exchange, shared by every sender

    static constexpr int replyTimeoutMs = 1000;

    // Writes one frame; false without a device or when the write failed.
    bool sendFrame (const CommandFrame& frame);
    // Reads one reply within `timeoutMs`; true only for a reply with code `expected`.
    bool awaitReply (std::uint8_t expected, int timeoutMs, CommandFrame& reply);

private:
    PedalSession() = default;

    bool openProduct (unsigned short vendorId, unsigned short productId);

    std::atomic<hid_device_*> device { nullptr };
    std::uint32_t handshakeAnswer = 0;
    CommandFrame frameBuffer;
    juce::String keysProblem;

    JUCE_DECLARE_NON_COPYABLE (PedalSession)
};

// True when any pedal of the family can be opened; leaves nothing open and does not touch the session.
bool probePedalPresent();
