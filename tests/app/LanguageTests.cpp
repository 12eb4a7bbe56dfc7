/*
 * Checks that the interface shows the chosen language. Each lookup is translated under an English
 * and a Chinese setup, and an IR library failure box is built in Chinese. A missing language file
 * must show keys as written, a missing settings file must mean English, and a changed setting must
 * wait for the next start. The last test reads the shipped language files as raw bytes and checks
 * their header, CR LF line ends, one quoted entry per line and unique keys.
 */
#include <InterfaceSetup.h>
#include <IrFilesControl.h>
#include <IrLibrary.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;

    // One key, with the text each language must show for it; where a file lacks the key, the
    // expected text is the key itself.
    struct Lookup
    {
        const char* key;
        const char* english;
        const char* chinese;
    };

    // Keys from both tables, the odd ones included: texts with double spaces,
    // a leading space, escaped line breaks, keys only the Chinese file has, and
    // keys that neither file holds.
    const Lookup lookups[] = {
        { "get_param_failed_from_dev", "Cannot read file data from the your device.", u8"无法从您的设备中读取数据。" },
        { "Chinese", u8"简体中文", u8"简体中文" },
        { "English", "English", "English" },
        { "OK", "OK", u8"确定" },
        { "Cannel", "Cancel", u8"取消" },
        { "Json_err", "Download failed. Please check  the network connection and try again.", u8"下载失败，请检查网络后重试。" },
        { "Name Exist", " Name already exists.", u8" 名称已存在。" },
        { "au_sure_empty_all_ir",
          "Do you really want to clear all the IR files?\nYou can restore to factory IR  files by executing factory reset or import IR files again.",
          u8"您确认清空所有的IR文件吗?\n可以通过恢复出厂设置或导入IR文件重置为出厂状态。" },
        { "Rename_note",
          "The file name should be no more than 15 characters and should not include these characters: ,./\\+_-=;[]\nEvery 5 characters will be joined into a group, and the groups are separated by spaces. ",
          u8"文件命名规则：\n最多15个字符,不包括(),./\\+_-=;[]等字符\n每5个字符被为一组，每组之间空格分隔。" },
        { "Firmware Version: V", "Firmware Version: V", u8"固件版本：V" },
        { "EN Manual", "EN Manual", "English Manuel" },
        { "[EMPTY]", "[EMPTY]", u8"[空]" },
        { "Pres Gain", "Pres Gain", u8"临场度增益" },
        // The program's own failure boxes: headings, and reasons after a file name.
        { "Not imported", "Not imported", u8"未能导入" },
        { "Firmware_package_too_large",
          "The firmware package is larger than a firmware package can be. The download was stopped and its file removed.",
          u8"固件包的数据量过多，下载已取消，文件已删除。" },
        { "Not exported", "Not exported", u8"未能导出" },
        { "Not replaced", "Not replaced", u8"未能替换" },
        { "Not restored", "Not restored", u8"未能恢复" },
        { "Not deleted", "Not deleted", u8"未能删除" },
        { "Not renamed", "Not renamed", u8"未能重命名" },
        { "cannot be converted", "cannot be converted", u8"无法转换" },
        { "cannot be written", "cannot be written", u8"无法写入" },
        { "cannot be read", "cannot be read", u8"无法读取" },
        { "cannot be deleted", "cannot be deleted", u8"无法删除" },
        { "cannot be renamed", "cannot be renamed", u8"无法重命名" },
        { "not found on the pedal's drive", "not found on the pedal's drive", u8"在您的设备中找不到" },
        { "the pedal's drive cannot be reached", "the pedal's drive cannot be reached", u8"无法访问您的设备" },
        { "not overwritten", "not overwritten", u8"未覆盖" },
        { "[EMPTY] marks an empty slot", "[EMPTY] marks an empty slot", u8"[EMPTY]用于标记空位置" },
        { "no such slot", "no such slot", u8"该位置不存在" },
        { "no free name", "no free name", u8"没有可用的名称" },
        { "FileList cannot be written", "FileList cannot be written", u8"无法写入FileList" },
        { "the pedal's drive cannot hold this name",
          "the pedal's drive cannot hold this name (it refuses the characters * : < > ? | and quotation marks)",
          u8"您的设备不能用这个名称 (名称中不能包括 * : < > ? | 等字符)" },
        { "another file on the pedal's drive has this name", "another file on the pedal's drive has this name",
          u8"您的设备中已有这个名称的文件" },
        { "job_stopped_pedal_removed", "The job stopped: the pedal was unplugged.", u8"已取消：无法访问您的设备。" },
        // In neither file: always as written.
        { "IR Update", "IR Update", "IR Update" },
        { "NO FILE RENAME", "NO FILE RENAME", "NO FILE RENAME" },
        { "Preset save finish", "Preset save finish", "Preset save finish" },
        // Keys are compared with case.
        { "ok", "ok", "ok" },
        { "cancel", "cancel", "cancel" },
    };

    // The table's texts are UTF-8 bytes (`u8` literals), so they are converted as UTF-8 before
    // being compared with what `translate` returns.
    juce::String utf8 (const char* s) { return juce::String::fromUTF8 (s); }
}

