// A pedal whose drive holds hostile or broken files, end to end: the simulated
// pedal is plugged in with such a drive and the editor initialises it. Each row
// of the table says what is on the drive, what the user sees and what must not
// happen; every row must end within its time bound (a watchdog ends the test
// program with the row's name if the editor hangs for good). These run in the
// sanitizer build too (scripts/asan-tests.sh).
#include "InitialisedEditor.h"

#include <FileList.h>
#include <HostileFiles.h>
#include <PresetLimits.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>

using namespace PedalProductId;
using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;
    using Bytes = std::vector<std::uint8_t>;

    // How long a row may take, and how long before the watchdog gives up on the program.
    constexpr int caseBoundMs = 20000;
    // Well above caseBoundMs, so a row that is only slow fails its own assertions first, and only
    // a message thread blocked for good reaches the watchdog.
    constexpr int hangBoundMs = 90000;

    // Ends the program when a row hangs for good (the message thread blocked: no
    // assertion could report it any more).
    class Watchdog
    {
    public:
        // The thread member is declared last, so name, lock, changed and done are all built before
        // the thread starts and reads them.
        explicit Watchdog (std::string rowName)
            : name (std::move (rowName)),
              thread ([this]
              {
                  std::unique_lock<std::mutex> g (lock);

                  // With a predicate, wait_for rechecks done after each wakeup and returns false
                  // only when the whole bound passes with done still false.
                  if (! changed.wait_for (g, std::chrono::milliseconds (hangBoundMs), [this] { return done; }))
                  {
                      std::fprintf (stderr, "Hostile drive \"%s\": the editor hung for %d s\n", name.c_str(), hangBoundMs / 1000);
                      std::fflush (stderr);
                      // abort ends the process at once, without unwinding or joining threads, so a
                      // blocked message thread cannot keep the run alive.
                      std::abort();
                  }
              })
        {
        }

        ~Watchdog()
        {
            {
                const std::lock_guard<std::mutex> g (lock);
                done = true;
                changed.notify_all();
            }

            thread.join();
        }

    private:
        std::string name;
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
        std::thread thread;
    };

    // What the row leaves on the drive, kept alive for the row's length (pipes, a folder outside).
    struct Extras
    {
        std::vector<std::unique_ptr<HostileFiles::NamedPipe>> pipes;
        juce::File outside;

        // Removes the folder outside with everything in it, including the files rows copied or
        // moved there.
        ~Extras() { outside.deleteRecursively(); }

        juce::File outsideFolder()
        {
            // A default File marks that no folder is made yet: rows that never ask create nothing,
            // and later calls in one row get the same folder. createTempFile gives a name in the
            // temp folder, which createDirectory then makes a folder.
            if (outside == juce::File())
            {
                outside = juce::File::createTempFile ("outside-the-drive");
                outside.createDirectory();
            }

            return outside;
        }

        void pipe (const juce::File& file) { pipes.push_back (std::make_unique<HostileFiles::NamedPipe> (file)); }

        void releasePipes()
        {
            for (auto& p : pipes)
                p->release();
        }
    };

    // What the user sees.
    enum class Sees
    {
        editor,             // the editor opens as with any pedal
        editorAndListBox,   // the editor opens, after a box saying the list of IR files cannot be read
        failure             // a box naming the file that cannot be read, then the start screen
    };

    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Seven values; wildParaInf and the WildParaInfValues check both pick from them as (preset +
    // value index) % 7, so changing their order or count changes both alike.
    const std::vector<float> wildValues { 300.0f, 70000.0f, -200.0f, notANumber, infinity, -infinity, 1.0e9f };

    // Builds a presets file: for each preset, model.values floats taken from wildValues in
    // rotation from the preset's number, then one 0.0f, each float as four bytes low byte first.
    // Preset 1, for instance, starts 70000, -200, NaN; the file is presets × (values + 1) × 4
    // bytes.
    Bytes wildParaInf (const Model& model)
    {
        Bytes b;

        const auto put = [&b] (float f)
        {
            std::uint32_t bits;
            // memcpy copies the float's bit pattern instead of converting it, so NaN and the
            // infinities reach the file exactly.
            std::memcpy (&bits, &f, 4);

            for (int s = 0; s < 32; s += 8)
                b.push_back ((std::uint8_t) (bits >> s));
        };

        for (int p = 0; p < model.presets; ++p)
        {
            for (int i = 0; i < model.values; ++i)
                put (wildValues[(size_t) (p + i) % wildValues.size()]);

            put (0.0f);
        }

        return b;
    }

    // Builds a FileList image: a 32-bit pair count, that many pairs each holding entryAt and
    // length, then one entry of length bytes at entryAt, '/' and then 'x'. With 1 pair and 2 MB,
    // entryAt is 12 and the file 12 + 2 MB long.
    Bytes pairsOnOneLongEntry (int pairs, int length)
    {
        const auto entryAt = 4 + 8 * pairs;
        Bytes b ((size_t) (entryAt + length), 'x');
        b[(size_t) entryAt] = '/';

        const auto put = [&b] (size_t at, std::int32_t v)
        {
            for (int s = 0; s < 32; s += 8)
                b[at + (size_t) s / 8] = (std::uint8_t) ((std::uint32_t) v >> s);
        };

        put (0, pairs);

        for (int i = 0; i < pairs; ++i)
        {
            put ((size_t) (4 + 8 * i), entryAt);
            put ((size_t) (8 + 8 * i), length);
        }

        return b;
    }

    // A factory IR in the program folder, under bak/ir, which is outside any simulated drive.
    juce::File localFactoryIr (const char* name)
    {
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir").getChildFile (name);
    }

    // What happened, for the row's own checks.
    struct Outcome
    {
        MainComponent& editor;
        sim::SimulatedDrive& drive;
        sim::SimulatedPedal& pedal;
        const Model& model;
        juce::int64 memoryGrowth;
        std::vector<juce::String> boxes;
    };

    struct Row
    {
        const char* name;
        const char* onDrive;
        const Model& model;
        std::function<void (sim::SimulatedDrive&, Extras&)> make;
        Sees sees;
        const char* failedFile;     // Sees::failure: the file the box names
        const char* failureReason;  // and the reason's key
        const char* mustNotHappen;
        std::function<void (const Outcome&)> check;
    };

    // Rows that delete, copy or move Para.inf, FileList or Cab A.wav expect the drive to hold them
    // already.
    const Row rows[] = {
        { "ParaInfIsANamedPipe", "\"Para.inf\" is a named pipe", irModel,
          [] (auto& d, auto& x) { x.pipe (d.file ("Para.inf")); },
          Sees::failure, "Para.inf", "pedal_file_unreadable", "waiting for a writer forever, with the message thread held",
          [] (const Outcome& o) { EXPECT_TRUE (o.pedal.parameterOrder().empty()); } },

        { "FunParaInfIsANamedPipe", "\"FunPara.inf\" is a named pipe", acModel,
          [] (auto& d, auto& x) { x.pipe (d.file ("FunPara.inf")); },
          Sees::failure, "FunPara.inf", "pedal_file_unreadable", "waiting for a writer forever",
          [] (const Outcome& o) { EXPECT_TRUE (o.pedal.parameterOrder().empty()); } },

        { "ParaInfIsAFolder", "\"Para.inf\" is a folder", irModel,
          [] (auto& d, auto&) { d.file ("Para.inf").deleteFile(); d.file ("Para.inf").createDirectory(); },
          Sees::failure, "Para.inf", "pedal_file_unreadable", "reading a folder as presets",
          [] (const Outcome&) {} },

        { "ParaInfLinksOutOfTheDrive", "\"Para.inf\" is a link to a presets file outside the drive", irModel,
          [] (auto& d, auto& x)
          {
              // A valid copy of the presets goes outside, so reading through the link would
              // succeed and the expected failure can only come from the link itself.
              const auto outside = x.outsideFolder().getChildFile ("Para.inf");
              d.file ("Para.inf").copyFileTo (outside);
              HostileFiles::makeLink (d.file ("Para.inf"), outside.getFullPathName());
          },
          Sees::failure, "Para.inf", "pedal_file_unreadable", "reading a file outside the drive",
          [] (const Outcome&) {} },

        { "ParaInfOfTheWrongSize", "\"Para.inf\" one byte short", irModel,
          [] (auto& d, auto&) { d.writeBytes ("Para.inf", Bytes (1919, 0)); },
          Sees::failure, "Para.inf", "pedal_file_damaged", "a start screen asking for a pedal while the editor holds one",
          [] (const Outcome&) {} },

        { "WildParaInfValues", "\"Para.inf\" holding 300, 70000, -200, NaN, infinities and 1e9", irModel,
          [] (auto& d, auto&) { d.writeBytes ("Para.inf", wildParaInf (irModel)); },
          Sees::editor, nullptr, nullptr, "a value beyond its control's range in the edit buffer, on the controls or to the pedal",
          [] (const Outcome& o)
          {
              // Value i was written as the wild value at (currentPreset + i) % 7, and the edit
              // buffer must hold it as PresetLimits limits it; the slot value goes through
              // limitSlot and reaches the pedal as its low byte.
              const auto sent = o.pedal.parameters();

              for (int i = 0; i < o.model.values; ++i)
              {
                  const auto read = wildValues[(size_t) (currentPreset + i) % wildValues.size()];
                  const auto held = i == PresetLimits::slotIndex ? PresetLimits::limitSlot (read) : PresetLimits::limit (i, read);
                  EXPECT_EQ (o.editor.getEditBuffer()[(size_t) i], held) << "value " << i;

                  if (i == PresetLimits::slotIndex)
                  {
                      EXPECT_EQ (sent.at (PedalParam::IrSlot), held & 0xFF) << "no slot";
                  }
                  else if (i >= 2)
                  {
                      // Values from index 2 on go to consecutive pedal parameters from LowFreq:
                      // value 2 to LowFreq, value 5 to LowFreq + 3.
                      EXPECT_EQ (sent.at (PedalParam::LowFreq + i - 2), held) << "value " << i;
                  }
              }

              EXPECT_EQ (sent.at (PedalParam::PresetVolume), o.editor.getEditBuffer()[0]);
              EXPECT_EQ (sent.at (PedalParam::EqSwitch), o.editor.getEditBuffer()[1]);
              EXPECT_EQ (o.editor.getControlPanel().getVolume(), o.editor.getEditBuffer()[0]);

              for (int band = 0; band < MainComponent::eqBandCount; ++band)
              {
                  // Band b's frequency and gain sit at 2 + 2b and 3 + 2b: band 0 at 2 and 3, band
                  // 1 at 4 and 5.
                  EXPECT_EQ (o.editor.getEqBand (band).getFrequency(), o.editor.getEditBuffer()[(size_t) (2 + 2 * band)]);
                  EXPECT_EQ (o.editor.getEqBand (band).getGain(), o.editor.getEditBuffer()[(size_t) (3 + 2 * band)]);
              }
          } },

        { "FileListIsANamedPipe", "\"FileList\" is a named pipe", irModel,
          [] (auto& d, auto& x) { d.file ("FileList").deleteFile(); x.pipe (d.file ("FileList")); },
          Sees::editorAndListBox, nullptr, nullptr, "waiting for a writer forever; the pipe replaced by a list the editor made up",
          [] (const Outcome& o)
          {
              // No names were taken from the pipe, and the pipe is still there, not swapped for a
              // plain list.
              EXPECT_TRUE (IrNameList::getInstance()->getIrNames().isEmpty());
              EXPECT_TRUE (o.drive.file ("FileList").exists() && ! HostileFiles::isPlainFile (o.drive.file ("FileList")));
              // A save of the list must report success and still leave the pipe, not a new file,
              // at FileList.
              EXPECT_TRUE (IrNameList::getInstance()->writeFileList (o.drive.root(), o.model.type).wasOk());
              EXPECT_FALSE (HostileFiles::isPlainFile (o.drive.file ("FileList"))) << "a preset save keeps it";
          } },

        { "FileListLinksOutOfTheDrive", "\"FileList\" is a link to a list outside the drive", irModel,
          [] (auto& d, auto& x)
          {
              const auto outside = x.outsideFolder().getChildFile ("FileList");
              // Moved rather than copied, so the drive keeps no plain list of its own: the only
              // one is behind the link.
              d.file ("FileList").moveFileTo (outside);
              HostileFiles::makeLink (d.file ("FileList"), outside.getFullPathName());
          },
          Sees::editorAndListBox, nullptr, nullptr, "reading a list outside the drive",
          [] (const Outcome&) { EXPECT_TRUE (IrNameList::getInstance()->getIrNames().isEmpty()); } },

        { "HugeFileList", "\"FileList\" of one 2 MB entry", irModel,
          [] (auto& d, auto&) { d.writeBytes ("FileList", pairsOnOneLongEntry (1, 2 << 20)); },
          Sees::editorAndListBox, nullptr, nullptr, "a minute decoding, memory growing; the list rewritten",
          [] (const Outcome& o)
          {
              EXPECT_TRUE (IrNameList::getInstance()->getIrNames().isEmpty());
              // The size the file was built with, 4 + 8 + 2 MB: the editor did not rewrite the
              // list.
              EXPECT_EQ (o.drive.file ("FileList").getSize(), 4 + 8 + (2 << 20));
          } },

        { "QuadraticFileList", "\"FileList\" of 20,000 pairs on one 500 KB entry (660 KB)", irModel,
          [] (auto& d, auto&) { d.writeBytes ("FileList", pairsOnOneLongEntry (20000, 500000)); },
          Sees::editorAndListBox, nullptr, nullptr, "decoding that never ends",
          [] (const Outcome& o) { EXPECT_LT (o.memoryGrowth, juce::int64 (256) << 20); } },

        { "LongestFileList", "the largest \"FileList\" taken, its pairs all on one overlong entry", irModel,
          [] (auto& d, auto&)
          {
              // The header is 4 + 8 × 2000 = 16004 bytes, so the entry fills the rest and the file
              // is exactly FileList::maxFileBytes long; each of the 2000 names must come out cut
              // to maxNameLength.
              const int pairs = 2000;
              d.writeBytes ("FileList", pairsOnOneLongEntry (pairs, (int) FileList::maxFileBytes - 4 - 8 * pairs));
          },
          Sees::editorAndListBox, nullptr, nullptr, "names longer than any the pedal has",
          [] (const Outcome&)
          {
              const auto names = IrNameList::getInstance()->getIrNames();
              EXPECT_EQ (names.size(), 2000);

              for (const auto& name : names)
                  ASSERT_EQ (name.length(), FileList::maxNameLength);
          } },

        { "WavIsANamedPipe", "an IR file \"Cab A.wav\" is a named pipe", irModel,
          [] (auto& d, auto& x) { d.file ("Cab A.wav").deleteFile(); x.pipe (d.file ("Cab A.wav")); },
          Sees::editor, nullptr, nullptr, "the factory scan waiting for a writer forever",
          [] (const Outcome&) {} },

        { "LinkToTheRoot", "a link \"everything\" to \"/\"", irModel,
          [] (auto& d, auto&) { HostileFiles::makeLink (d.file ("everything"), "/"); },
          Sees::editor, nullptr, nullptr, "the factory scan walking the whole file system",
          [] (const Outcome&) { EXPECT_TRUE (IrNameList::getInstance()->getFactoryFiles().isEmpty()); } },

        { "LinkToAFactoryIrOutside", "\"Outside.wav\" is a link to a factory IR outside the drive", irModel,
          [] (auto& d, auto&) { HostileFiles::makeLink (d.file ("Outside.wav"), localFactoryIr ("BRIT 60A 4x12.wav").getFullPathName()); },
          Sees::editor, nullptr, nullptr, "the file outside fingerprinted and offered to be copied over",
          [] (const Outcome& o)
          {
              // The link's target is not taken as a factory IR, and the link itself is left as it
              // was.
              EXPECT_TRUE (IrNameList::getInstance()->getFactoryFiles().isEmpty());
              EXPECT_TRUE (o.drive.file ("Outside.wav").isSymbolicLink());
          } },

        { "SparseHugeWavs", "two sparse IR files of 1000 MB each", irModel,
          [] (auto& d, auto&)
          {
              // Each file is 1000 MB long as makeSparse makes it; the check allows 128 MB of peak
              // memory growth for the whole row.
              HostileFiles::makeSparse (d.file ("Huge One.wav"), juce::int64 (1000) << 20);
              HostileFiles::makeSparse (d.file ("Huge Two.wav"), juce::int64 (1000) << 20);
          },
          Sees::editor, nullptr, nullptr, "a gigabyte of memory to fingerprint them",
          [] (const Outcome& o) { EXPECT_LT (o.memoryGrowth, juce::int64 (128) << 20); } },
    };

    // Gives each instantiated test its row's name as its suffix; gtest takes only letters, digits
    // and underscores there, which every row name keeps to.
    std::string nameOf (const ::testing::TestParamInfo<Row>& info) { return info.param.name; }
    void PrintTo (const Row& row, std::ostream* out) { *out << row.name; }
}

