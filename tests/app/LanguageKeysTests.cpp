// The language files against the program's sources: every key the program
// passes to the language table has a text in both files, unless it is meant to
// show as written. The keys are gathered from the sources as they stand (the
// tree CMake names), so a new text is checked the day it is written.
#include "ProgramSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace
{
    const juce::StringArray programFolders { "app", "editor", "panels", "library", "support", "pedal", "update", "json" };

    const ProgramSources& sources()
    {
        static const ProgramSources scanned (juce::File (KAVO_SOURCE_DIR), programFolders);
        return scanned;
    }

    struct LanguageFile
    {
        const char* name;
        const char* path;
    };

    const LanguageFile languageFiles[] = {
        { "English", "Language/English.lng" },
        { "Chinese", "Language/SimplifiedChinese.lng" },
    };

    // The file's table as the program reads it (see DefaultLookAndFeel).
    juce::StringPairArray entriesOf (const LanguageFile& language)
    {
        const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
        return juce::LocalisedStrings (programFolder.getChildFile (language.path).loadFileAsString(), false).getMappings();
    }

    //==========================================================================
    // Most calls pass their text as a literal. The others pass a constant, a
    // parameter or a table's field: for each of them, where its keys are.
    using KeySource = std::function<juce::StringArray()>;

    // Every constant named "...Key" in the program: what parameters named so are given.
    KeySource keyConstants()
    {
        return [] { return sources().keyConstants(); };
    }

    // The literals of a definition: a constant, a table, a namespace of constants, a function's body.
    KeySource definition (const char* file, const char* name)
    {
        return [file, name]
        {
            const auto* source = sources().find (file);
            return source != nullptr ? ProgramSources::literalsIn (ProgramSources::definitionOf (*source, name)) : juce::StringArray();
        };
    }

    // The literals given as the argument `index` of every call of `function` in the file.
    KeySource argument (const char* file, const char* function, size_t index)
    {
        return [file, function, index]
        {
            juce::StringArray keys;

            if (const auto* source = sources().find (file))
                for (const auto& call : ProgramSources::callsOf (*source, function))
                    if (index < call.arguments.size())
                        keys.addArray (ProgramSources::literalsIn (call.arguments[index]));

            return keys;
        };
    }

    struct IndirectKeys
    {
        const char* file;
        const char* argument; // as the call writes it
        std::vector<KeySource> sources;
    };

    const std::vector<IndirectKeys>& indirectKeys()
    {
        static const std::vector<IndirectKeys> table {
            { "editor/MainComponentInit.cpp", "fileListUnreadableKey", { keyConstants() } },
            { "editor/MainComponentInit.cpp", "PedalPresetFiles::readFailedKey", { keyConstants() } },
            { "editor/MainComponentInit.cpp", "PedalPresetFiles::notMatchingTitleKey", { keyConstants() } },
            { "editor/MainComponentInit.cpp", "PedalPresetFiles::notMatchingKey", { keyConstants() } },
            { "editor/MainComponentInit.cpp", "reason", { keyConstants() } },
            { "editor/MainComponentPresets.cpp", "PedalPresetFiles::notMatchingTitleKey", { keyConstants() } },
            { "editor/MainComponentPresets.cpp", "PedalPresetFiles::notMatchingKey", { keyConstants() } },
            // The questions and boxes of the IR library's actions.
            { "editor/MainComponentIrLibrary.cpp", "titleKey", { argument ("editor/MainComponentIrLibrary.cpp", "askOkCancel", 1) } },
            { "editor/MainComponentIrLibrary.cpp", "messageKey", { argument ("editor/MainComponentIrLibrary.cpp", "askOkCancel", 2),
                                                                   argument ("editor/MainComponentIrLibrary.cpp", "showNoFile", 0),
                                                                   argument ("editor/MainComponentIrLibrary.cpp", "showRenameRefused", 0) } },
            { "editor/MainComponentUpdates.cpp", "question", { definition ("editor/MainComponentUpdates.cpp", "question") } },
            // The panels' tables of menu items, knob titles and footswitch functions.
            { "panels/EffectSelectSidePanel.cpp", "entry.text", { definition ("panels/EffectSelectSidePanel.cpp", "irMenuEntries"),
                                                                  definition ("panels/EffectSelectSidePanel.cpp", "presetMenuEntries") } },
            { "panels/KnobContrlPanel.cpp", "title", { definition ("panels/KnobContrlPanel.cpp", "bands") } },
            { "panels/TapSelectPanel.cpp", "functions[function].text", { definition ("panels/TapSelectPanel.cpp", "functions") } },
            { "panels/TapSelectPanel.cpp", "entry.text", { definition ("panels/TapSelectPanel.cpp", "functions") } },
            { "panels/TableComponent.cpp", "IrNameList::emptySlot", { definition ("library/IrNameList.h", "emptySlot") } },
            { "panels/RenameDlg.cpp", "key", { definition ("panels/RenameDlg.cpp", "RenameDlg::refusalOf") } },
            { "panels/ControlPanel.cpp", "key", { argument ("panels/ControlPanel.cpp", "addTitle", 1) } },
            // The workers' titles, statuses and closing boxes, and the reasons of their failures.
            { "library/IrReplace.cpp", "finishedKey", { keyConstants() } },
            { "library/IrLibrary.cpp", "headingKey", { keyConstants() } },
            { "library/IrLibrary.cpp", "failure.reasonKey", { keyConstants(), definition ("library/IrLibrary.h", "Reason") } },
            { "library/FileResetControl.cpp", "restartKey", { keyConstants() } },
            { "library/IrFilesControl.cpp", "overwriteKey", { keyConstants() } },
            { "library/ProgressWorker.cpp", "titleKey", { keyConstants() } },
            { "library/ProgressWorker.cpp", "key", { keyConstants() } },
            { "library/ProgressWorker.cpp", "messageKey", { keyConstants() } },
            { "library/ProgressWorker.cpp", "JobSummary::stoppedKey", { keyConstants() } },
            { "library/IrInstead.cpp", "failedKey", { keyConstants() } },
            { "library/IrInstead.cpp", "restartKey", { keyConstants() } },
            { "library/JobSummary.cpp", "stoppedKey", { keyConstants() } },
            { "library/JobSummary.cpp", "successKey", { keyConstants() } },
            // The firmware dialog's failures.
            { "update/FirmwareUpdateDlg.cpp", "title", { argument ("update/FirmwareUpdateDlg.cpp", "showFailure", 0) } },
            { "update/FirmwareUpdateDlg.cpp", "message", { argument ("update/FirmwareUpdateDlg.cpp", "showFailure", 1) } },
        };

        return table;
    }

    //==========================================================================
    // Keys that a file leaves out on purpose: the text shows as the key is
    // written. Everything else the program passes is in both files.
    struct AsWritten
    {
        const char* key;
        bool inEnglish, inChinese; // the files that do have it
    };

    const AsWritten asWritten[] = {
        // The key is the English text; only the Chinese file translates it.
        { "Firmware Version: V", false, true },
        { "EN Manual", false, true },
        { "CN Manual", false, true },
        { "Check the official website", false, true },
        { "Presets Reset", false, true },
        { "Can not named [EMPTY]", false, true },

        // In neither file: shown as written in both languages. The boxes that
        // end the jobs and the preset actions, the workers' titles and statuses,
        // the file choosers' overwrite question, and a few labels.
        { "Admin_run", false, false },
        { "Are you sure you want to overwrite it?", false, false },
        { "Cannot export a deleted IR file", false, false },
        { "contains illegal characters", false, false },
        { "Delete All IR finish", false, false },
        { "Delete finish", false, false },
        { "Delete single ir file", false, false },
        { "Export IR finish", false, false },
        { "Export a preset file", false, false },
        { "Export all presets finished", false, false },
        { "File already exists", false, false },
        { "Firmware update failed", false, false },
        { "Firmware update finish", false, false },
        { "Hold", false, false },
        { "Import a preset file", false, false },
        { "Import all presets finished", false, false },
        { "Import preset finish", false, false },
        { "IR Operation Complete", false, false },
        { "IR Replace Complete", false, false },
        { "IR Update", false, false },
        { "NO FILE", false, false },
        { "NO FILE RENAME", false, false },
        { "Overwrite", false, false },
        { "Preparing to delete single ir file...", false, false },
        { "Preparing to update", false, false },
        { "Preset save finish", false, false },
        { "Presets Reset finish", false, false },
        { "Processing", false, false },
        { "Reset", false, false },
        { "Select", false, false },
        { "Tap", false, false },
        { "There's already a file called: FLNM", false, false },
    };

    // Every key the program passes to the language table, with where it passes it.
    std::map<juce::String, juce::String> keysOfTheProgram()
    {
        std::map<juce::String, juce::String> keys;
        // An empty text (a box without a title) is no key.
        const auto add = [&keys] (const juce::StringArray& found, const juce::String& where)
        {
            for (const auto& key : found)
                if (key.isNotEmpty())
                    keys.emplace (key, where);
        };

        for (const auto* function : { "TRANS", "translate" })
        {
            for (const auto& call : sources().callsOf (function))
            {
                const auto where = call.file->path + ":" + juce::String (call.line);

                if (call.arguments.size() != 1)
                {
                    ADD_FAILURE() << where << ": " << function << " with " << call.arguments.size() << " arguments";
                    continue;
                }

                if (const auto literals = ProgramSources::literalsIn (call.arguments[0]); ! literals.isEmpty())
                {
                    add (literals, where);
                    continue;
                }

                const auto known = std::find_if (indirectKeys().begin(), indirectKeys().end(), [&] (const IndirectKeys& k)
                {
                    return call.file->path == k.file && call.arguments[0] == k.argument;
                });

                if (known == indirectKeys().end())
                {
                    ADD_FAILURE() << where << ": " << function << " (" << call.arguments[0]
                                  << "): say in this test where the keys it is given come from";
                    continue;
                }

                for (const auto& source : known->sources)
                    add (source(), where + " (" + known->argument + ")");
            }
        }

        return keys;
    }
}

