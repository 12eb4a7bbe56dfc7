#pragma once

// Model and mode of the connected pedal, as the whole program passes it around.
using DeviceType = int;

namespace DeviceTypes
{
    constexpr DeviceType Disconnected    = -1; // no pedal, after a removal
    constexpr DeviceType AcPedal         = 0;  // AC pedal in normal mode, identified
    constexpr DeviceType AcBootLoader    = 1;
    constexpr DeviceType IrPedal         = 2;  // IR pedal in normal mode, identified
    constexpr DeviceType IrBootLoader    = 3;
    constexpr DeviceType NoPedal         = 4;  // a connect attempt found nothing
    constexpr DeviceType HandshakeFailed = 5;  // a normal-mode pedal refused the program

    constexpr bool isAc (DeviceType t) noexcept          { return t == AcPedal || t == AcBootLoader; }
    constexpr bool isIr (DeviceType t) noexcept          { return t == IrPedal || t == IrBootLoader; }
    constexpr bool isBootLoader (DeviceType t) noexcept  { return t == AcBootLoader || t == IrBootLoader; }
    constexpr bool isPedal (DeviceType t) noexcept       { return t >= AcPedal && t <= IrBootLoader; }
}