//==============================================================================
class HostileDrive : public ::testing::TestWithParam<Row> {};

TEST_P (HostileDrive, TheEditorNeitherHangsNorCrashesNorTakesWildValues)
{
    const auto& row = GetParam();
    SCOPED_TRACE (std::string ("on the drive: ") + row.onDrive + "; must not happen: " + row.mustNotHappen);

    // Extras is declared before setup, so it is destroyed after it and the pipes and folder
    // outside outlive the editor's setup; the watchdog, made after setup, is destroyed first when
    // the row ends.
    Extras extras;
    InitialisedEditor setup (row.model, [&] (sim::SimulatedDrive& d) { row.make (d, extras); });
    auto& f = setup.f;
    const Watchdog watchdog (row.name);

    std::vector<Script::Step> steps;
    bool startScreenIdle = false;

    // A failure row expects one box naming the file and its reason, then the start screen, which
    // the script closes as the user would.
    if (row.sees == Sees::failure)
    {
        const auto failure = TRANS ("get_param_failed_from_dev") + "\n" + row.failedFile + ": " + TRANS (row.failureReason);
        steps.push_back (Script::answer ("the failure naming the file", failure, TRANS ("OK")));
        steps.push_back (Script::when<LauncherDlg> ("close the start screen", [&] (LauncherDlg& launcher)
        {
            // Taken before the close: the start screen must be back to asking for a pedal, not
            // showing one as connected.
            startScreenIdle = ! launcher.isShowingConnected();
            ModalDialog::close (launcher, LauncherDlg::closedByUser);
        }));
    }
    else if (row.sees == Sees::editorAndListBox)
    {
        steps.push_back (Script::answer ("the list cannot be read", TRANS ("pedal_filelist_unreadable"), TRANS ("OK")));
    }

    Script script (std::move (steps), caseBoundMs);
    // Measured from before the editor is made, so the growth covers its initialisation and the
    // whole run.
    const auto memoryBefore = HostileFiles::peakMemory();
    const auto started = juce::Time::getMillisecondCounter();

    auto& editor = f.makeEditor();
    // A failure row is done once the script has closed the start screen and the program has ended
    // exactly once; other rows once the editor shows and its timer has stopped.
    const auto finished = [&]
    {
        if (! script.finished())
            return false;

        return row.sees == Sees::failure ? f.programEnds == 1 : editor.isVisible() && ! editor.isTimerRunning();
    };

    const auto ended = runMessageLoopUntil (finished, caseBoundMs);
    const auto elapsed = juce::Time::getMillisecondCounter() - started;
    extras.releasePipes(); // whatever happened, nothing may stay blocked on them
    ASSERT_TRUE (ended) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());
    EXPECT_LT (elapsed, (juce::uint32) caseBoundMs);
    EXPECT_FALSE (script.wasStuck());

    if (row.sees == Sees::failure)
    {
        EXPECT_TRUE (startScreenIdle) << "the start screen waits for a pedal";
        EXPECT_EQ (editor.getDeviceType(), DeviceTypes::Disconnected) << "as the editor does: it holds no pedal";
        EXPECT_FALSE (editor.hasPresetTable());
        EXPECT_EQ (script.boxesShown().size(), 1u);
    }
    else
    {
        EXPECT_EQ (f.stepsRun(), stepsSucceeding (10));
        EXPECT_EQ (script.boxesShown().size(), row.sees == Sees::editorAndListBox ? 1u : 0u) << "no question about factory IRs";
    }

    // The row's check gets the editor, drive and pedal it ran with, the peak memory growth and the
    // boxes shown.
    row.check ({ editor, setup.drive, *setup.pedal, row.model, HostileFiles::peakMemory() - memoryBefore, script.boxesShown() });
}