// Parameterised by language; the instantiation below runs every `TEST_P` once for English and once
// for Chinese.
class LanguageTest : public ::testing::TestWithParam<Language> {};

TEST_P (LanguageTest, EveryLookupShowsTheTextOfTheChosenLanguage)
{
    // Kept alive through the whole loop, so every lookup runs under the chosen language.
    InterfaceSetup setup (GetParam());

    for (const auto& l : lookups)
    {
        // For example, "OK" expects its `chinese` column under Chinese and "OK" under English,
        // while "ok" expects "ok" in both, because keys are compared with case.
        const auto expected = utf8 (GetParam() == Language::chinese ? l.chinese : l.english);
        EXPECT_EQ (juce::translate (utf8 (l.key)), expected) << l.key;
    }
}

INSTANTIATE_TEST_SUITE_P (BothLanguages, LanguageTest, ::testing::Values (Language::english, Language::chinese));

// A failure box of the IR library's jobs in Chinese: the heading, then each
// file with its reason, every text the program's own key.
TEST (Language, TheIrLibrarysFailureBoxesSpeakTheChosenLanguage)
{
    InterfaceSetup setup (Language::chinese);
    // Two failures with different reasons, so the box must show both reasons' translations, each
    // after its own file name.
    const juce::Array<IrLibrary::Failure> failures { IrLibrary::Failure { "Cab", IrLibrary::Reason::notConvertible },
                                                     IrLibrary::Failure { "Amp", IrLibrary::Reason::listNotWritten } };

    // The layout is the translated heading and a colon, then one line per failure as name, colon
    // and reason, all joined by "\n".
    EXPECT_EQ (IrLibrary::describeFailures (IrFilesControl::notImportedKey, failures),
               utf8 (u8"未能导入:\nCab: 无法转换\nAmp: 无法写入FileList"));
}

TEST (Language, AMissingLanguageFileShowsEveryKeyAsWritten)
{
    for (const auto language : { Language::english, Language::chinese })
    {
        // With false the setup has no language file, and each language must then fall back to the
        // key itself.
        InterfaceSetup setup (language, false);

        // Even without a file a table is installed; the checks below show that it maps nothing.
        ASSERT_NE (juce::LocalisedStrings::getCurrentMappings(), nullptr);
        EXPECT_EQ (juce::translate ("OK"), "OK");
        EXPECT_EQ (juce::translate ("get_param_failed_from_dev"), "get_param_failed_from_dev");
    }
}

