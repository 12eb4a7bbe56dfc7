#include "ReaderChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Every seed of every reader's fuzz target, and every input a target has ever
// failed on (they join the seeds once mended), must pass the target's checks
// in the ordinary test run too.
class FuzzSeeds : public ::testing::TestWithParam<ReaderChecks::Target> {};

TEST_P (FuzzSeeds, EveryInputPassesTheChecksOfItsReader)
{
    const auto& target = GetParam();
    const auto folder = std::filesystem::path (KAVO_FUZZ_CORPUS_DIR) / target.name;
    int count = 0;

    for (const auto& entry : std::filesystem::directory_iterator (folder))
    {
        std::ifstream in (entry.path(), std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        EXPECT_EQ (target.check (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size()), "")
            << entry.path().filename();
        ++count;
    }

    EXPECT_GT (count, 0) << "no seeds in " << folder;
}

TEST_P (FuzzSeeds, EmptyAndTinyInputsPassToo)
{
    const auto& target = GetParam();
    const std::uint8_t bytes[64] {};

    for (std::size_t size = 0; size <= sizeof (bytes); ++size)
        EXPECT_EQ (target.check (bytes, size), "") << size << " zero bytes";
}

INSTANTIATE_TEST_SUITE_P (Readers, FuzzSeeds, ::testing::ValuesIn (ReaderChecks::targets),
                          [] (const auto& info) { return std::string (info.param.name); });
