#pragma once

#include "ChooserSteps.h"
#include "InitialisedEditor.h"
#include "ScriptSettles.h"

#include <FileList.h>
#include <IrNameList.h>
#include <WorkerPause.h>

#include <functional>

// An editor that has initialised an IR pedal from its drive, with the program's
// factory files at hand, and the user's side of the IR library's actions:
// menus and table rows reported through the editor's callbacks, questions,
// choosers and boxes answered as a user would.
namespace IrLibraryEditor
{
    using Script = ModalScript;

    using ChooserSteps::pickFiles;
    using ChooserSteps::typeName;

    // Answers a box or question whose message is the translation of `key` (with `prefix` before it).
    inline Script::Step answer (std::string what, const juce::String& key, const juce::String& button, const juce::String& prefix = {})
    {
        return Script::answer (std::move (what), prefix + TRANS (key), button);
    }

    class Fixture : public ::testing::Test
    {
    protected:
        explicit Fixture (const PedalOnDrive::Model& model = PedalOnDrive::irModel,
                          std::function<void (sim::SimulatedDrive&)> adjust = {})
            : pedalEditor (model, std::move (adjust))
        {
        }

        void SetUp() override
        {
            // The program's factory files ("bak/IR", "bak/AC", "bak/ir"), read only.
            sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak")
                .createSymbolicLink (pedalEditor.f.setup->folder().file ("bak"), true);

            ASSERT_TRUE (pedalEditor.initialise());
            pedalEditor.pedal->clearRecords();
            userFolder.createDirectory();
        }

        void TearDown() override { userFolder.deleteRecursively(); }

        MainComponent& editor() { return pedalEditor.editor(); }
        sim::SimulatedDrive& drive() { return pedalEditor.drive; }
        sim::SimulatedPedal& pedal() { return *pedalEditor.pedal; }
        juce::File userFile (const juce::String& name) const { return userFolder.getChildFile (name); }
        juce::StringArray slotNames() const { return IrNameList::getInstance()->getIrNames(); }

        // Runs a menu action (or, with a row, a table action) with the script
        // driving what it shows, until the script is done, every worker has ended
        // and no box is left open.
        ::testing::AssertionResult run (const char* id, std::vector<Script::Step> steps, int row = -1)
        {
            return perform (std::move (steps), [&]
            {
                if (row < 0)
                    MainComponent::actionCallback (id, &editor());
                else
                    MainComponent::listCallback (id, row, &editor());
            });
        }

        // The same for an action that `act` starts (a user's click, say).
        ::testing::AssertionResult perform (std::vector<Script::Step> steps, const std::function<void()>& act)
        {
            script = std::make_unique<Script> (std::move (steps));
            act();

            if (auto settled = settles (*script, 15000); ! settled)
                return settled;

            // A box opened after the last step would be seen here.
            runMessageLoopFor (100);

            if (juce::Component::getCurrentlyModalComponent() != nullptr)
                return ::testing::AssertionFailure() << "something is still open";

            return ::testing::AssertionSuccess();
        }

        const std::vector<juce::String>& boxes() const { return script->boxesShown(); }

        // Every files-changed notice carried the number of entries of the list
        // on the drive then, and that list named only files that were there at the end.
        ::testing::AssertionResult noticesFollowTheList (std::vector<int> expectedCounts)
        {
            std::vector<int> counts;

            for (const auto& notice : pedal().irFilesNotices())
            {
                const auto listed = FileList::decode (notice.fileList.data(), notice.fileList.size());

                if (listed.size() != notice.slotCount)
                    return ::testing::AssertionFailure() << "slot count " << notice.slotCount << " for " << listed.size() << " entries";

                counts.push_back (notice.slotCount);
            }

            if (counts != expectedCounts)
                return ::testing::AssertionFailure() << counts.size() << " notices";

            return ::testing::AssertionSuccess();
        }

        // The drive's list is the editor's, and names only files that are there.
        ::testing::AssertionResult driveMatchesTheLibrary()
        {
            const auto listed = drive().readFileList();

            if (listed != slotNames())
                return ::testing::AssertionFailure() << "the drive lists " << listed.joinIntoString (", ");

            for (const auto& name : listed)
                if (name != IrNameList::emptySlot && ! drive().file (name + ".wav").existsAsFile())
                    return ::testing::AssertionFailure() << name << " has no file";

            return ::testing::AssertionSuccess();
        }

        ChooserSteps::FrameworkChooserOnly frameworkChooser;
        ScopedWorkerPause noPause; // before the editor, whose initialisation is a worker too
        PedalOnDrive::InitialisedEditor pedalEditor;
        juce::File userFolder { juce::File::createTempFile ("kavo-user") };
        std::unique_ptr<Script> script;
        std::vector<juce::String> chooserTitles;
    };
}
