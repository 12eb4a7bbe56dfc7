// The shared readers against what a damaged or tampered drive can hold: every
// read ends at once, takes only regular files, never follows a link and never
// holds more than the read needs.
#include <AppUtility.h>
#include <HostileFiles.h>
#include <TempProgramFolder.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using HostileFiles::BoundedRun;
using HostileFiles::NamedPipe;

namespace
{
    // Shorthand for the shared AppUtility instance.
    AppUtility& util() { return *AppUtility::getInstance(); }

    // Each run must end within this bound; a read blocked on a pipe or device would not.
    constexpr auto bound = 5s;

    // What a file on the drive can be besides a plain file; each made at `file`.
    struct Special
    {
        const char* what;
        // Builds the special entry at file, using folder for any target it needs.
        std::function<void (const juce::File& file, const TempProgramFolder& folder)> make;
    };

    const std::vector<Special>& specials()
    {
        static const std::vector<Special> cases {
            { "a link to a plain file", [] (auto& file, auto& folder)
              {
                  // A real file elsewhere, so the link leads to readable data that must still be
                  // refused.
                  TestFiles::writeBytes (folder.file ("elsewhere.bin"), { 1, 2, 3 });
                  HostileFiles::makeLink (file, folder.file ("elsewhere.bin").getFullPathName());
              } },
            { "a link to a device", [] (auto& file, auto&) { HostileFiles::makeLink (file, "/dev/zero"); } },
            { "a link to the root folder", [] (auto& file, auto&) { HostileFiles::makeLink (file, "/"); } },
            { "a link to itself", [] (auto& file, auto&) { HostileFiles::makeLink (file, file.getFullPathName()); } },
            { "a folder", [] (auto& file, auto&) { file.createDirectory(); } },
        };
        return cases;
    }
}

TEST (HostileReads, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    TempProgramFolder folder;
    const NamedPipe pipe (folder.file ("Para.inf"));
    ASSERT_TRUE (pipe.wasMade());
    const auto path = pipe.file.getFullPathName();

    std::unique_ptr<std::uint8_t[]> whole, image;
    std::uint32_t fingerprint = 0;
    // Outputs start at -7, true and 0 so an untouched output is visible.
    juce::int64 size = -7, imageSize = -7;
    bool ok = true, mismatch = false;
    juce::String version;

    {
        // All three readers share one run, so a hang in any of them breaks the bound.
        BoundedRun run ([&]
        {
            whole = util().readWholeFileChecked (path, size, ok);
            fingerprint = util().fileCrc32 (path);
            image = util().readFirmwareImage (path, DeviceTypes::IrPedal, version, mismatch, imageSize);
        });

        // Taken before the release loop, so the verdict reflects the reader alone.
        const auto finished = run.finishedWithin (bound);

        // A reader that hangs would wait for good: play the writer, so that the test ends.
        while (! run.finishedWithin (50ms))
            pipe.release();

        EXPECT_TRUE (finished) << "the read waited for a writer";
    }

    // A refused read gives no buffer, ok false, and 1 as the fingerprint.
    EXPECT_EQ (whole, nullptr);
    EXPECT_FALSE (ok);
    EXPECT_EQ (fingerprint, 1u);
    EXPECT_EQ (image, nullptr);
}

TEST (HostileReads, LinksFoldersAndDevicesAreNoFilesToRead)
{
    for (const auto& special : specials())
    {
        SCOPED_TRACE (special.what);
        // A fresh folder per case, so entries from earlier cases cannot interfere.
        TempProgramFolder folder;
        const auto file = folder.file ("FileList");
        special.make (file, folder);

        juce::int64 size = -7;
        bool ok = true;
        std::unique_ptr<std::uint8_t[]> data;
        std::uint32_t fingerprint = 0;

        BoundedRun run ([&]
        {
            data = util().readWholeFileChecked (file.getFullPathName(), size, ok);
            fingerprint = util().fileCrc32 (file.getFullPathName());
        });

        ASSERT_TRUE (run.finishedWithin (bound));
        EXPECT_EQ (data, nullptr);
        EXPECT_FALSE (ok);
        EXPECT_EQ (fingerprint, 1u);
    }
}

TEST (HostileReads, AFingerprintReadsOnlyTheBlockItHashes)
{
    TempProgramFolder folder;
    const auto file = folder.file ("huge.wav");
    // 1000 MiB, made sparse so that the disk holds little of it; keeping the whole file in memory
    // would exceed the 64 MiB allowed below.
    const juce::int64 size = juce::int64 (1000) << 20;
    ASSERT_TRUE (HostileFiles::makeSparse (file, size, juce::MemoryBlock ("abc", 3)));

    const auto before = HostileFiles::peakMemory();
    std::uint32_t fingerprint = 0;

    {
        BoundedRun run ([&] { fingerprint = util().fileCrc32 (file.getFullPathName()); });
        ASSERT_TRUE (run.finishedWithin (bound));
    }

    // "abc" and zeros up to 1024 bytes, whatever the size of the file.
    EXPECT_EQ (fingerprint, 0xDB46BCFDu);
    // Peak memory may grow by less than 64 MiB while hashing.
    EXPECT_LT (HostileFiles::peakMemory() - before, juce::int64 (64) << 20) << "bytes held for a fingerprint";
}

TEST (HostileReads, WholeFileReadsStopAtTheLimitTheCallerGives)
{
    TempProgramFolder folder;
    // 1921 bytes, one over the first limit.
    const auto file = TestFiles::writeBytes (folder.file ("Para.inf"), std::vector<std::uint8_t> (1921, 1));

    juce::int64 size = 0;
    bool ok = true;
    // A file over the limit is refused, yet size still reports 1921.
    EXPECT_EQ (util().readWholeFileChecked (file.getFullPathName(), size, ok, 1920), nullptr);
    EXPECT_FALSE (ok);
    EXPECT_EQ (size, 1921) << "the size is told all the same";

    ok = true;
    // With the limit equal to the size the read succeeds; data[1920] is the last byte.
    const auto data = util().readWholeFileChecked (file.getFullPathName(), size, ok, 1921);
    ASSERT_NE (data, nullptr);
    EXPECT_TRUE (ok);
    EXPECT_EQ (data[1920], 1);
}
