// Each panel in the states that matter, in both languages, over the part of
// the editor's background it stands on: compared with references, and every
// label checked to show its whole text.
#include "PanelTestSetup.h"

#include <ControlPanel.h>
#include <GuitarImgComponent.h>
#include <IrNameList.h>
#include <KnobContrlPanel.h>
#include <LabelFit.h>
#include <PanelPictures.h>
#include <ScreenshotReference.h>
#include <TapSelectPanel.h>
#include <WavInfoComponent.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

namespace
{
    using Language = InterfaceSetup::Language;

    // Folder of the reference screenshots, given by a macro when the tests are built.
    const juce::File references (KAVO_REFERENCE_DIR);
    // The folder holding the test program; factory IR files are copied from its bak/IR subfolder.
    const juce::File programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    // The panel over the editor's background where the editor places it.
    class Backdrop : public juce::Component
    {
    public:
        // Takes the size of the panel's place in the editor and fills itself with the panel, so
        // the panel sits at 0,0 but is painted over the background it would cover in the editor.
        // The caller keeps ownership of the panel.
        Backdrop (bool ac, juce::Rectangle<int> placeInEditor, juce::Component& panel)
            : background (PanelPictures::load (ac ? "Image/kavo_ac_background.png" : "Image/kavo_ir_background.png")),
              place (placeInEditor)
        {
            setSize (place.getWidth(), place.getHeight());
            panel.setBounds (getLocalBounds());
            addAndMakeVisible (panel);
        }

        void paint (juce::Graphics& g) override
        {
            // Copies the background at place's position, unscaled, onto 0,0; for presetPlace that
            // is the area from 635,110 to 967,285.
            g.drawImage (background, 0, 0, getWidth(), getHeight(), place.getX(), place.getY(), getWidth(), getHeight());
        }

    private:
        // The whole editor background of the model chosen by ac.
        juce::Image background;
        juce::Rectangle<int> place;
    };

    // Sets the global IR name list for one case and empties it on destruction, so the names do not
    // reach the next case.
    struct SlotNames
    {
        explicit SlotNames (const juce::StringArray& names) { IrNameList::getInstance()->setIrNames (names); }
        ~SlotNames() { IrNameList::getInstance()->setIrNames ({}); }
    };

    // One parameter of the screenshot suite: name serves as the gtest case name and in the
    // reference name, ac picks the background, and place gives both the part of it shown and the
    // panel's size.
    struct ShotCase
    {
        const char* name;
        Language language;
        bool ac;
        juce::Rectangle<int> place;
        // Builds the panel and puts the state on it.
        std::function<std::unique_ptr<juce::Component> (const juce::File& drive)> make;
    };

    // Turns a setter into the factory a ShotCase needs: the lambda keeps a copy of set, builds a
    // Panel, applies set with the drive folder and returns it as a plain Component, so different
    // panel types fit one array.
    template <typename Panel, typename Setter>
    std::function<std::unique_ptr<juce::Component> (const juce::File&)> panelWith (Setter set)
    {
        return [set] (const juce::File& drive)
        {
            auto panel = std::make_unique<Panel>();
            set (*panel, drive);
            return std::unique_ptr<juce::Component> (std::move (panel));
        };
    }

    // Panels that report somewhere: to nobody here.
    struct QuietControlPanel : ControlPanel      { QuietControlPanel() : ControlPanel (nullptr, nullptr, nullptr) {} };
    struct QuietTapSelectPanel : TapSelectPanel  { QuietTapSelectPanel() : TapSelectPanel (nullptr, nullptr) {} };
    template <int bandNumber>
    struct QuietBand : KnobContrlPanel           { QuietBand() : KnobContrlPanel (nullptr, nullptr, bandNumber) {} };

    // Places in editor pixels: the bar spans the full 1000 width, and the four bands form a
    // two-by-two grid under the info and preset places.
    const juce::Rectangle<int> presetPlace { 635, 110, 332, 175 };
    const juce::Rectangle<int> infoPlace   { 290, 110, 332, 180 };
    const juce::Rectangle<int> barPlace    { 0, 0, 1000, 100 };
    const juce::Rectangle<int> bandPlaces[] = { { 290, 302, 332, 175 }, { 635, 302, 332, 175 },
                                                { 290, 490, 332, 175 }, { 635, 490, 332, 175 } };

    // Copies the named factory IR from the program folder onto the temporary drive and returns the
    // copy's full path, so the info panel loads its file from the drive.
    juce::String factoryIrOn (const juce::File& drive, const juce::String& name)
    {
        auto file = drive.getChildFile (name + ".wav");
        programFolder.getChildFile ("bak/IR/" + name + ".wav").copyFileTo (file);
        return file.getFullPathName();
    }

