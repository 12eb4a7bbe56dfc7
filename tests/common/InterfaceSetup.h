#pragma once

#include "TempProgramFolder.h"

#include <DefaultLookAndFeel.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A program folder with "Config.xml" set to one interface language, the
// language files and the pictures of the real program folder, and the
// program's look-and-feel installed as the desktop default (which loads the
// language). Tests that link `app` use it; everything is undone at the end.
class InterfaceSetup
{
public:
    enum class Language { english, chinese };

    explicit InterfaceSetup (Language language, bool withLanguageFiles = true)
    {
        writeConfig (language);

        if (withLanguageFiles)
        {
            program.copyFromProgramFolder ("Language/English.lng");
            program.copyFromProgramFolder ("Language/SimplifiedChinese.lng");
        }

        for (const auto* picture : { "Image/start_kavo_ac_logo.png", "Image/start_kavo_ir_logo.png" })
            program.copyFromProgramFolder (picture);

        installLookAndFeel();
    }

    ~InterfaceSetup()
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        lookAndFeel = nullptr;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    // Rewrites "Config.xml" (the look-and-feel keeps the language it loaded).
    void writeConfig (Language language)
    {
        program.write ("Config.xml",
                       juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Properties>\n  <Base>\n")
                           + "    <Kavo Language=\"" + (language == Language::chinese ? "CHN" : "ENG") + "\" />\n"
                           + "    <IrFirmware IrMinFmVersion =\"1.0\" IrMaxFmVersion =\"2.0\"/>\n"
                           + "    <AcFirmware AcMinFmVersion =\"1.0\" AcMaxFmVersion =\"2.0\"/>\n"
                           + "  </Base>\n</Properties>");
    }

    void installLookAndFeel()
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        lookAndFeel = std::make_unique<DefaultLookAndFeel>();
        juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());
    }

    DefaultLookAndFeel& laf() { return *lookAndFeel; }
    const TempProgramFolder& folder() const { return program; }

private:
    TempProgramFolder program;
    std::unique_ptr<DefaultLookAndFeel> lookAndFeel;
};
