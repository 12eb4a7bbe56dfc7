#include <PedalKeys.h>

#include <gtest/gtest.h>

// The shipped udev rule must name the vendor id of the shipped pedal settings
// and every product id of the family, for the logged-in user.
TEST (UdevRule, GrantsTheUserEveryPedalOfTheSettingsVendor)
{
    const juce::File source (KAVO_SOURCE_DIR);
    PedalKeys keys;
    ASSERT_TRUE (PedalKeys::load (source.getChildFile ("resources/PedalKeys.xml"), keys).wasOk());

    juce::StringArray lines, rules;
    lines.addLines (source.getChildFile ("udev/70-kavo-pedal.rules").loadFileAsString());

    for (const auto& line : lines)
        if (line.isNotEmpty() && ! line.trimStart().startsWithChar ('#'))
            rules.add (line);

    const auto vendor = juce::String::toHexString ((int) keys.vendorId).paddedLeft ('0', 4).toLowerCase();
    ASSERT_EQ (rules.size(), 4);

    for (int productId = 25; productId <= 28; ++productId)
    {
        const auto product = juce::String::toHexString (productId).paddedLeft ('0', 4);
        const auto expected = "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + vendor
                            + "\", ATTRS{idProduct}==\"" + product + "\", TAG+=\"uaccess\"";
        EXPECT_TRUE (rules.contains (expected)) << expected;
    }
}
