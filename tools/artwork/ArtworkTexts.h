#pragma once

#include <juce_core/juce_core.h>

// Every text that the pictures carry, in both interface languages. The font
// subset (tools/fonts/make-fonts.sh) takes its characters from this file and
// from the Chinese language file, so a new text here needs a new font subset;
// the generator refuses to draw a character the typefaces lack.
namespace ArtworkTexts
{
    struct Pair
    {
        const char* english;
        const char* chinese;

        juce::String get (bool inChinese) const { return juce::String::fromUTF8 (inChinese ? chinese : english); }
    };

    // Preset panel buttons.
    constexpr Pair save        { "SAVE",     u8"存储" };
    constexpr Pair import      { "IMPORT",   u8"导入" };
    constexpr Pair exportTo    { "EXPORT",   u8"导出" };
    constexpr Pair electric    { "ELECTRIC", u8"电吉他" };
    constexpr Pair acoustic    { "ACOUSTIC", u8"木吉他" };

    // Start screen.
    constexpr Pair connectTitle   { "Connect your pedal", u8"请连接您的效果器" };
    constexpr Pair connectHint    { "Plug your Kavo AC or Kavo IR pedal into a USB port of this computer.",
                                    u8"请用 USB 线将 Kavo AC 或 Kavo IR 效果器连接到这台电脑。" };
    constexpr Pair connectWaiting { "The editor opens as soon as the pedal is found.",
                                    u8"检测到设备后，编辑器将自动打开。" };
    constexpr Pair connectedTitle { "Pedal connected", u8"设备已连接" };
    constexpr Pair connectedHint  { "Reading the presets from your pedal...",
                                    u8"正在读取效果器中的预设..." };

    // About picture.
    constexpr const char* productName = "Kavo Editor";
    constexpr Pair versionPrefix { "Version ", u8"版本 " };
    constexpr Pair aboutPurpose  { "Preset and IR editor for the Kavo AC and Kavo IR pedals",
                                   u8"Kavo AC 与 Kavo IR 效果器的预设与 IR 编辑软件" };
    constexpr Pair aboutRights   { u8"\u00a9 Kavo. All rights reserved.", u8"\u00a9 Kavo 版权所有" };
    constexpr Pair aboutTypeface { "Typeface: Noto Sans CJK SC, SIL Open Font License 1.1",
                                   u8"字体：Noto Sans CJK SC，SIL 开放字体许可证 1.1" };

    // Start-screen logos and the word mark.
    constexpr const char* brand = "KAVO";
    constexpr const char* editorWord = "EDITOR";
    constexpr const char* acModel = "AC";
    constexpr const char* irModel = "IR";
}
