/*
 * Checks how TryOutOptions turns command-line arguments and an environment value into the pedal to
 * simulate, a delay before plugging it in and a start-up mark to quit at. Input it does not know
 * yields no options and a non-empty error. The drive flags and the model flag are then derived
 * from the chosen pedal alone.
 */
#include <PedalCodes.h>
#include <TryOutOptions.h>

#include <gtest/gtest.h>

using Pedal = TryOutOptions::Pedal;

TEST (TryOutOptions, ChoosesThePedalFromTheCommandLineOrTheEnvironment)
{
    // A case gives the arguments, the environment value and the pedal, plug delay and product id
    // expected from them.
    struct Case { juce::StringArray args; const char* environment; Pedal pedal; int plugAfter; unsigned short productId; };

    // No arguments and an empty environment choose the IR pedal; the environment is matched
    // ignoring case and surrounding spaces (" AC " gives ac); a --pedal argument wins over the
    // environment; "none" has product id 0.
    const Case cases[] = {
        { {}, "", Pedal::ir, 0, PedalProductId::IrNormal },
        { {}, "ac", Pedal::ac, 0, PedalProductId::AcNormal },
        { {}, " AC ", Pedal::ac, 0, PedalProductId::AcNormal },
        { { "--pedal=ac-boot" }, "ir", Pedal::acBootLoader, 0, PedalProductId::AcBootLoader },
        { { "--pedal=ir-boot", "--plug-after=3" }, "", Pedal::irBootLoader, 3, PedalProductId::IrBootLoader },
        { { "--pedal=none" }, "", Pedal::none, 0, 0 },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        const auto options = TryOutOptions::parse (c.args, c.environment, error);
        // Stops this test at the first refused case, naming its arguments and the error.
        ASSERT_TRUE (options.has_value()) << c.args.joinIntoString (" ") << ": " << error;
        EXPECT_EQ (options->pedal, c.pedal);
        EXPECT_EQ (options->plugAfterSeconds, c.plugAfter);
        EXPECT_EQ (options->productId(), c.productId);
    }
}

TEST (TryOutOptions, RefusesWhatItDoesNotKnow)
{
    // Refused: an unknown pedal name in either place, a negative, non-numeric or overlong plug
    // delay, and an unknown option.
    const std::pair<juce::StringArray, const char*> cases[] = {
        { { "--pedal=xr" }, "" },
        { {}, "bogus" },
        { { "--plug-after=-1" }, "" },
        { { "--plug-after=abc" }, "" },
        { { "--plug-after=99999999999" }, "" },
        { { "--real" }, "" },
    };

    for (const auto& [args, environment] : cases)
    {
        juce::String error;
        EXPECT_FALSE (TryOutOptions::parse (args, environment, error).has_value()) << args.joinIntoString (" ");
        EXPECT_TRUE (error.isNotEmpty());
    }
}

TEST (TryOutOptions, OnlyAPedalInNormalModeHasADrive)
{
    TryOutOptions options;

    // A drive comes only with a pedal in normal mode; both AC forms, boot loader included, count
    // as the AC model.
    for (const auto& [pedal, drive, ac] : { std::tuple { Pedal::ir, true, false }, { Pedal::ac, true, true },
                                            { Pedal::irBootLoader, false, false }, { Pedal::acBootLoader, false, true },
                                            { Pedal::none, false, false } })
    {
        options.pedal = pedal;
        EXPECT_EQ (options.hasDrive(), drive);
        EXPECT_EQ (options.isAcModel(), ac);
    }
}

TEST (TryOutOptions, APedalInItsBootLoaderGetsItsDriveOnceFlashed)
{
    TryOutOptions options;

    // Every pedal but none needs a drive, boot loaders too, since they get one once flashed.
    for (const auto& [pedal, needed] : { std::pair { Pedal::ir, true }, { Pedal::ac, true }, { Pedal::irBootLoader, true },
                                         { Pedal::acBootLoader, true }, { Pedal::none, false } })
    {
        options.pedal = pedal;
        EXPECT_EQ (options.needsDrive(), needed);
    }
}

TEST (TryOutOptions, EndsAtTheStartUpMarkAsked)
{
    const std::pair<const char*, const char*> cases[] = {
        { "--quit-at=start-screen", "start-screen" }, { "--quit-at=editor", "editor" }, { "--quit-at=question", "question" },
    };

    for (const auto& [argument, mark] : cases)
    {
        juce::String error;
        // --pedal=ac is given too, to show the mark does not change the pedal chosen.
        const auto options = TryOutOptions::parse ({ "--pedal=ac", argument }, "", error);
        ASSERT_TRUE (options.has_value()) << argument << ": " << error;
        EXPECT_EQ (options->quitAtMark, mark);
        EXPECT_EQ (options->pedal, Pedal::ac);
    }

    juce::String error;
    // No --quit-at leaves the mark empty; an unknown mark is refused with an error naming the
    // option.
    EXPECT_TRUE (TryOutOptions::parse ({}, "", error)->quitAtMark.isEmpty()) << "runs on by default";
    EXPECT_FALSE (TryOutOptions::parse ({ "--quit-at=later" }, "", error).has_value());
    EXPECT_TRUE (error.contains ("--quit-at"));
}
