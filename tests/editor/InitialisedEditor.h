/*
 * Sets up pedals whose drives hold what the pedal keeps, and an editor that has read such a pedal.
 * fill writes a model's slot names, its presets from presetsOf, the footswitch settings and, for
 * the IR model, a small wav file for each slot that is not empty. InitialisedEditor fills its
 * drive, lets the test spoil it, plugs the pedal in, and initialise() then builds the editor and
 * runs the message loop until the editor shows. VisibilityClock records when the editor was first
 * visible, so the tests can time the show timer.
 */
#pragma once

#include "EditorFixture.h"

#include <IrNameList.h>
#include <TestFiles.h>

#include <functional>

// Pedals whose drives a test fills as the pedal keeps them, and an editor that
// has initialised such a pedal.
namespace PedalOnDrive
{
    using namespace PedalProductId;

    // One pedal kind: its test name, the product id to plug with, the device type, the table's
    // shape and the slot names written to FileList.
    struct Model
    {
        const char* name;
        unsigned short productId;
        DeviceType type;
        int presets, values;
        juce::StringArray slotNames;

        bool isAc() const { return DeviceTypes::isAc (type); }
    };

    inline const Model acModel { "ac", AcNormal, DeviceTypes::AcPedal, PresetLayout::acPresetCount,
                                 PresetLayout::acValuesPerPreset, { "Dread", "Jumbo", "Parlor" } };
    // The middle "[EMPTY]" slot gets no wav file from fill.
    inline const Model irModel { "ir", IrNormal, DeviceTypes::IrPedal, PresetLayout::irPresetCount,
                                 PresetLayout::irValuesPerPreset, { "Cab A", "[EMPTY]", "Cab B" } };

    // Presets whose values all differ, within what the controls and the frames carry.
    inline PresetTable presetsOf (const Model& model)
    {
        // Row p holds the volume p*7 % 100, the EQ switch p % 2, four frequency and gain pairs
        // with gains from -12 to 12, and the slot p modulo the slot count: preset 5 of the IR
        // model has volume 35, switch 1 and slot 2.
        PresetTable table ((size_t) model.presets);

        for (int p = 0; p < model.presets; ++p)
        {
            auto& v = table[(size_t) p].values;
            v = { (float) (p * 7 % 100), (float) (p % 2),
                  (float) (50 + p * 10),    (float) (p % 25 - 12),
                  (float) (500 + p * 10),   (float) (12 - p % 25),
                  (float) (1000 + p * 100), (float) ((p + 3) % 25 - 12),
                  (float) (5000 + p * 250), (float) ((p + 7) % 25 - 12),
                  (float) (p % model.slotNames.size()) };

            // AC presets get two more values: value 11 is 100 + p and value 12 is p % 2, the
            // guitar mode the tests read.
            if (model.isAc())
                v.insert (v.end(), { (float) (100 + p), (float) (p % 2) });
        }

        return table;
    }

    constexpr int currentPreset = 5;
    // Current preset 5, Mute on tap and PresetUp on hold, the values the panels are checked
    // against.
    inline const FunPara footswitch { currentPreset, FootswitchFunction::Mute, FootswitchFunction::PresetUp, 7, 8, 9 };

    // The drive as the pedal keeps it: its slot names, presets, footswitch and IR files.
    inline void fill (sim::SimulatedDrive& drive, const Model& model, const PresetTable& presets)
    {
        // The slot names, the presets and the footswitch are written for every model; IR files
        // only for the IR model.
        drive.writeFileList (model.slotNames);
        drive.writePresets (presets);
        drive.writeFunPara (footswitch);

        if (! model.isAc())
            for (const auto& name : model.slotNames)
                if (name != IrNameList::emptySlot)
                    drive.writeIr (name + ".wav", { 1000, -2000, 300 });
    }

    // When a component became visible.
    class VisibilityClock : private juce::ComponentListener
    {
    public:
        // Listens for as long as it lives; InitialisedEditor declares clock after f, so the clock
        // is destroyed before the editor it listens to.
        explicit VisibilityClock (juce::Component& c) : component (c) { component.addComponentListener (this); }
        ~VisibilityClock() override { component.removeComponentListener (this); }

        double shownAt = 0;

    private:
        void componentVisibilityChanged (juce::Component& c) override
        {
            // Keeps only the first time the component became visible; 0 means it has not been
            // shown.
            if (c.isVisible() && shownAt == 0)
                shownAt = juce::Time::getMillisecondCounterHiRes();
        }

        juce::Component& component;
    };

    inline std::vector<std::pair<int, bool>> stepsSucceeding (int count)
    {
        std::vector<std::pair<int, bool>> steps;

        for (int step = 0; step < count; ++step)
            steps.push_back ({ step, true });

        return steps;
    }

    inline std::vector<juce::String> messages (std::initializer_list<const char*> keys)
    {
        std::vector<juce::String> texts;

        for (auto* key : keys)
            texts.push_back (TRANS (key));

        return texts;
    }

    // Every file below a folder with its bytes.
    using TestFiles::contentsOf;

    // An editor whose pedal has been initialised from a drive of the test's own.
    class InitialisedEditor
    {
    public:
        // Members are built in declaration order, so f exists before drive takes f.addDrive();
        // adjust runs after fill and before the pedal is plugged in, so the pedal arrives with the
        // spoiled drive.
        explicit InitialisedEditor (const Model& m, std::function<void (sim::SimulatedDrive&)> adjust = {})
            : model (m), presets (presetsOf (m)), drive (f.addDrive())
        {
            fill (drive, model, presets);

            if (adjust)
                adjust (drive);

            pedal = f.plugWith (model.productId, drive);
        }

        // Builds the editor and lets the initialisation run until the editor shows.
        ::testing::AssertionResult initialise()
        {
            // The clock is attached before any message loop runs, so the editor's first visibility
            // change is caught.
            auto& editor = f.makeEditor();
            clock = std::make_unique<VisibilityClock> (editor);

            // Waits up to 15 s for the editor to be visible with its show timer finished, then
            // requires every worker to have gone.
            if (! runMessageLoopUntil ([&] { return editor.isVisible() && ! editor.isTimerRunning(); }, 15000))
                return ::testing::AssertionFailure() << "the editor did not show";

            if (! f.workersDone())
                return ::testing::AssertionFailure() << "a worker is still there";

            return ::testing::AssertionSuccess();
        }

        MainComponent& editor() { return *f.editor; }

        EditorFixture f;
        // A reference: the Model passed in, such as acModel or irModel, must outlive the
        // InitialisedEditor.
        const Model& model;
        PresetTable presets;
        sim::SimulatedDrive& drive;
        std::shared_ptr<sim::SimulatedPedal> pedal;
        std::unique_ptr<VisibilityClock> clock;
    };

}
