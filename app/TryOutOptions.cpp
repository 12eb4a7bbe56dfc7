/*
 * Turns the command line and the KAVO_SIM_PEDAL value into TryOutOptions. The environment value is
 * only a starting pedal name that a --pedal argument replaces; a repeated argument keeps its last
 * value. Values are checked as they come, except the pedal name, which is checked once after the
 * loop, so a bad environment value is harmless when --pedal replaces it.
 */
#include "TryOutOptions.h"

#include <PedalCodes.h>
#include <StartupMarks.h>

namespace
{
    // Names match exactly and case-sensitively.
    std::optional<TryOutOptions::Pedal> pedalNamed (const juce::String& name)
    {
        using Pedal = TryOutOptions::Pedal;
        const std::pair<const char*, Pedal> names[] = {
            { "ir", Pedal::ir }, { "ac", Pedal::ac }, { "ir-boot", Pedal::irBootLoader },
            { "ac-boot", Pedal::acBootLoader }, { "none", Pedal::none },
        };

        for (const auto& [text, pedal] : names)
            if (name == text)
                return pedal;

        return std::nullopt;
    }

    bool isWholeNumber (const juce::String& text)
    {
        // Six digits at most, so getIntValue cannot overflow; "-5", "1.5" and "" fail here,
        // "999999" passes and fails the maximum after.
        return text.isNotEmpty() && text.length() <= 6 && text.containsOnly ("0123456789");
    }
}

std::optional<TryOutOptions> TryOutOptions::parse (const juce::StringArray& arguments,
                                                   const juce::String& environmentPedal,
                                                   juce::String& error)
{
    TryOutOptions options;
    // Only the environment value is trimmed and lowercased: "--pedal=IR" fails, KAVO_SIM_PEDAL="
    // IR " gives ir.
    auto pedalName = environmentPedal.trim().toLowerCase();

    for (const auto& argument : arguments)
    {
        if (argument.startsWith ("--pedal="))
        {
            pedalName = argument.fromFirstOccurrenceOf ("=", false, false);
        }
        else if (argument.startsWith ("--plug-after="))
        {
            const auto seconds = argument.fromFirstOccurrenceOf ("=", false, false);

            // "--plug-after=90" gives 90; "--plug-after=4000" is over 3600 and fails.
            if (! isWholeNumber (seconds) || seconds.getIntValue() > maxPlugAfterSeconds)
            {
                error = "--plug-after takes a whole number of seconds up to " + juce::String (maxPlugAfterSeconds);
                return std::nullopt;
            }

            options.plugAfterSeconds = seconds.getIntValue();
        }
        else if (argument.startsWith ("--quit-at="))
        {
            options.quitAtMark = argument.fromFirstOccurrenceOf ("=", false, false);

            if (! juce::StringArray { StartupMarks::startScreenPainted, StartupMarks::editorPainted,
                                      StartupMarks::firstQuestion }.contains (options.quitAtMark))
            {
                error = "--quit-at takes start-screen, editor or question";
                return std::nullopt;
            }
        }
        else
        {
            // The first bad argument ends the parse; later ones are not looked at.
            error = "unknown argument: " + argument;
            return std::nullopt;
        }
    }

    // An empty name keeps the default ir, so "--pedal=" also gives ir, whatever the environment
    // said.
    if (pedalName.isNotEmpty())
    {
        const auto pedal = pedalNamed (pedalName);

        if (! pedal)
        {
            error = "unknown pedal: " + pedalName;
            return std::nullopt;
        }

        options.pedal = *pedal;
    }

    return options;
}

juce::String TryOutOptions::usage()
{
    return "usage: KavoEditorSimulated [--pedal=ir|ac|ir-boot|ac-boot|none] [--plug-after=SECONDS]\n"
           "                           [--quit-at=start-screen|editor|question]\n"
           "The editor with a simulated pedal (default: an IR pedal) whose drive is a fresh\n"
           "folder filled with the factory files. KAVO_SIM_PEDAL gives the pedal as well.\n";
}

unsigned short TryOutOptions::productId() const noexcept
{
    switch (pedal)
    {
        case Pedal::ir:           return PedalProductId::IrNormal;
        case Pedal::ac:           return PedalProductId::AcNormal;
        case Pedal::irBootLoader: return PedalProductId::IrBootLoader;
        case Pedal::acBootLoader: return PedalProductId::AcBootLoader;
        // none falls through to the 0 after the switch.
        case Pedal::none:         break;
    }

    return 0;
}