    // The ControlPanel cases with ac set pass device type 0 and a mode, those without pass 2 and
    // no mode; the cases differ further in volume and EQ flag.
    const ShotCase shotCases[] = {
        { "preset_ac_en_volume0_eqoff_agt", Language::english, true, presetPlace,
          panelWith<QuietControlPanel> ([] (ControlPanel& p, auto&) { p.setDeviceType (0); p.setPresetValues (0, 0); p.setMode (0); }) },
        { "preset_ac_cn_volume50_eqon_egt", Language::chinese, true, presetPlace,
          panelWith<QuietControlPanel> ([] (ControlPanel& p, auto&) { p.setDeviceType (0); p.setPresetValues (50, 1); p.setMode (1); }) },
        { "preset_ir_en_volume99_eqon", Language::english, false, presetPlace,
          panelWith<QuietControlPanel> ([] (ControlPanel& p, auto&) { p.setDeviceType (2); p.setPresetValues (99, 1); }) },
        { "preset_ir_cn_volume50_eqoff", Language::chinese, false, presetPlace,
          panelWith<QuietControlPanel> ([] (ControlPanel& p, auto&) { p.setDeviceType (2); p.setPresetValues (50, 0); }) },
        { "eq_low_en", Language::english, false, bandPlaces[0],
          panelWith<QuietBand<0>> ([] (KnobContrlPanel& p, auto&) { p.setValues (50, -12); }) },
        { "eq_mid_cn", Language::chinese, false, bandPlaces[1],
          panelWith<QuietBand<1>> ([] (KnobContrlPanel& p, auto&) { p.setValues (750, 0); }) },
        { "eq_high_en", Language::english, true, bandPlaces[2],
          panelWith<QuietBand<2>> ([] (KnobContrlPanel& p, auto&) { p.setValues (3000, 6); }) },
        { "eq_presence_cn", Language::chinese, true, bandPlaces[3],
          panelWith<QuietBand<3>> ([] (KnobContrlPanel& p, auto&) { p.setValues (16000, 12); }) },
        { "bar_ir_en", Language::english, false, barPlace,
          panelWith<QuietTapSelectPanel> ([] (TapSelectPanel& p, auto&) { p.setDeviceType (2, 1, 0); p.setFirmwareVersion ("1.0.4"); }) },
        { "bar_ac_cn", Language::chinese, true, barPlace,
          panelWith<QuietTapSelectPanel> ([] (TapSelectPanel& p, auto&) { p.setDeviceType (0, 4, 2); p.setFirmwareVersion ("1.0.4"); }) },
        { "ir_info_en", Language::english, false, infoPlace,
          panelWith<WavInfoComponent> ([] (WavInfoComponent& p, const juce::File& drive) {
              // loadFile gets a slot number, the path of the IR on the drive and a translated
              // caption; the Chinese case uses slot 12 and the Preset caption.
              p.loadFile (1, factoryIrOn (drive, "BRIT 60A 4x12"), TRANS ("IR")); }) },
        { "ir_info_cn", Language::chinese, false, infoPlace,
          panelWith<WavInfoComponent> ([] (WavInfoComponent& p, const juce::File& drive) {
              p.loadFile (12, factoryIrOn (drive, "BRIT 60A 4x12"), TRANS ("Preset")); }) },
        { "guitar_en", Language::english, true, infoPlace,
          panelWith<GuitarImgComponent> ([] (GuitarImgComponent& p, auto&) { p.showPreset (0, 0); }) },
        { "guitar_cn", Language::chinese, true, infoPlace,
          panelWith<GuitarImgComponent> ([] (GuitarImgComponent& p, auto&) { p.showPreset (14, 1); }) },
    };

    // Names each instance after its case, giving names such as
    // BothModelsBothLanguages/PanelScreenshots.LookAsTheirReferenceAndShowEveryLabelWhole/bar_ir_en.
    std::string nameOf (const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; }

    // A failing case is named, not dumped as bytes.
    void PrintTo (const ShotCase& c, std::ostream* out) { *out << c.name; }
}

class PanelScreenshots : public ::testing::TestWithParam<ShotCase> {};

// Order matters: the setup and the slot names exist before the panel is built, and pending
// notifications are delivered before the snapshot, so asynchronous changes made by the setters are
// painted.
TEST_P (PanelScreenshots, LookAsTheirReferenceAndShowEveryLabelWhole)
{
    const auto& c = GetParam();
    PanelSetup setup (c.language);
    SlotNames names ({ "Dreadnought", "Twelve String" });
    // The temporary file's path is turned into a directory that serves as the drive, and it is
    // deleted at the end along with the copied IR.
    juce::TemporaryFile driveFolder;
    const auto drive = driveFolder.getFile();
    drive.createDirectory();

    auto panel = c.make (drive);
    Backdrop backdrop (c.ac, c.place, *panel);
    ReportLog::deliverPendingNotifications();

    // A snapshot of the backdrop and the panel at scale 1, so its size equals the place's size.
    const auto shot = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), false, 1.0f);
    EXPECT_TRUE (ScreenshotReference::matches (shot, juce::String ("panel_") + c.name, references));

    // Every label found in the panel is checked on its own, so each label that cuts its text adds
    // its own failure.
    for (auto* label : LabelFit::labelsIn (*panel))
        EXPECT_TRUE (LabelFit::showsAllOf (*label));

    // The panel is taken off the backdrop before the drive folder is deleted.
    backdrop.removeChildComponent (panel.get());
    drive.deleteRecursively();
}

// One test instance per element of shotCases, named by nameOf.
INSTANTIATE_TEST_SUITE_P (BothModelsBothLanguages, PanelScreenshots, ::testing::ValuesIn (shotCases), nameOf);
