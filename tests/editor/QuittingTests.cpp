// The program quit from its window's close button while a job on the IR
// library runs: the job ends after the file at hand, "FileList" names exactly
// the IR files the drive holds, and the program exits. The program is the
// editor's application itself (see QuitDuringJob.cpp), run as its own process,
// as quitting ends the message loop of the process for good.
#include "InitialisedEditor.h"

#include <IrWavKinds.h>

#include <set>

using namespace PedalOnDrive;

namespace
{
    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };

    constexpr int programTimeLimitMs = 60000;

    struct QuitCase
    {
        const char* name;
        const char* job;
        const char* closeAt;
        // The library on the drive: the IR files of its names are there.
        juce::StringArray library;
        // The user's files to import, by name.
        juce::StringArray userFiles;
        // IR files the job may still add or delete once the quit has been asked for.
        int filesAfterQuit;
    };

    juce::StringArray numbered (const juce::String& prefix, int count)
    {
        juce::StringArray names;

        for (int i = 0; i < count; ++i)
            names.add (prefix + juce::String (i).paddedLeft ('0', 2));

        return names;
    }

    // Every other slot empty: the empty-all pauses a little over each, so that it runs a while.
    juce::StringArray halfEmptyLibrary()
    {
        juce::StringArray names;

        for (const auto& name : numbered ("IR ", 30))
            names.addArray ({ name, IrNameList::emptySlot });

        return names;
    }

    juce::StringArray withOneInTheMiddle()
    {
        auto names = numbered ("A ", 5);
        names.add ("Cab A");
        names.addArray (numbered ("D ", 5));
        return names;
    }

    const QuitCase quitCases[] = {
        { "Import", "import", "list-changed", irModel.slotNames, numbered ("New ", 20), 1 },
        // The question is open when the window closes: the file it asks about is the file at hand.
        { "ImportAskingToOverwrite", "import", "question", irModel.slotNames, withOneInTheMiddle(), 0 },
        { "EmptyAll", "empty", "list-changed", halfEmptyLibrary(), {}, 1 },
    };

    std::set<juce::String> irFilesOn (const juce::File& drive)
    {
        std::set<juce::String> names;

        for (const auto& file : drive.findChildFiles (juce::File::findFiles, false, "*.wav"))
            names.insert (file.getFileNameWithoutExtension());

        return names;
    }

    std::set<juce::String> irsListed (const juce::StringArray& slotNames)
    {
        std::set<juce::String> names;

        for (const auto& name : slotNames)
            if (name != IrNameList::emptySlot)
                names.insert (name);

        return names;
    }

    // The number after `label` on the program's output line that starts with it; -1 when there is none.
    int printed (const juce::String& output, const juce::String& label)
    {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (label))
                return line.substring (label.length()).getIntValue();

        return -1;
    }
}

class QuitDuringAJob : public ::testing::TestWithParam<QuitCase> {};

TEST_P (QuitDuringAJob, EndsAfterTheFileAtHandWithAListOfWhatTheDriveHolds)
{
    const auto& c = GetParam();

    sim::SimulatedDrive drive;
    drive.writePresets (presetsOf (irModel));
    drive.writeFunPara (footswitch);
    drive.writeFileList (c.library);

    for (const auto& name : c.library)
        if (name != IrNameList::emptySlot)
            drive.writeIr (name + ".wav", { 1000, -2000, 300 });

    sim::SimulatedDrive userFolder (sim::SimulatedDrive::UserFolder::inTemporaryFolder);

    for (const auto& name : c.userFiles)
        IrWavKinds::write (userFolder.file (name + ".wav"), usual);

    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("QuitDuringJob");
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { program.getFullPathName(),
                                                  "--drive=" + drive.folder().getFullPathName(),
                                                  juce::String ("--job=") + c.job,
                                                  "--files=" + userFolder.folder().getFullPathName(),
                                                  juce::String ("--close-at=") + c.closeAt },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (programTimeLimitMs)) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;

    // The window's close button asked the program to quit while the job ran.
    const auto filesAtQuit = printed (output, "quit ");
    auto afterTheWholeJob = irsListed (juce::String (c.job) == "empty" ? juce::StringArray() : c.library);
    afterTheWholeJob.insert (c.userFiles.begin(), c.userFiles.end());
    ASSERT_GE (filesAtQuit, 0) << output;
    ASSERT_NE (filesAtQuit, (int) afterTheWholeJob.size()) << "the job had ended before the quit: " << output;

    // It ended after the file at hand, and the program did not wait for it to time out.
    const auto filesNow = irFilesOn (drive.folder());
    EXPECT_LE (std::abs ((int) filesNow.size() - filesAtQuit), c.filesAfterQuit) << output;
    const auto shutDownMs = printed (output, "shut down after ");
    EXPECT_GE (shutDownMs, 0) << output;
    EXPECT_LT (shutDownMs, ProgressWorker::stopTimeoutMs) << output;

    // The drive's list names exactly the IR files the drive holds.
    const auto listed = drive.readFileList();
    EXPECT_EQ (irsListed (listed), filesNow) << "listed: " << listed.joinIntoString (", ");
    EXPECT_NE (filesNow, irsListed (c.library)) << "the job had changed nothing";
}

INSTANTIATE_TEST_SUITE_P (Program, QuitDuringAJob, ::testing::ValuesIn (quitCases),
                          [] (const auto& info) { return std::string (info.param.name); });
