#pragma once

#include <BootLoaderFrames.h>

#include <cstdint>
#include <functional>

// Flashes a firmware image's payload into the connected pedal: finds the pedal,
// sends a pedal in normal mode into its boot loader, opens the boot loader and
// runs the boot-loader commands in their fixed order. Runs on the caller's
// thread and waits where the pedal needs time; the session is left closed.
namespace FirmwareTransfer
{
    struct Timing
    {
        int afterEnterBootLoaderMs = 2000; // the pedal restarts into its boot loader
        int betweenOpenAttemptsMs = 1000;
        int openAttempts = 15;
        // How the transfer waits; tests count instead of sleeping.
        std::function<void (int ms)> sleep;
    };

    // The timing every transfer uses; tests replace it.
    Timing& timing();

    // True exactly when the closing frame of the update was written. An empty
    // payload is refused before anything is sent.
    bool run (const std::uint8_t* payload, std::size_t length, FlashProgress& progress);
}
