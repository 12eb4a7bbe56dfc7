/*
 * Writes every generated picture to disk. writeAll runs four steps in order: control pictures,
 * window backgrounds and logos, guitar pictures, and the built-in start and About pictures. The
 * first three write below programFolder's Image folder, the last into builtInFolder. Each picture
 * comes from its art module and is saved under a fixed name. Labelled buttons and built-in
 * pictures are written once per language, with an en_ or cn_ prefix.
 */
#include "ArtworkGenerator.h"
#include "AboutArt.h"
#include "ArtworkTexts.h"
#include "BackgroundArt.h"
#include "ControlArt.h"
#include "GuitarArt.h"
#include "StartArt.h"

#include <AcGuitarNames.h>

#include <iostream>

ArtworkGenerator::ArtworkGenerator (juce::File programFolder_, juce::File builtInFolder_, juce::String appVersion_)
    : programFolder (std::move (programFolder_)), builtInFolder (std::move (builtInFolder_)), appVersion (std::move (appVersion_))
{
}

void ArtworkGenerator::writeAll() const
{
    writeControls();
    writeWindowPictures();
    writeGuitars();
    writeBuiltIn();
}

void ArtworkGenerator::writeControls() const
{
    using ControlArt::ButtonState;

    struct StateName { ButtonState state; const char* suffix; };
    // The suffix of each state becomes the last part of the button's file name.
    const StateName states[] = { { ButtonState::normal, "normal" }, { ButtonState::hovering, "hovering" }, { ButtonState::click, "click" } };

    struct FileButton { const char* name; ArtworkTexts::Pair label; bool isModeButton; };
    const FileButton buttons[] = {
        { "ir_save",     ArtworkTexts::save,     false },
        { "ir_import",   ArtworkTexts::import,   false },
        { "ir_export",   ArtworkTexts::exportTo, false },
        { "ac_mode_egt", ArtworkTexts::electric, true },
        { "ac_mode_agt", ArtworkTexts::acoustic, true },
    };

    for (const bool chinese : { false, true })
    {
        const juce::String prefix (chinese ? "cn_" : "en_");

        for (const auto& b : buttons)
            for (const auto& s : states)
            {
                const auto label = b.label.get (chinese);
                // Mode buttons and file buttons get their labels the same way but are drawn by
                // different ControlArt functions.
                const auto picture = b.isModeButton ? ControlArt::modeButton (label, chinese, s.state)
                                                    : ControlArt::fileButton (label, chinese, s.state);
                // Names join language, button and state, for example en_ir_save_hovering.png. Five
                // buttons, three states and two languages give 30 files.
                picture.save (imageFolder().getChildFile (prefix + b.name + "_" + s.suffix + ".png"));
            }
    }

    ControlArt::knobStrip().save (imageFolder().getChildFile ("knob.png"));
    ControlArt::switchPicture (true).save (imageFolder().getChildFile ("switch_on.png"));
    ControlArt::switchPicture (false).save (imageFolder().getChildFile ("switch_off.png"));
    ControlArt::settingsIcon().save (imageFolder().getChildFile ("Setting_Normal.png"));
}

void ArtworkGenerator::writeWindowPictures() const
{
    BackgroundArt::windowBackground (true).save (imageFolder().getChildFile ("kavo_ac_background.png"));
    BackgroundArt::windowBackground (false).save (imageFolder().getChildFile ("kavo_ir_background.png"));
    StartArt::logo (ArtworkTexts::acModel).save (imageFolder().getChildFile ("start_kavo_ac_logo.png"));
    StartArt::logo (ArtworkTexts::irModel).save (imageFolder().getChildFile ("start_kavo_ir_logo.png"));
}

void ArtworkGenerator::writeGuitars() const
{
    // Pictures of names that left the list must not linger.
    const auto folder = imageFolder().getChildFile ("Guitar");
    // The whole Guitar folder is removed first, so that afterwards it holds only pictures of the
    // current list.
    folder.deleteRecursively();

    for (const auto* name : AcGuitarNames::names)
    {
        // A guitar without its own design only prints a note to stderr; its picture is still
        // written.
        if (! GuitarArt::hasOwnDesign (name))
            std::cerr << "note: the guitar \"" << name << "\" has no design of its own yet\n";

        GuitarArt::guitar (name).save (folder.getChildFile (juce::String (name) + ".png"));
    }
}

void ArtworkGenerator::writeBuiltIn() const
{
    // The English start screens are drawn at twice the window's size.
    for (const bool chinese : { false, true })
    {
        const juce::String prefix (chinese ? "cn_" : "en_");
        // Only the English start screens get scale 2. The About picture has no scale argument and
        // is drawn at its fixed size in both languages.
        const auto scale = chinese ? 1.0f : 2.0f;

        // Each language gets two start backgrounds, one for not connected and one for connected,
        // plus an About picture carrying appVersion.
        StartArt::background (chinese, false, scale).save (builtInFolder.getChildFile (prefix + "start_no_connected_background.png"));
        StartArt::background (chinese, true, scale).save (builtInFolder.getChildFile (prefix + "start_connected_background.png"));
        AboutArt::about (chinese, appVersion).save (builtInFolder.getChildFile (prefix + "setting_about.png"));
    }
}