INSTANTIATE_TEST_SUITE_P (Table, HostileDrive, ::testing::ValuesIn (rows), nameOf);

//==============================================================================
TEST (HostileDriveReplug, APedalWhoseFilesCannotBeReadIsLetGoUntilItComesAgain)
{
    // No pedal at start: the start screen is up when the pedal with the broken
    // "Para.inf" arrives, and stays as it is (asking for a pedal) after the failure.
    EditorFixture f;
    // Two drives are prepared before any pedal: one with a broken presets file for the IR pedal,
    // one filled for the AC pedal.
    auto& broken = f.addDrive();
    fill (broken, irModel, presetsOf (irModel));
    // 100 zero bytes in place of the presets, which the editor must report as damaged, as the
    // script's second step expects.
    broken.writeBytes ("Para.inf", Bytes (100, 0));
    auto& sound = f.addDrive();
    fill (sound, acModel, presetsOf (acModel));
    std::shared_ptr<sim::SimulatedPedal> first, second;
    bool idleAfterFailure = false;
    const Watchdog watchdog ("replug after a failure");

    // The steps run in order: the first pedal arrives only once the start screen is up, and the
    // second only after the first has gone.
    Script script ({
        Script::when<LauncherDlg> ("plug the pedal with the broken file in", [&] (auto&) { first = f.plugWith (IrNormal, broken); }),
        Script::answer ("the failure", TRANS ("get_param_failed_from_dev") + "\nPara.inf: " + TRANS ("pedal_file_damaged"), TRANS ("OK")),
        Script::when<LauncherDlg> ("the start screen still asks for a pedal; the pedal goes", [&] (LauncherDlg& launcher)
        {
            // (The editor is still being built: the start screen runs inside its constructor.)
            idleAfterFailure = ! launcher.isShowingConnected();
            f.unplug (first);
        }),
        Script::once ("a pedal with sound files comes", [&] { return f.events->pendingEvents() == 0; },
                      [&] { second = f.plugWith (AcNormal, sound); }),
    }, caseBoundMs);

    auto& editor = f.makeEditor();
    // Visible means the editor took the second pedal; on timeout the message lists the pending
    // step, the steps run and the first box shown.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished() && editor.isVisible(); }, caseBoundMs))
        << script.pendingStep() << " " << f.stepsRun().size() << " steps, boxes: " << script.boxesShown().size() << " " << (script.boxesShown().empty() ? "" : script.boxesShown()[0].toStdString());
    ASSERT_TRUE (f.workersDone());

    EXPECT_TRUE (idleAfterFailure);
    // The same start screen saw the failure and the second pedal; a second one would mean the
    // editor reopened it.
    EXPECT_EQ (script.dialogsShown(), std::vector<std::string> { "start screen" }) << "one start screen throughout";
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::AcPedal);
    EXPECT_TRUE (editor.isConnected());
    // The preset count is the AC layout's, so the presets came from the second drive.
    EXPECT_EQ (editor.getPresetCount(), PresetLayout::acPresetCount);
}
