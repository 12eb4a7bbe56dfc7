#pragma once

#include <InterfaceSetup.h>
#include <IrNameList.h>
#include <MessageLoop.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

// Failing tests print lists of texts as texts.
namespace juce
{
    inline void PrintTo (const StringArray& texts, std::ostream* os) { *os << "[" << texts.joinIntoString ("|") << "]"; }
}

// What the browser's tests share: names in the IR name store, and the calls
// that reach the main component's callbacks.
namespace BrowserFixtures
{
    using Language = InterfaceSetup::Language;

    // Slot names and per-preset names in the IR name store for one test.
    struct StoredNames
    {
        StoredNames (const juce::StringArray& slots, const std::vector<int>& presetSlots = {})
        {
            auto& names = *IrNameList::getInstance();
            names.setIrNames (slots);
            names.clearPresetIrNames();

            for (int preset = 0; preset < (int) presetSlots.size(); ++preset)
                names.setPresetIr (preset, presetSlots[(size_t) preset]);
        }

        ~StoredNames()
        {
            IrNameList::getInstance()->setIrNames ({});
            IrNameList::getInstance()->clearPresetIrNames();
        }
    };

    using Call = std::pair<juce::String, int>;
    using Calls = std::vector<Call>;

    // Every call of a list, action or save callback, in order (an action has value 0).
    struct Recorder
    {
        Calls calls;

        static void list (const juce::String& id, int row, void* context)
        {
            static_cast<Recorder*> (context)->calls.push_back ({ id, row });
        }

        static void action (const juce::String& id, void* context)
        {
            static_cast<Recorder*> (context)->calls.push_back ({ id, 0 });
        }
    };
}
