// The IR information panel with IR files as the pedal's drive may hold them:
// real IRs, other formats, and files that are not what their names say.
#include "PanelTestSetup.h"
#include "WavFixtures.h"

#include <TestFiles.h>
#include <WavInfoComponent.h>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>

#if defined (__SANITIZE_ADDRESS__)
 // GCC marks AddressSanitizer builds with this macro.
 #define KAVO_ADDRESS_SANITIZER 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  // Clang reports AddressSanitizer builds through `__has_feature`.
  #define KAVO_ADDRESS_SANITIZER 1
 #endif
#endif

#if KAVO_ADDRESS_SANITIZER
// The AddressSanitizer runtime's count of bytes currently allocated.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
    using Language = InterfaceSetup::Language;

    // Factory IRs are looked up relative to the folder holding the test executable.
    const juce::File programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    // A factory IR of the program, as a file named `name` in `folder`.
    juce::File factoryIr (const juce::File& folder, const juce::String& name)
    {
        auto file = folder.getChildFile (name);
        // The factory IR is copied, so a test can name the file freely and alter its copy.
        programFolder.getChildFile ("bak/IR/BRIT 60A 4x12.wav").copyFileTo (file);
        return file;
    }

    // Reads the file's bytes through the `TestFiles` helper.
    std::vector<std::uint8_t> bytesOf (const juce::File& file) { return TestFiles::readBytes (file); }

    // 24-bit mono at 48 kHz, as the pedal keeps its IRs: 44 header bytes and `samples` frames.
    std::vector<std::uint8_t> pedalLikeWav (int samples, std::uint32_t declaredDataSize)
    {
        WavFixtures::Format format;
        format.bitsPerSample = 24;
        // Three bytes per 24-bit mono frame. For example, 100 samples gives 300 data bytes.
        std::vector<std::uint8_t> data ((size_t) samples * 3);

        // `i * 37` cut to a byte gives varying, non-silent data.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = (std::uint8_t) (i * 37);

        // `declaredDataSize` goes into the header as written, so it can claim more data than
        // follows it.
        return WavFixtures::rawWav (format, data, declaredDataSize);
    }

    struct Timed
    {
        double ms;
    };

    // Times `loadFile` on the high-resolution millisecond counter. `number` is the slot that
    // appears in the title as "IR n: name".
    Timed load (WavInfoComponent& panel, const juce::File& file, int number = 1)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        panel.loadFile (number, file.getFullPathName(), "IR");
        return { juce::Time::getMillisecondCounterHiRes() - start };
    }

    // The bytes the process's heap holds now, from the allocator in use: under
    // AddressSanitizer the sanitizer's allocator takes the C library's place,
    // and the C library's statistics then read nothing.
    std::size_t heapInUse()
    {
       #if KAVO_ADDRESS_SANITIZER
        return __sanitizer_get_current_allocated_bytes();
       #else
        // `uordblks` counts the bytes allocated from the arena, and `hblkhd` counts those in
        // separately mapped blocks.
        const auto info = ::mallinfo2();
        return info.uordblks + info.hblkhd;
       #endif
    }

    // How much more the heap holds than it did at `before`.
    std::size_t heapGrowthSince (std::size_t before)
    {
        const auto now = heapInUse();
        // Clamping keeps a shrunken heap at zero instead of wrapping the unsigned difference. For
        // example, `before` 500 and `now` 300 gives 300 - 300 = 0.
        return now - juce::jmin (before, now);
    }

    // Far more than reading a pedal IR takes, far less than blocking or filling gigabytes.
    constexpr double timeBoundMs = 1000.0;
}

// Each test gets a unique temporary folder standing in for the drive. `drive` is declared after
// `tempFolder`, so it is initialised from it. The folder is created in SetUp and deleted in
// TearDown.
class WavInfoPanel : public ::testing::Test
{
protected:
    PanelSetup setup;
    juce::TemporaryFile tempFolder;
    juce::File drive = tempFolder.getFile();
    WavInfoComponent panel;

    void SetUp() override
    {
        drive.createDirectory();
        panel.setBounds (0, 0, 332, 180);
    }

    void TearDown() override { drive.deleteRecursively(); }

