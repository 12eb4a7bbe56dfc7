// Imports 60 IRs of 0.5 s at 44.1 kHz stereo into a simulated IR pedal's drive
// through the real import worker, called back by the real editor after every
// file (it rewrites "FileList", tells the pedal and refreshes its tables), and
// measures against sox converting the same files (its very-high-quality
// resampler, one process per file) in the same run. Also: the conversion
// alone, in memory and with the synced write, and how closely its output
// follows sox's.
#include <AppUtility.h>
#include <IrFilesControl.h>
#include <IrNameList.h>
#include <MainComponent.h>
#include <PedalCodes.h>
#include <PedalIrWav.h>
#include <PedalKeys.h>
#include <PedalSession.h>
#include <SimulatedDeviceEventSource.h>
#include <SimulatedDrive.h>
#include <SimulatedPedal.h>

#include <MessageBoxes.h>
#include <MessageLoop.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <iostream>

// Last: Xlib's macros would clash with JUCE's names.
#include <WindowManagerAtoms.h>

namespace
{
    // 60 files of 0.5 s at 44.1 kHz give 22050 frames per channel each. Every figure printed is a
    // mean per file or a total over fileCount.
    constexpr int fileCount = 60;
    constexpr double sourceRate = 44100.0;
    constexpr double seconds = 0.5;

    // Milliseconds from a high-resolution counter. Only differences of two readings are used.
    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    // An IR-like sound: decaying noise, different in each file and channel.
    juce::File writeSource (const juce::File& file, int seed)
    {
        const auto length = (int) (sourceRate * seconds);
        juce::AudioBuffer<float> buffer (2, length);
        juce::Random random (seed);

        // Both channels draw from one seeded generator in turn, so the right channel continues the
        // left's sequence and differs from it. Each sample is uniform noise within ±0.8 times
        // exp(-i/3000), which falls to about 0.37 of its start at i = 3000 and to about 0.0006 at
        // the last sample.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.8f * std::exp ((float) -i / 3000.0f));

        juce::WavAudioFormat format;
        // 24-bit stereo at the source rate. The writer owns the released stream and flushes the
        // file when it is destroyed on return.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), sourceRate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
        return file;
    }

    bool runSox (const juce::StringArray& arguments)
    {
        juce::ChildProcess sox;
        auto command = arguments;
        // sox goes first, so the arguments are exactly sox's command line.
        command.insert (0, "sox");
        // Success means the process started, ended within 60 s and exited with code 0. Anything
        // else gives false.
        return sox.start (command, 0) && sox.waitForProcessToFinish (60000) && sox.getExitCode() == 0;
    }

    std::vector<double> samplesOf (const juce::File& file, int maxSamples)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
            return {};

        // Reads at most maxSamples of the first channel only (left on, right off), so files of
        // different lengths compare over the same span. An unreadable file gives an empty vector.
        const auto n = (int) juce::jmin<juce::int64> (reader->lengthInSamples, maxSamples);
        juce::AudioBuffer<float> buffer (1, n);
        reader->read (&buffer, 0, n, 0, true, false);

        std::vector<double> out ((size_t) n);

        for (int i = 0; i < n; ++i)
            out[(size_t) i] = buffer.getSample (0, i);

        return out;
    }

    // How far below the signal the difference of two renderings lies, in dB.
    double agreementDb (const std::vector<double>& ours, const std::vector<double>& theirs)
    {
        // Compared over the shorter of the two, with theirs as the reference: 10·log10(signal
        // energy / difference energy). For example, a difference of 1/1000 of the signal's
        // amplitude gives 60 dB.
        const auto n = juce::jmin (ours.size(), theirs.size());
        double signal = 0, error = 0;

        for (size_t i = 0; i < n; ++i)
        {
            signal += theirs[i] * theirs[i];
            error += (ours[i] - theirs[i]) * (ours[i] - theirs[i]);
        }

        // No difference at all, including no samples, gives 999 in place of an infinite ratio.
        return error > 0 ? 10.0 * std::log10 (signal / error) : 999.0;
    }

    // The import worker, timed from its second status text.
    class TimedImport : public IrFilesControl
    {
    public:
        using IrFilesControl::IrFilesControl;

        // Time of the matching status in now() milliseconds; 0 until it arrives. Read on the main
        // thread after the import.
        std::atomic<double> started { 0 };

    protected:
        void statusReported (const juce::String& text) override
        {
            // Only the text equal to the translated importing message starts the clock. Other
            // status texts leave it alone.
            if (text == TRANS (importingKey))
                started = now();
        }
    };

    // The editor's callback after every imported file, timed to its end.
    struct TimedRefresh
    {
        MainComponent* editor;
        std::atomic<int> calls { 0 };
        std::atomic<double> lastEnd { 0 };

        // Matches the worker's plain callback. The context is this TimedRefresh, passed beside the
        // function when the worker is made.
        static void call (void* context)
        {
            auto& refresh = *static_cast<TimedRefresh*> (context);
            MainComponent::importIrDoneCallback (refresh.editor);
            // lastEnd is stored before calls is counted. So once the main loop sees calls reach
            // fileCount, lastEnd already holds the end of the last callback.
            refresh.lastEnd = now();
            ++refresh.calls;
        }
    };

    // Returning 0 makes every X error non-fatal, where Xlib's default handler would end the
    // process.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    void print (const char* what, double value, const char* unit, const juce::String& extra = {})
    {
        // Label padded to 46 columns, value 9 wide with 3 decimals, unit 4, so the rows line up.
        std::printf ("  %-46s %9.3f %-4s %s\n", what, value, unit, extra.toRawUTF8());
    }
}

