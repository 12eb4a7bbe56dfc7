#pragma once

#include <cstdint>

// Command codes of a frame sent to the pedal. The normal-mode and boot-loader
// command sets overlap (0x03 is the handshake answer in normal mode and the
// flash write in the boot loader).
namespace PedalCommand
{
    // normal mode
    constexpr std::uint8_t Challenge          = 0x01;
    constexpr std::uint8_t HandshakeAnswer    = 0x03;
    constexpr std::uint8_t GetFirmwareVersion = 0x07;
    constexpr std::uint8_t EnterBootLoader    = 0x09;
    constexpr std::uint8_t SetFootswitch      = 0x63;
    constexpr std::uint8_t IrFilesChanged     = 0x64;

    // boot loader
    constexpr std::uint8_t BootIdentify = 0x13;
    constexpr std::uint8_t FlashErase   = 0x06;
    constexpr std::uint8_t FlashWrite   = 0x03;
    constexpr std::uint8_t FirstToken   = 0x0E;
    constexpr std::uint8_t SecondToken  = 0x0F;
    constexpr std::uint8_t GetCode      = 0x11;
    constexpr std::uint8_t EchoCode     = 0x0D;
    constexpr std::uint8_t FinishUpdate = 0x0C;
}

// Reply codes: byte 0 of the frame the pedal answers with.
namespace PedalReply
{
    constexpr std::uint8_t HandshakeOk     = 0x04;
    constexpr std::uint8_t ChallengeReply  = 0x05;
    constexpr std::uint8_t FirmwareVersion = 0x08;
    constexpr std::uint8_t EraseDone       = 0x09;
    constexpr std::uint8_t FlashWriteOk    = 0x0B;
    constexpr std::uint8_t EchoOk          = 0x10;
    constexpr std::uint8_t CodeReply       = 0x12;
    constexpr std::uint8_t BootIdentifyOk  = 0x14;
}

// Parameter ids, sent as the command byte of a frame.
namespace PedalParam
{
    constexpr int PresetSelect = 86;
    constexpr int PresetVolume = 87;
    constexpr int EqSwitch     = 88;
    constexpr int AcMode       = 89;
    constexpr int LowFreq      = 90;
    constexpr int LowGain      = 91;
    constexpr int MidFreq      = 92;
    constexpr int MidGain      = 93;
    constexpr int HighFreq     = 94;
    constexpr int HighGain     = 95;
    constexpr int PresFreq     = 96;
    constexpr int PresGain     = 97;
    constexpr int IrSlot       = 98;

    constexpr bool isFrequency (int id) noexcept { return id == LowFreq || id == MidFreq || id == HighFreq || id == PresFreq; }
    constexpr bool isGain (int id) noexcept      { return id == LowGain || id == MidGain || id == HighGain || id == PresGain; }

    // Gains of -12 to 12 travel as 0 to 24.
    constexpr int gainOffset = 12;
}

// What the footswitch's tap and hold can do.
namespace FootswitchFunction
{
    constexpr std::uint8_t Bypass     = 0;
    constexpr std::uint8_t Mute       = 1;
    constexpr std::uint8_t PresetUp   = 2;
    constexpr std::uint8_t PresetDown = 3;
    constexpr std::uint8_t Mode       = 4; // AC pedal only
}

// USB product ids of the family; the vendor id is a setting (PedalKeys).
namespace PedalProductId
{
    constexpr unsigned short AcNormal     = 25;
    constexpr unsigned short AcBootLoader = 26;
    constexpr unsigned short IrNormal     = 27;
    constexpr unsigned short IrBootLoader = 28;
}