    // The panel shows the factory IR as number 7.
    void showSomething()
    {
        // Slot 7 and the name "Shown" mark the earlier content, so a later load can be seen to
        // keep it, replace it or clear it.
        load (panel, factoryIr (drive, "Shown.wav"), 7);
        ASSERT_EQ (panel.getTitle(), "IR 7: Shown");
    }

    // A clear panel has no title, info or path, and a length of zero.
    bool isClear() const
    {
        return panel.getTitle().isEmpty() && panel.getInfoText().isEmpty() && panel.getShownLength() == 0.0
               && panel.getFilePath().isEmpty();
    }
};

TEST_F (WavInfoPanel, ShowsAPedalIrWithItsNameRateAndDepth)
{
    const auto ir = factoryIr (drive, "BRIT 60A 4x12.wav");
    load (panel, ir, 5);

    EXPECT_EQ (panel.getTitle(), "IR 5: BRIT 60A 4x12");
    EXPECT_EQ (panel.getInfoText(), "48000Hz   24bit");
    EXPECT_EQ (panel.getFilePath(), ir.getFullPathName());
    EXPECT_EQ (panel.getShownChannels(), 1);
    // A 24-bit mono frame is 3 bytes after the 44-byte header, so the count is (size - 44) / 3.
    EXPECT_EQ (panel.getSampleCount(), (int) (ir.getSize() - 44) / 3);
    // Length in seconds is the sample count over 48000.
    EXPECT_NEAR (panel.getShownLength(), panel.getSampleCount() / 48000.0, 1.0e-3);
}

TEST_F (WavInfoPanel, ShowsOtherFormatsWithTheirOwnRateAndDepth)
{
    struct Case { double rate; int bits; int channels; const char* info; };
    const Case cases[] = {
        { 44100.0, 16, 2, "44100Hz   16bit" },
        { 96000.0, 32, 1, "96000Hz   32bit" },
        { 22050.0, 8,  1, "22050Hz   8bit" },
    };

    for (const auto& c : cases)
    {
        // Each case overwrites the same file with 2000 frames of a 440 Hz sine at its own rate,
        // depth and channel count.
        const auto file = drive.getChildFile ("Other.wav");
        WavFixtures::write (file, c.rate, c.bits, std::vector<std::vector<float>> ((size_t) c.channels,
                                                                                    WavFixtures::sine (2000, 440.0, c.rate, 0.5f)));
        load (panel, file, 2);
        EXPECT_EQ (panel.getInfoText(), c.info);
        EXPECT_EQ (panel.getTitle(), "IR 2: Other");
        EXPECT_EQ (panel.getShownChannels(), c.channels) << "only the first is drawn, all are kept";
        EXPECT_EQ (panel.getSampleCount(), 2000);
    }
}

TEST_F (WavInfoPanel, AFileUpToTwoMebibytesIsShownALargerOneClearsThePanel)
{
    WavFixtures::Format format; // 16-bit mono
    const auto headerBytes = 44;
    // Files are built to exactly `limit` bytes and to one byte more, to check both sides of the
    // bound.
    const auto limit = (size_t) WavInfoComponent::maxFileBytes;

    TestFiles::writeBytes (drive.getChildFile ("Largest.wav"),
                           WavFixtures::rawWav (format, std::vector<std::uint8_t> (limit - headerBytes, 1)));
    ASSERT_EQ (drive.getChildFile ("Largest.wav").getSize(), (juce::int64) limit);
    load (panel, drive.getChildFile ("Largest.wav"));
    EXPECT_EQ (panel.getTitle(), "IR 1: Largest");
    // 16-bit mono is two bytes per sample, so the count is (limit - 44) / 2.
    EXPECT_EQ (panel.getSampleCount(), (int) (limit - headerBytes) / 2);

    TestFiles::writeBytes (drive.getChildFile ("TooLarge.wav"),
                           WavFixtures::rawWav (format, std::vector<std::uint8_t> (limit - headerBytes + 1, 1)));
    load (panel, drive.getChildFile ("TooLarge.wav"));
    EXPECT_TRUE (isClear());
}

