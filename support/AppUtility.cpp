#include "AppUtility.h"
#include "Locks.h"

#include <mutex>

namespace
{
    std::atomic<AppUtility*> instance { nullptr };

    juce::String& appDirectoryOverride()
    {
        static juce::String folder;
        return folder;
    }

    // "Config.xml" is addressed by position: the first child of Base carries the
    // language, the second the IR pedal's firmware window, the third the AC pedal's.
    constexpr int languageChild = 0;
    constexpr int irFirmwareChild = 1;
    constexpr int acFirmwareChild = 2;

    // The first child of the root whose tag is "Base", in any case.
    juce::XmlElement* findBase (juce::XmlElement& root)
    {
        for (auto* child : root.getChildIterator())
            if (! child->isTextElement() && child->getTagName().equalsIgnoreCase ("Base"))
                return child;

        return nullptr;
    }

    juce::XmlElement* childElement (juce::XmlElement& parent, int index)
    {
        for (auto* child : parent.getChildIterator())
        {
            if (child->isTextElement())
                continue;

            if (index-- == 0)
                return child;
        }

        return nullptr;
    }

    // The settings element at `index` below Base, or null when the file is
    // missing, not well-formed or shaped otherwise.
    juce::XmlElement* settingsElement (juce::XmlElement* root, int index)
    {
        if (root == nullptr)
            return nullptr;

        auto* base = findBase (*root);
        return base != nullptr ? childElement (*base, index) : nullptr;
    }

    int firmwareChildFor (DeviceType type)
    {
        if (DeviceTypes::isIr (type)) return irFirmwareChild;
        if (DeviceTypes::isAc (type)) return acFirmwareChild;
        return -1;
    }

    const char* minAttributeFor (DeviceType type) { return DeviceTypes::isIr (type) ? "IrMinFmVersion" : "AcMinFmVersion"; }
    const char* maxAttributeFor (DeviceType type) { return DeviceTypes::isIr (type) ? "IrMaxFmVersion" : "AcMaxFmVersion"; }

    // "Config.xml" is rewritten from the message thread (the language) and from
    // the version check's thread (the firmware window): each read-modify-write
    // runs whole under this lock, so neither loses the other's change. It is
    // held alone, never together with another lock.
    std::mutex& settingsFileLock()
    {
        static std::mutex m;
        return m;
    }

    bool writeSettings (const juce::XmlElement& root, const juce::File& file)
    {
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        return root.writeTo (file, format);
    }
}

AppUtility* AppUtility::getInstance()
{
    return createOnce (instance, utilityLock, [] { return new AppUtility(); });
}

void AppUtility::overrideAppDirectoryForTesting (const juce::String& folder)
{
    auto path = folder.replaceCharacter ('\\', '/');

    if (path.isNotEmpty() && ! path.endsWithChar ('/'))
        path << "/";

    appDirectoryOverride() = path;
}

juce::String AppUtility::getAppDirectory() const
{
    if (appDirectoryOverride().isNotEmpty())
        return appDirectoryOverride();

    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                         .getFullPathName()
                         .replaceCharacter ('\\', '/');

    return exe.upToLastOccurrenceOf ("/", true, false);
}

juce::File AppUtility::settingsFile() const
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (getAppDirectory() + "Config.xml");
}

int AppUtility::readLanguage()
{
    const auto root = juce::parseXML (settingsFile());
    auto* element = settingsElement (root.get(), languageChild);
    const auto value = element != nullptr ? element->getStringAttribute ("Language") : juce::String();

    languageFlag = value == "CHN" ? 1 : 0;
    return languageFlag;
}

bool AppUtility::writeLanguage (bool chinese)
{
    const std::lock_guard<std::mutex> lock (settingsFileLock());
    const auto file = settingsFile();
    const auto root = juce::parseXML (file);
    auto* element = settingsElement (root.get(), languageChild);

    // A file that cannot be read as the settings file is never replaced.
    if (element == nullptr)
        return false;

    element->setAttribute (juce::Identifier ("Language"), chinese ? "CHN" : "ENG");
    return writeSettings (*root, file);
}

void AppUtility::readFirmwareBounds (DeviceType type, juce::String& lowest, juce::String& highest)
{
    const auto child = firmwareChildFor (type);

    if (child < 0)
        return;

    const auto root = juce::parseXML (settingsFile());
    auto* element = settingsElement (root.get(), child);

    if (element == nullptr)
    {
        // No window can be read: empty bounds refuse every firmware.
        lowest = {};
        highest = {};
        return;
    }

    lowest = element->getStringAttribute (minAttributeFor (type));
    highest = element->getStringAttribute (maxAttributeFor (type));
}

void AppUtility::writeFirmwareBounds (DeviceType type, const juce::String& lowest, const juce::String& highest)
{
    const std::lock_guard<std::mutex> lock (settingsFileLock());
    const auto file = settingsFile();
    const auto root = juce::parseXML (file);

    // Only a file shaped like the settings file is rewritten.
    auto* base = root != nullptr ? findBase (*root) : nullptr;

    if (base == nullptr)
        return;

    if (const auto child = firmwareChildFor (type); child >= 0)
    {
        auto* element = childElement (*base, child);

        if (element == nullptr)
            return;

        element->setAttribute (juce::Identifier (minAttributeFor (type)), lowest);
        element->setAttribute (juce::Identifier (maxAttributeFor (type)), highest);
    }

    writeSettings (*root, file);
}