TEST (LanguageKeys, EveryKeyOfTheProgramIsInBothFilesOrShownAsWrittenOnPurpose)
{
    const auto keys = keysOfTheProgram();
    ASSERT_GT (keys.size(), 100u) << "the sources at " << KAVO_SOURCE_DIR << " were not read";

    const auto english = entriesOf (languageFiles[0]);
    const auto chinese = entriesOf (languageFiles[1]);

    for (const auto& [key, where] : keys)
    {
        const auto inEnglish = english.containsKey (key);
        const auto inChinese = chinese.containsKey (key);

        if (inEnglish && inChinese)
            continue;

        const auto* allowed = std::find_if (std::begin (asWritten), std::end (asWritten),
                                            [&key = key] (const AsWritten& a) { return key == juce::String::fromUTF8 (a.key); });

        if (allowed != std::end (asWritten) && allowed->inEnglish == inEnglish && allowed->inChinese == inChinese)
            continue;

        ADD_FAILURE() << "\"" << key << "\" (" << where << ") is missing from"
                      << (inEnglish ? "" : " the English file") << (inChinese ? "" : " the Chinese file");
    }

    // The list stays true: each of its keys is still passed, and still missing where it says.
    for (const auto& a : asWritten)
    {
        const auto key = juce::String::fromUTF8 (a.key);
        EXPECT_EQ (keys.count (key), 1u) << a.key << " is no longer passed";
        EXPECT_EQ (english.containsKey (key), a.inEnglish) << a.key;
        EXPECT_EQ (chinese.containsKey (key), a.inChinese) << a.key;
    }
}

// The table above stays true: each of its calls is still made, and each of
// its sources still finds keys where it says they are.
TEST (LanguageKeys, EveryIndirectSourceFindsItsKeys)
{
    for (const auto& k : indirectKeys())
    {
        const auto* file = sources().find (k.file);
        ASSERT_NE (file, nullptr) << k.file;

        const auto calls = ProgramSources::callsOf (*file, "TRANS");
        EXPECT_TRUE (std::any_of (calls.begin(), calls.end(), [&k] (const ProgramSources::Call& call)
        {
            return call.arguments.size() == 1 && call.arguments[0] == k.argument;
        })) << k.file << ": no TRANS (" << k.argument << ") any more";

        for (const auto& source : k.sources)
            EXPECT_FALSE (source().isEmpty()) << k.file << ": " << k.argument;
    }
}
