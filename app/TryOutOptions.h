#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The try-out program's choice of simulated pedal, from its command line or,
// failing that, the environment variable KAVO_SIM_PEDAL:
//
//     --pedal=ir | ac | ir-boot | ac-boot | none      (default ir)
//     --plug-after=SECONDS                            (default 0: there at start-up)
//
//     --quit-at=start-screen | editor | question       (for measuring the start-up)
//
// "ir-boot" and "ac-boot" are pedals in their boot loader, which the firmware
// update dialog flashes back to life; "none" leaves the
// bus empty, so the start screen shows. With --plug-after the pedal is plugged
// in that many seconds after start-up. With --quit-at the program writes each
// start-up mark it passes ("mark <name> <ms since start-up>") and ends at once
// when it reaches the named one: the start screen's or the editor's first
// paint, or the first question after the initialisation.
struct TryOutOptions
{
    enum class Pedal { ir, ac, irBootLoader, acBootLoader, none };

    Pedal pedal = Pedal::ir;
    int plugAfterSeconds = 0;
    // The start-up mark to end at; empty for a program that runs on.
    juce::String quitAtMark;

    // Nothing, with `error` set, for an argument or value it does not know.
    static std::optional<TryOutOptions> parse (const juce::StringArray& arguments,
                                               const juce::String& environmentPedal,
                                               juce::String& error);

    static juce::String usage();

    // The USB product id of the chosen pedal; 0 for none.
    unsigned short productId() const noexcept;
    bool isAcModel() const noexcept { return pedal == Pedal::ac || pedal == Pedal::acBootLoader; }
    bool hasDrive() const noexcept  { return pedal == Pedal::ir || pedal == Pedal::ac; }
    // A pedal that starts in its boot loader has a drive too, once it is flashed back to normal mode.
    bool needsDrive() const noexcept { return pedal != Pedal::none; }

    static constexpr int maxPlugAfterSeconds = 3600;
};
