// The program asked to quit while a job on the pedal's drive runs: from its
// window's close button, or by a signal as a desktop (SIGTERM at logout) or a
// terminal (SIGHUP, SIGINT) sends it. An IR library job ends after the file at
// hand; a factory reset, and the restore of the factory IRs, are finished
// first. Either way "FileList" names exactly the IR files the drive holds, no
// file is left half written beside its target, and the program exits on its
// own. A signal that was ignored when the program started (nohup, a script's
// background job) stays ignored: the job goes on until the window is closed.
// The program is the editor's application itself (see QuitDuringJob.cpp),
// run as its own process, as quitting ends the message loop of the process for
// good.
#include "InitialisedEditor.h"

#include <FactoryIrCatalogue.h>
#include <IrWavKinds.h>
#include <ProgramRun.h>
#include <SafeFileWriter.h>

#include <csignal>
#include <set>

using namespace PedalOnDrive;

namespace
{
    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };

    constexpr int programTimeLimitMs = 60000;
    // How long a quit asked for by an ignored signal is given before the window is closed instead.
    constexpr int unheededMs = 2000;

    using Files = std::map<juce::String, std::vector<std::uint8_t>>;

    struct QuitCase
    {
        const char* name;
        // "import", "empty", "reset" (the settings menu's factory reset) or
        // "factory-irs" (the restore of the factory IRs the editor offers).
        const char* job;
        const char* closeAt;
        // "close" (the window's close button) or the name of a signal.
        const char* quitBy;
        // How often the quit is asked for.
        int times;
        // The library on the drive: the IR files of its names are there.
        juce::StringArray library;
        // The user's files to import, by name.
        juce::StringArray userFiles;
        // IR files an import or an empty-all may still add or delete once the quit has been asked for.
        int filesAfterQuit;
        // A signal the program starts with ignored; the window is closed once the quit went unheeded.
        int ignoredAtStart = 0;

        bool restores() const { return juce::String (job) == "reset" || juce::String (job) == "factory-irs"; }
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

    // The first factory IRs, by the names the library gives them.
    juce::StringArray factoryNames (int count)
    {
        juce::StringArray names;

        for (int row = 0; row < count; ++row)
            names.add (juce::File (FactoryIrCatalogue::getRows()[(size_t) row].fileName).getFileNameWithoutExtension());

        return names;
    }

    const QuitCase quitCases[] = {
        { "Import", "import", "list-changed", "close", 1, irModel.slotNames, numbered ("New ", 20), 1 },
        // The question is open when the window closes: the file it asks about is the file at hand.
        { "ImportAskingToOverwrite", "import", "question", "close", 1, irModel.slotNames, withOneInTheMiddle(), 0 },
        { "EmptyAll", "empty", "list-changed", "close", 1, halfEmptyLibrary(), {}, 1 },

        { "ImportEndedBySigterm", "import", "write-held", "SIGTERM", 1, irModel.slotNames, numbered ("New ", 10), 1 },
        { "ImportEndedBySighup", "import", "write-held", "SIGHUP", 1, irModel.slotNames, numbered ("New ", 10), 1 },
        { "ImportEndedBySigint", "import", "write-held", "SIGINT", 1, irModel.slotNames, numbered ("New ", 10), 1 },
        // Started with nohup, its terminal closed; started as a script's background job, Ctrl+C in that terminal.
        { "ImportStartedWithNohupGoesOnThroughSighup", "import", "write-held", "SIGHUP", 1, irModel.slotNames,
          numbered ("New ", 10), 1, SIGHUP },
        { "ImportStartedInTheBackgroundGoesOnThroughSigint", "import", "write-held", "SIGINT", 1, irModel.slotNames,
          numbered ("New ", 10), 1, SIGINT },

        // The drive holds a few IRs under factory names, with other sounds, and presets of its own.
        { "FactoryResetClosedThreeTimes", "reset", "write-held", "close", 3, factoryNames (10), {}, 0 },
        { "FactoryResetEndedBySigterm", "reset", "write-held", "SIGTERM", 1, factoryNames (10), {}, 0 },
        { "FactoryResetEndedBySighup", "reset", "write-held", "SIGHUP", 1, factoryNames (10), {}, 0 },
        { "FactoryResetEndedBySigint", "reset", "write-held", "SIGINT", 1, factoryNames (10), {}, 0 },
        // Ctrl+C pressed again, or the desktop insisting, while the reset finishes.
        { "FactoryResetEndedBySigintTwice", "reset", "write-held", "SIGINT", 2, factoryNames (10), {}, 0 },
        { "FactoryResetEndedBySigtermThreeTimes", "reset", "write-held", "SIGTERM", 3, factoryNames (10), {}, 0 },
        // Factory IRs the drive holds changed: the editor offers the program's own copies.
        { "FactoryIrRestoreClosed", "factory-irs", "write-held", "close", 1, factoryNames (5), {}, 0 },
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

    juce::StringArray leftoverWrites (const juce::File& drive)
    {
        juce::StringArray names;

        for (const auto& file : drive.findChildFiles (juce::File::findFiles | juce::File::findDirectories, false, "*"))
            if (SafeFileWriter::isTemporaryName (file.getFileName()))
                names.add (file.getFileName());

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

    juce::File programFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    // The drive as the case gives it. A factory IR of a restore case is the
    // program's own copy changed behind the bytes that identify it.
    void fill (sim::SimulatedDrive& drive, const QuitCase& c)
    {
        drive.writePresets (presetsOf (irModel));
        drive.writeFunPara (footswitch);
        drive.writeFileList (c.library);

        for (const auto& name : c.library)
        {
            if (name == IrNameList::emptySlot)
                continue;

            if (juce::String (c.job) != "factory-irs")
            {
                drive.writeIr (name + ".wav", { 1000, -2000, 300 });
                continue;
            }

            ASSERT_TRUE (drive.copyFactoryIr (name + ".wav", name + ".wav"));
            auto bytes = drive.read (name + ".wav");
            bytes.back() ^= 0x55;
            drive.writeBytes (name + ".wav", bytes);
        }
    }

    // What a restore puts on the drive when it runs to its end: every factory
    // file of the IR pedal, or the program's copies of the library's IRs.
    Files restoredWhole (const QuitCase& c)
    {
        Files files;

        if (juce::String (c.job) == "reset")
        {
            for (const auto& file : programFolder().getChildFile ("bak/IR").findChildFiles (juce::File::findFiles, false, "*"))
                files[file.getFileName()] = TestFiles::readBytes (file);

            return files;
        }

        for (const auto& name : c.library)
            files[name + ".wav"] = TestFiles::readBytes (programFolder().getChildFile ("bak/ir/" + name + ".wav"));

        return files;
    }

    ::testing::AssertionResult holdsAll (const juce::File& drive, const Files& expected)
    {
        for (const auto& [name, bytes] : expected)
            if (TestFiles::readBytes (drive.getChildFile (name)) != bytes)
                return ::testing::AssertionFailure() << name << " is not as restored";

        return ::testing::AssertionSuccess();
    }
}

class QuitDuringAJob : public ::testing::TestWithParam<QuitCase> {};

TEST_P (QuitDuringAJob, EndsAfterTheFileAtHandWithAListOfWhatTheDriveHolds)
{
    const auto& c = GetParam();

    sim::SimulatedDrive drive;
    fill (drive, c);

    sim::SimulatedDrive userFolder (sim::SimulatedDrive::UserFolder::inTemporaryFolder);

    for (const auto& name : c.userFiles)
        IrWavKinds::write (userFolder.file (name + ".wav"), usual);

    const ProgramRun run ({ programFolder().getChildFile ("QuitDuringJob").getFullPathName(),
                            "--drive=" + drive.folder().getFullPathName(),
                            juce::String ("--job=") + c.job,
                            "--files=" + userFolder.folder().getFullPathName(),
                            juce::String ("--close-at=") + c.closeAt,
                            juce::String ("--quit-by=") + c.quitBy,
                            "--times=" + juce::String (c.times),
                            "--close-unheeded-after=" + juce::String (c.ignoredAtStart != 0 ? unheededMs : 0) },
                          programTimeLimitMs,
                          c.ignoredAtStart != 0 ? std::vector<int> { c.ignoredAtStart } : std::vector<int>());
    const auto& output = run.output();
    ASSERT_TRUE (run.started());
    ASSERT_TRUE (run.ended()) << output;

    // It ended on its own, not by the signal, and did not wait for the job to time out.
    EXPECT_EQ (run.endingSignal(), 0) << output;
    EXPECT_TRUE (run.exitedNormally()) << output;
    EXPECT_EQ (run.exitCode(), 0) << output;
    const auto shutDownMs = printed (output, "shut down after ");
    EXPECT_GE (shutDownMs, 0) << output;
    EXPECT_LT (shutDownMs, ProgressWorker::stopTimeoutMs) << output;

    // A signal ignored at the start left the program running until its window was closed.
    if (c.ignoredAtStart != 0)
    {
        EXPECT_GE (printed (output, "unheeded for "), unheededMs) << "the ignored signal ended the program: " << output;
    }

    // The quit was asked for while the job ran.
    const auto filesAtQuit = printed (output, "quit ");
    ASSERT_GE (filesAtQuit, 0) << output;
    const auto filesNow = irFilesOn (drive.folder());

    if (c.restores())
    {
        // It was finished all the same.
        const auto restored = restoredWhole (c);
        EXPECT_LT (printed (output, "written at quit "), (int) restored.size()) << output;
        EXPECT_TRUE (holdsAll (drive.folder(), restored)) << output;
    }
    else
    {
        // It ended after the file at hand.
        auto afterTheWholeJob = irsListed (juce::String (c.job) == "empty" ? juce::StringArray() : c.library);
        afterTheWholeJob.insert (c.userFiles.begin(), c.userFiles.end());
        ASSERT_NE (filesAtQuit, (int) afterTheWholeJob.size()) << "the job had ended before the quit: " << output;
        EXPECT_LE (std::abs ((int) filesNow.size() - filesAtQuit), c.filesAfterQuit) << output;
        EXPECT_NE (filesNow, irsListed (c.library)) << "the job had changed nothing";
    }

    // The drive's list names exactly the IR files the drive holds, and nothing is left half written.
    const auto listed = drive.readFileList();
    EXPECT_EQ (irsListed (listed), filesNow) << "listed: " << listed.joinIntoString (", ");
    const auto leftovers = leftoverWrites (drive.folder());
    EXPECT_TRUE (leftovers.isEmpty()) << leftovers.joinIntoString (", ") << "\n" << output;
}

INSTANTIATE_TEST_SUITE_P (Program, QuitDuringAJob, ::testing::ValuesIn (quitCases),
                          [] (const auto& info) { return std::string (info.param.name); });
