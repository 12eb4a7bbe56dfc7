/*
 * Reads the services settings from the program folder once and keeps them in a cache shared by the
 * whole process and guarded by one mutex. `current` fills the cache on its first call, and
 * `reload` empties it so that the next `current` reads the file again. A failed read caches empty
 * settings together with its reason, so every later caller gets the same empty result and message
 * without reading the file again.
 */
#include "ServiceSettings.h"

#include "AppUtility.h"

#include <mutex>

namespace
{
    struct SettingsCache
    {
        std::mutex mutex;
        bool loaded = false;
        ServiceSettings settings;
        juce::String problem;
    };

    SettingsCache& cache()
    {
        static SettingsCache c;
        return c;
    }
}

juce::Result ServiceSettings::load (const juce::File& file, ServiceSettings& settings)
{
    const auto where = "\"" + file.getFileName() + "\"";

    if (! file.existsAsFile())
        return juce::Result::fail ("The services settings file " + where + " is missing.");

    juce::XmlDocument document (file);
    const auto root = document.getDocumentElement();

    // Any parse error fails the whole file, even when a root element came back, so no address is
    // ever taken from a partly read file.
    if (root == nullptr || document.getLastParseError().isNotEmpty() || ! root->hasTagName ("Services"))
        return juce::Result::fail ("The services settings file " + where + " is not well-formed.");

    ServiceSettings read;
    read.appInfoBase = root->getStringAttribute ("AppInfoBase").trim();
    // Hosts may be separated by any mix of spaces, tabs and line breaks; `removeEmptyStrings`
    // drops whatever empty tokens the splitting leaves.
    read.downloadHosts.addTokens (root->getStringAttribute ("DownloadHosts"), " \t\r\n", {});
    read.downloadHosts.removeEmptyStrings();
    read.website = root->getStringAttribute ("Website").trim();
    read.feedbackAddress = root->getStringAttribute ("FeedbackAddress").trim();

    settings = read;
    return juce::Result::ok();
}

ServiceSettings ServiceSettings::current (juce::String* problem)
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock (c.mutex);

    if (! c.loaded)
    {
        const auto file = juce::File (AppUtility::getInstance()->getAppDirectory() + fileName);
        // This must come before `load`, because `load` leaves its argument untouched on failure. A
        // failed read therefore caches empty settings, and a successful one caches an empty
        // problem.
        c.settings = {};
        c.problem = load (file, c.settings).getErrorMessage();
        c.loaded = true;
    }

    if (problem != nullptr)
        *problem = c.problem;

    return c.settings;
}

void ServiceSettings::reload()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock (c.mutex);
    c.loaded = false;
    c.settings = {};
    c.problem = {};
}