TEST (Language, AMissingSettingsFileMeansEnglish)
{
    InterfaceSetup setup (Language::chinese);
    // The settings file is deleted after the Chinese setup, so installing the look and feel again
    // must fall back to English: "Cannel" then shows "Cancel", not the Chinese text or the key.
    setup.folder().file ("Config.xml").deleteFile();
    setup.installLookAndFeel();

    EXPECT_EQ (juce::translate ("OK"), "OK");
    EXPECT_EQ (juce::translate ("Cannel"), "Cancel");
}

TEST (Language, TheTableStaysUntilTheNextStart)
{
    InterfaceSetup setup (Language::english);
    // Chinese is written to the settings while the English table is in use, yet translations stay
    // English. `languageFileFor` maps 1 to the Chinese file and 0 to the English one.
    setup.writeConfig (Language::chinese);

    EXPECT_EQ (juce::translate ("OK"), "OK");
    EXPECT_EQ (DefaultLookAndFeel::languageFileFor (1), "Language/SimplifiedChinese.lng");
    EXPECT_EQ (DefaultLookAndFeel::languageFileFor (0), "Language/English.lng");
}

//==============================================================================
// The shipped files: UTF-8, CR LF line ends, the two header lines, then one
// "key" = "text" per line, and every key once.
namespace
{
    // A shipped file and the exact text it must begin with: two header lines and a blank line,
    // each ending in CR LF.
    struct ShippedFile
    {
        const char* path;
        const char* header;
    };

    const ShippedFile shippedFiles[] = {
        { "Language/English.lng", "language: [English]\r\ncountries: [cn]\r\n\r\n" },
        { "Language/SimplifiedChinese.lng", "language: [SimplifiedChinese]\r\ncountries: [cn]\r\n\r\n" },
    };
}

TEST (LanguageFiles, HaveTheirHeaderLineEndsAndOneEntryPerLine)
{
    // The files are read from beside the test executable.
    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    for (const auto& f : shippedFiles)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (programFolder.getChildFile (f.path).loadFileAsData (bytes)) << f.path;
        const auto text = juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize());

        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString ((const char*) bytes.getData(), (int) bytes.getSize())) << f.path;
        ASSERT_TRUE (text.startsWith (f.header)) << f.path;
        ASSERT_TRUE (text.endsWith ("\r\n")) << f.path;

        // Splitting on "\n" alone lets each line keep its "\r", so the check below catches a bare
        // LF. The empty piece after the final line end is removed.
        auto lines = juce::StringArray::fromTokens (text.fromFirstOccurrenceOf (f.header, false, false), "\n", {});
        lines.removeEmptyStrings();

        juce::StringArray keys;

        for (const auto& line : lines)
        {
            EXPECT_TRUE (line.endsWithChar ('\r')) << f.path << ": " << line;
            const auto entry = line.trimCharactersAtEnd ("\r");
            EXPECT_TRUE (entry.startsWithChar ('"') && entry.endsWithChar ('"') && entry.contains ("\" = \"")) << entry;
            // For the line "OK" = "X", `key` is `"OK` with its opening quote, so a length above 1
            // means the key is not empty.
            const auto key = entry.upToFirstOccurrenceOf ("\" = \"", false, false); // with its opening quote
            keys.add (key);

            // An empty text would blank what the program shows; the reader drops such an entry anyway.
            const auto translation = entry.fromFirstOccurrenceOf ("\" = \"", false, false).dropLastCharacters (1);
            EXPECT_TRUE (key.length() > 1 && translation.trim().isNotEmpty()) << f.path << ": " << entry;
        }

        // The program's reader takes every line (one it could not read would be lost without a word).
        EXPECT_EQ (juce::LocalisedStrings (text, false).getMappings().size(), keys.size()) << f.path;
        // Keys keep their quote and are compared with case, so only exact repeats count as
        // duplicates.
        auto unique = keys;
        unique.removeDuplicates (false);
        EXPECT_EQ (unique.size(), keys.size()) << f.path;
    }
}
