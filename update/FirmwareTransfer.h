#pragma once

#include <BootLoaderFrames.h>
#include <DeviceType.h>

#include <cstdint>
#include <functional>

// Flashes a firmware image's payload into the connected pedal: finds the pedal,
// sends a pedal in normal mode into its boot loader, opens the boot loader and
// runs the boot-loader commands in their fixed order. Runs on the caller's
// thread and waits where the pedal needs time; the session is left closed.
//
// An image is made for one model: the transfer flashes only a pedal of the
// model the image was checked for (in normal mode or in its boot loader). A
// pedal of the other model (one plugged in while the update dialog stayed
// open) is refused before anything is sent to it.
namespace FirmwareTransfer
{
    enum class Outcome
    {
        succeeded,   // the closing frame of the update was written
        failed,
        otherModel,  // the pedal there is not of the image's model: nothing was flashed
    };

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

    // Flashes the payload of an image checked for `imageModel` (a DeviceType of
    // that model, either mode). An empty payload is refused before anything is sent.
    Outcome run (const std::uint8_t* payload, std::size_t length, FlashProgress& progress, DeviceType imageModel);

    // The pedal there now is of the image's model, or no pedal is there (the
    // transfer then waits for a boot loader as usual). Sends nothing.
    bool pedalFitsImage (DeviceType imageModel);
}
