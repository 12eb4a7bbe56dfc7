#include "JsonRoundTrip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Every seed of the fuzz target, and every input it has ever failed on, must
// pass the fuzz target's checks in the ordinary test run too.
TEST (JsonCorpus, EveryInputPassesTheFuzzChecks)
{
    int count = 0;

    for (const auto& entry : std::filesystem::directory_iterator (KAVO_JSON_CORPUS_DIR))
    {
        std::ifstream in (entry.path(), std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        EXPECT_EQ (checkJsonRoundTrip (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size()), "")
            << entry.path().filename();
        ++count;
    }

    EXPECT_GT (count, 0);
}

TEST (JsonCorpus, EveryPrefixOfTheSeedsPassesTheFuzzChecks)
{
    const std::string seed = R"({"data":{"software":[{"version":"1.0.4","desc":"a\/b \u00e9\ud83d\ude00"}],)"
                             R"("n":[-0,1.5e3,12345678901234567890,1e400,0e400]}})";

    for (std::size_t length = 0; length <= seed.size(); ++length)
        EXPECT_EQ (checkJsonRoundTrip (reinterpret_cast<const std::uint8_t*> (seed.data()), length), "") << length;
}
