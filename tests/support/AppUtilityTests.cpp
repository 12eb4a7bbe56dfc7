/*
 * Checks AppUtility's shared instance, its program folder and presetValueToInt. There is one
 * instance whichever thread asks first, and the folder path uses forward slashes and ends in one
 * slash. A test override is normalised the same way and cleared by an empty value. Float-to-int
 * conversion truncates toward zero, maps NaN to 0 and saturates at the int limits.
 */
#include <AppUtility.h>
#include <PresetTable.h>

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <thread>

TEST (AppUtility, OneInstanceForEveryThread)
{
    // Eight threads race for the first getInstance; the set of their pointers must hold exactly
    // one.
    std::vector<AppUtility*> seen (8, nullptr);
    std::vector<std::thread> threads;

    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = AppUtility::getInstance(); });

    for (auto& t : threads)
        t.join();

    const std::set<AppUtility*> distinct (seen.begin(), seen.end());
    ASSERT_EQ (distinct.size(), 1u);
    EXPECT_EQ (*distinct.begin(), AppUtility::getInstance());
    EXPECT_EQ (AppUtility::getInstance()->languageFlag, 0);
}

TEST (AppUtility, ProgramFolderIsTheExecutablesFolderWithTrailingSlash)
{
    const auto dir = AppUtility::getInstance()->getAppDirectory();
    const auto exeFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    EXPECT_TRUE (dir.endsWithChar ('/'));
    EXPECT_FALSE (dir.containsChar ('\\'));
    EXPECT_EQ (juce::File (dir), exeFolder);
}

TEST (AppUtility, ProgramFolderOverrideIsNormalised)
{
    // The backslash becomes a forward slash and a trailing slash is added.
    AppUtility::overrideAppDirectoryForTesting ("/tmp\\somewhere");
    EXPECT_EQ (AppUtility::getInstance()->getAppDirectory(), "/tmp/somewhere/");
    // An empty override brings back the executable's folder.
    AppUtility::overrideAppDirectoryForTesting ({});
    EXPECT_NE (AppUtility::getInstance()->getAppDirectory(), "/tmp/somewhere/");
}

TEST (PresetValues, TruncateTowardZeroAndSurviveGarbage)
{
    struct Case { float in; int out; };
    const Case cases[] = {
        { 2.9f, 2 }, { -0.5f, 0 }, { -2.9f, -2 }, { 99.0f, 99 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { 1.0e20f, std::numeric_limits<int>::max() },
        { -1.0e20f, std::numeric_limits<int>::min() },
        { std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max() },
    };

    // 1.0e20 and infinity saturate to the int limits instead of overflowing.
    for (const auto& c : cases)
        EXPECT_EQ (presetValueToInt (c.in), c.out) << c.in;
}
