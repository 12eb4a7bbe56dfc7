/*
 * Reads and checks the pedal settings file and keeps one process-wide copy of the result.
 * parseVendorId and isAlphanumericOfLength do the checking for load and isValid. current fills a
 * mutex-guarded cache on its first call and hands out copies afterwards. reload empties that cache
 * so the next current reads the file again.
 */
#include "PedalKeys.h"

#include <AppUtility.h>

#include <mutex>

namespace
{
    bool isAlphanumericOfLength (const juce::String& text, int length)
    {
        // Only ASCII letters and digits count, and the length must match exactly, so an empty text
        // fails for any nonzero length.
        return text.length() == length && text.containsOnly ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }

    bool parseVendorId (const juce::String& text, unsigned short& vendorId)
    {
        const auto trimmed = text.trim();
        const bool hex = trimmed.startsWithIgnoreCase ("0x");
        const auto digits = hex ? trimmed.substring (2) : trimmed;

        // Allowing at most five digits keeps the value within an int before the range check.
        // containsOnly is true on an empty string, hence the separate isEmpty test. "0x1A2B" gives
        // 6699, while "70000" and "0x10000" pass here but fail the range check below.
        if (digits.isEmpty() || digits.length() > 5
            || ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            return false;

        const auto value = hex ? digits.getHexValue32() : digits.getIntValue();

        // Zero is rejected here as well, matching isValid, which treats a vendor id of 0 as not
        // set.
        if (value <= 0 || value > 0xFFFF)
            return false;

        vendorId = (unsigned short) value;
        return true;
    }

    // loaded and valid are kept apart so that a failed read is remembered with its problem text
    // and not retried until reload. The mutex guards every field.
    struct KeyCache
    {
        std::mutex mutex;
        bool loaded = false;
        bool valid = false;
        PedalKeys keys;
        juce::String problem;
    };

    KeyCache& cache()
    {
        // A function-local static is initialised only once, even when several threads reach it at
        // the same time.
        static KeyCache c;
        return c;
    }
}

bool PedalKeys::isValid() const
{
    return vendorId != 0
        && isAlphanumericOfLength (firstToken, tokenLength)
        && isAlphanumericOfLength (secondToken, tokenLength)
        && isAlphanumericOfLength (bootLoaderToken, bootLoaderTokenLength);
}

juce::Result PedalKeys::load (const juce::File& file, PedalKeys& keys)
{
    const auto where = "\"" + file.getFileName() + "\"";

    if (! file.existsAsFile())
        return juce::Result::fail ("The pedal settings file " + where + " is missing.");

    const auto root = juce::parseXML (file);

    if (root == nullptr || ! root->hasTagName ("PedalKeys"))
        return juce::Result::fail ("The pedal settings file " + where + " is not well-formed.");

    // Fields go into a local copy and reach `keys` only after every check has passed.
    PedalKeys read;

    if (! parseVendorId (root->getStringAttribute ("VendorId"), read.vendorId))
        return juce::Result::fail ("The pedal settings file " + where + " has no valid VendorId.");

    read.firstToken = root->getStringAttribute ("FirstToken");
    read.secondToken = root->getStringAttribute ("SecondToken");
    read.bootLoaderToken = root->getStringAttribute ("BootLoaderToken");

    if (! isAlphanumericOfLength (read.firstToken, tokenLength))
        return juce::Result::fail ("The pedal settings file " + where + " has no valid FirstToken (59 letters or digits).");

    if (! isAlphanumericOfLength (read.secondToken, tokenLength))
        return juce::Result::fail ("The pedal settings file " + where + " has no valid SecondToken (59 letters or digits).");

    if (! isAlphanumericOfLength (read.bootLoaderToken, bootLoaderTokenLength))
        return juce::Result::fail ("The pedal settings file " + where + " has no valid BootLoaderToken (29 letters or digits).");

    keys = read;
    return juce::Result::ok();
}

std::optional<PedalKeys> PedalKeys::current (juce::String* problem)
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock (c.mutex);

    if (! c.loaded)
    {
        const auto file = juce::File (AppUtility::getInstance()->getAppDirectory() + fileName);
        const auto result = load (file, c.keys);
        c.loaded = true;
        c.valid = result.wasOk();
        // After a successful load the error message is empty, so callers asking for `problem` get
        // an empty text.
        c.problem = result.getErrorMessage();
    }

    if (problem != nullptr)
        *problem = c.problem;

    if (! c.valid)
        return std::nullopt;

    return c.keys;
}

void PedalKeys::reload()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock (c.mutex);
    c.loaded = false;
    c.valid = false;
    c.keys = {};
    c.problem = {};
}