TEST_F (WavInfoPanel, AMissingFileClearsThePanelAFileOfNoKnownFormatLeavesIt)
{
    showSomething();
    load (panel, drive.getChildFile ("Missing.wav"));
    EXPECT_TRUE (isClear());

    // An empty path clears the panel just as a missing file does.
    panel.loadFile (1, {}, "IR");
    EXPECT_TRUE (isClear()) << "an empty path is no file";

    showSomething();
    // Thirteen bytes that begin like a RIFF file but hold no audio. The panel keeps the IR it
    // showed before.
    TestFiles::writeBytes (drive.getChildFile ("Text.wav"), { 'R', 'I', 'F', 'F', 'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v' });
    load (panel, drive.getChildFile ("Text.wav"));
    EXPECT_EQ (panel.getTitle(), "IR 7: Shown") << "not audio: the panel keeps what it showed";

    panel.clear();
    // `clear()` empties every field that `isClear` checks.
    EXPECT_TRUE (isClear());
}

// Files named like an IR that are not one: none may block, fill the memory or
// crash the editor. Links, folders and special files count as no file.
TEST_F (WavInfoPanel, HostileFilesNamedLikeAnIrAreReadSafelyAndQuickly)
{
    struct Case
    {
        const char* what;
        std::function<juce::File (const juce::File& folder)> make;
        // `shown` replaces the title, `cleared` empties the panel, and `kept` leaves IR 7 in
        // place.
        enum Outcome { shown, cleared, kept } outcome;
        // An upper bound on the sample count, checked only for `shown`.
        int maxSamples;      // when shown
    };

    const Case cases[] = {
        { "a pipe", [] (const juce::File& folder) {
              auto f = folder.getChildFile ("Pipe.wav");
              ::mkfifo (f.getFullPathName().toRawUTF8(), 0600);
              return f; }, Case::cleared, 0 },
        { "a folder", [] (const juce::File& folder) {
              auto f = folder.getChildFile ("Folder.wav");
              f.createDirectory();
              return f; }, Case::cleared, 0 },
        { "a link to a real IR", [] (const juce::File& folder) {
              // The target is named ".bin", so only the link carries the IR name. A link counts as
              // no file even when it leads to a real IR.
              auto target = factoryIr (folder, "Target.bin");
              auto f = folder.getChildFile ("Link.wav");
              target.createSymbolicLink (f, true);
              return f; }, Case::cleared, 0 },
        { "a link to a device", [] (const juce::File& folder) {
              auto f = folder.getChildFile ("Zero.wav");
              // A link to a device that yields bytes without end.
              juce::File ("/dev/zero").createSymbolicLink (f, true);
              return f; }, Case::cleared, 0 },
        { "a header that claims 4 GiB of data", [] (const juce::File& folder) {
              // The file holds 100 frames (300 bytes) but claims 0xfffffff0. The bound is (44 +
              // 300) / 3 = 114 samples, as many as the whole file could carry.
              return TestFiles::writeBytes (folder.getChildFile ("Huge.wav"), pedalLikeWav (100, 0xfffffff0u)); },
          Case::shown, (44 + 300) / 3 },
        { "a file cut short after its header", [] (const juce::File& folder) {
              // 9216 frames are declared but only 3000 data bytes are kept. The bound is (44 +
              // 3000) / 3 = 1014.
              auto bytes = pedalLikeWav (9216, 9216 * 3);
              bytes.resize (44 + 3000);
              return TestFiles::writeBytes (folder.getChildFile ("Truncated.wav"), bytes); },
          Case::shown, (44 + 3000) / 3 },
        { "thirty thousand channels and a huge length claimed", [] (const juce::File& folder) {
              WavFixtures::Format format;
              // One frame would need 30000 bytes, more than the 1200 data bytes, so no whole frame
              // exists and at most 0 samples may be shown.
              format.numChannels = 30000;
              format.bitsPerSample = 8;
              return TestFiles::writeBytes (folder.getChildFile ("Channels.wav"),
                                            WavFixtures::rawWav (format, std::vector<std::uint8_t> (1200, 9), 0xfffffff0u)); },
          Case::shown, 0 },
        { "a channel count beyond what a header holds", [] (const juce::File& folder) {
              WavFixtures::Format format;
              format.numChannels = 60000; // read back as a negative count
              format.bitsPerSample = 8;
              return TestFiles::writeBytes (folder.getChildFile ("Negative.wav"),
                                            WavFixtures::rawWav (format, std::vector<std::uint8_t> (1200, 9), 0xfffffff0u)); },
          Case::kept, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from the panel showing IR 7, so `kept` and `cleared` can be told apart.
        showSomething();
        const auto file = c.make (drive);
        const auto timed = load (panel, file);

        // Every case must finish within `timeBoundMs`, whatever its outcome.
        EXPECT_LT (timed.ms, timeBoundMs);

        if (c.outcome == Case::shown)
        {
            EXPECT_EQ (panel.getTitle(), "IR 1: " + file.getFileNameWithoutExtension());
            EXPECT_LE (panel.getSampleCount(), c.maxSamples);
        }
        else if (c.outcome == Case::kept)
        {
            EXPECT_EQ (panel.getTitle(), "IR 7: Shown");
        }
        else
        {
            EXPECT_TRUE (isClear());
        }
    }
}

// A header of many channels of a few bits each claims more samples than its
// bytes could carry at a whole byte per sample: what the panel allocates for
// them, and what it keeps once they are drawn, stay within the file's size.
TEST_F (WavInfoPanel, WhatALoadAllocatesAndKeepsIsBoundByTheFilesSize)
{
    struct Case { std::uint16_t channels, bits; };
    // 15 channels at 1 bit, 3 at 4 and 8 at 2 give frames of 15, 12 and 16 bits, fewer than one
    // byte per sample.
    const Case cases[] = { { 15, 1 }, { 3, 4 }, { 8, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels at " + juce::String (c.bits) + " bit");
        WavFixtures::Format format;
        format.numChannels = c.channels;
        format.bitsPerSample = c.bits;
        const auto file = TestFiles::writeBytes (drive.getChildFile ("Bits.wav"),
                                                 WavFixtures::rawWav (format, std::vector<std::uint8_t> ((size_t) WavInfoComponent::maxFileBytes - 44, 0x55)));
        const auto fileBytes = (std::size_t) file.getSize();

        // Each measure starts from a panel that shows nothing.
        panel.clear();

        // The measure sees a block of the file's size taken: where it could not
        // read the heap, this check fails instead of the one below passing blind.
        {
            const auto before = heapInUse();
            juce::MemoryBlock block (fileBytes, true);
            // Taking a zeroed block of `fileBytes` must show as growth. This proves the heap
            // measure works in this build.
            ASSERT_GE (heapGrowthSince (before), fileBytes) << "the heap measure sees what is taken";
        }

        const auto before = heapInUse();
        load (panel, file);
        const auto kept = heapGrowthSince (before);

        EXPECT_EQ (panel.getTitle(), juce::String ("IR 1: Bits"));
        // Samples times channels times four bytes per float may reach at most four times the
        // file's size.
        EXPECT_LE ((std::size_t) panel.getSampleCount() * (std::size_t) panel.getShownChannels() * sizeof (float), 4 * fileBytes)
            << "samples made of the file's bytes";
        // What stays allocated after the load is at most the file's size.
        EXPECT_LE (kept, fileBytes) << "kept after the load";
    }
}

TEST_F (WavInfoPanel, TheReaderTakesOnlyRegularFilesAndNoMoreThanTheLimit)
{
    const auto ir = factoryIr (drive, "Cab.wav");
    // `readIrFile` returns a state and, for a readable file, its bytes. These must match the file
    // byte for byte.
    const auto read = WavInfoComponent::readIrFile (ir.getFullPathName());
    EXPECT_EQ (read.state, WavInfoComponent::FileState::readable);
    EXPECT_EQ (std::vector<std::uint8_t> (static_cast<const std::uint8_t*> (read.bytes.getData()),
                                          static_cast<const std::uint8_t*> (read.bytes.getData()) + read.bytes.getSize()),
               bytesOf (ir));

    auto link = drive.getChildFile ("Link.wav");
    ir.createSymbolicLink (link, true);
    // A symbolic link, a folder and a device each read as `missing`, even when the link leads to a
    // real IR.
    EXPECT_EQ (WavInfoComponent::readIrFile (link.getFullPathName()).state, WavInfoComponent::FileState::missing);
    EXPECT_EQ (WavInfoComponent::readIrFile (drive.getFullPathName()).state, WavInfoComponent::FileState::missing);
    EXPECT_EQ (WavInfoComponent::readIrFile ("/dev/null").state, WavInfoComponent::FileState::missing);
}