int main()
{
    WindowManagerAtoms atoms;
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI gui;
    // createTempFile gives an unused name. It becomes the parent of the three work folders, and
    // all of it is removed at the end.
    const auto work = juce::File::createTempFile ("kavo-bench-irimport");
    const auto sources = work.getChildFile ("sources");
    const auto soxOut = work.getChildFile ("sox");
    const auto scratch = work.getChildFile ("scratch");

    for (const auto& folder : { sources, soxOut, scratch })
        folder.createDirectory();

    juce::StringArray paths;

    // Names "IR 01" to "IR 60" sort in the same order as their numbers. Seeds 1 to 60 make each
    // file's noise different.
    for (int i = 0; i < fileCount; ++i)
        paths.add (writeSource (sources.getChildFile ("IR " + juce::String (i + 1).paddedLeft ('0', 2) + ".wav"), i + 1).getFullPathName());

    auto& utility = *AppUtility::getInstance();
    std::printf ("IR import of %d files of %.1f s at %.1f kHz stereo, 24-bit\n", fileCount, seconds, sourceRate / 1000.0);

    // Warm up the reader, the resampler and the file cache.
    utility.convertToPedalIr (paths[0], scratch.getChildFile ("warm.wav").getFullPathName());
    // "-b 24" writes 24 bits, "remix 1" keeps the first channel only and "rate -v 48000" resamples
    // at sox's very-high quality to 48 kHz.
    runSox ({ paths[0], "-b", "24", soxOut.getChildFile ("warm.wav").getFullPathName(), "remix", "1", "rate", "-v", "48000" });

    //==========================================================================
    // sox, one process per file: the reference
    auto start = now();

    for (int i = 0; i < fileCount; ++i)
        if (! runSox ({ paths[i], "-b", "24", soxOut.getChildFile (juce::String (i) + ".wav").getFullPathName(),
                        "remix", "1", "rate", "-v", "48000" }))
            return (std::cerr << "sox failed\n"), 1;

    // Includes each process start, so this is the per-file cost of running sox as a separate
    // program.
    const auto soxMs = (now() - start) / fileCount;

    //==========================================================================
    // The conversion alone
    start = now();

    for (int i = 0; i < fileCount; ++i)
    {
        juce::MemoryBlock wav;

        // One channel at the pedal's bit depth and rate, then parsed back as a pedal IR. Nothing
        // is written to disk.
        if (! utility.convertWavFile (juce::File (paths[i]), wav, 1, PedalIrWav::bitsPerSample, PedalIrWav::sampleRate)
            || ! PedalIrWav::fromWav (wav))
            return (std::cerr << "conversion failed\n"), 1;
    }

    const auto inMemoryMs = (now() - start) / fileCount;
    start = now();

    for (int i = 0; i < fileCount; ++i)
        if (! utility.convertToPedalIr (paths[i], scratch.getChildFile (juce::String (i) + ".wav").getFullPathName()))
            return (std::cerr << "conversion failed\n"), 1;

    // The same files converted and written to scratch. Its difference from inMemoryMs is the cost
    // of the synced write.
    const auto syncedMs = (now() - start) / fileCount;

    //==========================================================================
    // The import worker, called back by the editor of a simulated IR pedal
    // whose library is empty
    PedalKeys::reload();
    auto& bus = sim::SimulatedBus::instance();
    bus.reset();
    sim::SimulatedDrive drive;
    drive.fillFromFactory (false);
    // An empty FileList and no .wav files in the drive folder leave the pedal's library empty, so
    // the 60 imports fill slots from the start.
    drive.writeFileList ({});

    for (const auto& ir : drive.folder().findChildFiles (juce::File::findFiles, false, "*.wav"))
        ir.deleteFile();

    auto pedal = std::make_shared<sim::SimulatedPedal> (PedalProductId::IrNormal);
    pedal->drive = drive.folder();
    bus.attach (pedal);

    // The one-second opening pause only shows the window; it is left out here.
    ProgressWorker::setPauseForTesting (0);
    MainComponent::Environment environment;
    environment.deviceEvents = std::make_unique<sim::SimulatedDeviceEventSource>();
    environment.endProgram = [] {};
    auto editor = std::make_unique<MainComponent> (std::move (environment));
    MessageBoxes::Dismisser answerer;

    // Ready means shown, its start-up timer stopped and no progress worker alive. A device type
    // other than the IR pedal ends the bench.
    if (! runMessageLoopUntil ([&] { return editor->isVisible() && ! editor->isTimerRunning() && ProgressWorker::liveCount() == 0; }, 30000)
        || editor->getDeviceType() != DeviceTypes::IrPedal)
        return (std::cerr << "the editor did not initialise the simulated pedal\n"), 1;

    // Drops the records from initialisation, so the notices counted below are the import's own.
    pedal->clearRecords();

    // As the editor starts it for "IMPORT_IR_FILES", its callback timed.
    TimedRefresh refresh { editor.get() };
    auto* worker = new TimedImport (paths, &TimedRefresh::call, &refresh, editor->getDriveRoot(), true);
    auto& timed = *worker;
    // Taken before the thread starts, so launchToEndMs also covers the worker's start-up before
    // its importing status.
    const auto launched = now();
    worker->launchThread();

    runMessageLoopUntil ([&] { return refresh.calls == fileCount; }, 60000);
    // From the importing status to the end of the editor's last refresh.
    const auto importMs = refresh.lastEnd - timed.started;
    const auto launchToEndMs = refresh.lastEnd - launched;
    // After the last file, waits for every worker to end, then runs 200 ms more of messages before
    // the pedal's and the name list's state is read.
    runMessageLoopUntil ([] { return ProgressWorker::liveCount() == 0; }, 60000);
    runMessageLoopFor (200);

    const auto notices = pedal->irFilesNotices();
    const auto imported = IrNameList::getInstance()->getNumIrs();
    const auto driveFolder = drive.folder();

    //==========================================================================
    // How closely the drive's files follow sox's very-high-quality resampler
    double lowest = 1e9, highest = -1e9;

    for (int i = 0; i < fileCount; ++i)
    {
        // Slot i's file on the drive, found by its name in the editor's list, compared against
        // sox's output for source i.
        const auto ours = samplesOf (driveFolder.getChildFile (IrNameList::getInstance()->getIrName (i) + ".wav"), PedalIrWav::maxSamples);
        const auto theirs = samplesOf (soxOut.getChildFile (juce::String (i) + ".wav"), PedalIrWav::maxSamples);
        const auto db = agreementDb (ours, theirs);
        // The range starts inverted (1e9, -1e9), so the first file sets both ends.
        lowest = juce::jmin (lowest, db);
        highest = juce::jmax (highest, db);
    }

    //==========================================================================
    std::printf ("\nreference (same run)\n");
    print ("sox -v, one process per file", soxMs, "ms", "per file");
    print ("sox -v, 60 files", soxMs * fileCount, "ms");

    std::printf ("\nconversion alone\n");
    print ("in memory", inMemoryMs, "ms", "per file, " + juce::String (inMemoryMs / soxMs, 3) + " x sox");
    print ("with the synced write", syncedMs, "ms", "per file, " + juce::String (syncedMs / soxMs, 3) + " x sox");

    std::printf ("\nimport worker, the editor's \"FileList\", notice and tables after every file (goal: under 1000 ms)\n");
    // Ratio to sox's total for all 60 files. Below 1 means the import, with its refreshes, ran
    // faster.
    print ("60 files, first to last", importMs, "ms", juce::String (importMs / (soxMs * fileCount), 3) + " x sox for 60 files");
    print ("per file", importMs / fileCount, "ms", juce::String (importMs / fileCount / soxMs, 3) + " x sox");
    print ("launch to last file (window up, no pause)", launchToEndMs, "ms");
    print ("slots imported", (double) imported, "");
    // -1 stands for no notice received.
    print ("files-changed notices", (double) notices.size(), "", "last slot count "
                                                                 + juce::String (notices.empty() ? -1 : notices.back().slotCount));

    std::printf ("\nagreement with sox -v (signal to difference)\n");
    print ("lowest", lowest, "dB");
    print ("highest", highest, "dB");

    editor = nullptr;
    PedalSession::getInstance()->close();
    bus.reset();
    work.deleteRecursively();

    // Only the counts decide the exit status: 60 slots and one notice per file. Timings and
    // agreement are printed but not checked.
    const auto ok = imported == fileCount && (int) notices.size() == fileCount;
    return ok ? 0 : 1;
}
