// Files on the pedal's drive that the IR library's sequences must keep: an IR
// file that has taken its place without the drive confirming it. Each is a
// user's sequence through the editor's callbacks with the real workers,
// dialogs and boxes, and the drive read back.
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <FailingFolderSync.h>
#include <IrFilesControl.h>
#include <IrWavKinds.h>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };

    struct UnconfirmedCase
    {
        const char* name;
        const char* action;
        int row;               // -1 for a menu action
        const char* chosen;    // the user's file
        bool asked;            // the import asks before overwriting the slot of that name
        const char* fileOnDrive;
        juce::StringArray slotsAfter;
    };

    const UnconfirmedCase unconfirmedCases[] = {
        { "ImportOverASlot", ControlIds::importIrFiles, -1, "Cab A.wav", true, "Cab A.wav", { "Cab A", "[EMPTY]", "Cab B" } },
        { "ImportOfANewIr", ControlIds::importIrFiles, -1, "Clean.wav", false, "Clean.wav", { "Cab A", "Clean", "Cab B" } },
        { "Replacement", ControlIds::replaceItem, 2, "Clean.wav", false, "Clean.wav", { "Cab A", "[EMPTY]", "Clean" } },
    };

    void PrintTo (const UnconfirmedCase& c, std::ostream* os) { *os << c.name; }

    // The drive confirms neither the IR nor "FileList" (every folder sync
    // fails), or only the IR's first sync fails and the list is confirmed.
    constexpr int everySync = -1;

    using UnconfirmedParam = std::tuple<UnconfirmedCase, int>;

    class UnconfirmedIrWrite : public Fixture, public ::testing::WithParamInterface<UnconfirmedParam> {};

    std::string unconfirmedName (const ::testing::TestParamInfo<UnconfirmedParam>& info)
    {
        return std::string (std::get<0> (info.param).name) + (std::get<1> (info.param) == everySync ? "EverySyncFails" : "OnlyTheIrsSyncFails");
    }
}

TEST_P (UnconfirmedIrWrite, KeepsTheNewIrSaysSoAndDoesNotTellThePedal)
{
    const auto& [c, failingSyncs] = GetParam();
    const auto chosen = IrWavKinds::write (userFile (c.chosen), usual);
    const auto heading = TRANS ("Failed") + ": " + c.fileOnDrive + "\n";
    std::vector<Script::Step> steps;

    if (c.row >= 0)
        steps.push_back (answer ("the question", "au_sure_replace", TRANS ("OK")));

    steps.push_back (pickFiles ("the wav chooser", userFolder, { chosen }));

    if (c.asked)
        steps.push_back (answer ("the overwrite question", IrFilesControl::overwriteKey, TRANS ("OK"), "Cab A "));

    steps.push_back (Script::once ("the report",
                                   [heading]
                                   {
                                       auto* box = MessageBoxes::front();
                                       return box != nullptr && MessageBoxes::messageOf (*box).startsWith (heading);
                                   },
                                   [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }));

    {
        FailingFolderSync failing (failingSyncs);
        ASSERT_TRUE (run (c.action, std::move (steps), c.row));
    }

    const auto report = boxes().back();
    EXPECT_TRUE (report.contains ("did not confirm")) << report;
    EXPECT_EQ (report.contains (TRANS ("Failed") + ": " + FileList::fileName), failingSyncs == everySync) << report;

    EXPECT_EQ (slotNames(), c.slotsAfter);
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file (c.fileOnDrive), usual));
    EXPECT_TRUE (noticesFollowTheList ({})) << "the pedal is not told about an IR the drive did not confirm";
}

INSTANTIATE_TEST_SUITE_P (ImportAndReplace, UnconfirmedIrWrite,
                          ::testing::Combine (::testing::ValuesIn (unconfirmedCases), ::testing::Values (1, everySync)),
                          unconfirmedName);
