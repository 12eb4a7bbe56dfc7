#pragma once

#include "DefaultLableLookAndFeel.h"

#include <IrLibrary.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The IR pedal's information panel (332 x 180): the name of the IR that the
// current preset plays ("IR 5: BRIT 60A 4x12", 24 high), the waveform of its
// first channel and its sample rate and bit depth ("48000Hz   24bit"), read
// from the IR file on the pedal's drive.
//
// The file is read with care, since it comes from a removable drive: only a
// regular file (not a link, folder or device) of at most 2 MiB is read, and no
// more than that; a file that claims more samples than it holds shows what it
// holds, and no more samples are made of it than its bytes can carry at a
// whole byte per sample. The samples are kept only until the thumbnail has
// taken what it draws. A missing or over-large file clears the panel; a file
// that is not audio of a known format leaves the panel as it was.
class WavInfoComponent : public juce::Component
{
public:
    WavInfoComponent();
    ~WavInfoComponent() override;

    // The IR at `path`, announced as `prefix` + " " + `number` + ": " + its
    // file name without the extension.
    void loadFile (int number, const juce::String& path, const juce::String& prefix);

    // The file on show has been renamed to `newPath`: shown from there, under
    // its new name and with the number and prefix it was announced with.
    void showMovedFile (const juce::String& newPath);

    // The file on show read again, announced as it was (it may have been written anew).
    void reload();

    // Shows nothing: no waveform, no texts.
    void clear();

    // Puts loaded samples on show with their title and format.
    void setLabels (const juce::AudioBuffer<float>& buffer, const juce::String& title, int bitsPerSample, float rate);

    juce::String getTitle() const       { return titleLabel.getText(); }
    juce::String getInfoText() const    { return infoLabel.getText(); }
    // The file on show; empty after clear.
    juce::String getFilePath() const    { return filePath; }
    double getShownLength() const       { return thumbnail->getTotalLength(); }
    // The samples per channel read from the last file loaded.
    int getSampleCount() const          { return sampleCount; }
    int getShownChannels() const        { return thumbnail->getNumChannels(); }
    juce::Label& getInfoLabel() noexcept { return infoLabel; }

    // What a file may hold at most to be shown.
    static constexpr juce::int64 maxFileBytes = IrLibrary::maxIrFileBytes;

    // The bytes of the file at `path`, read as the panel reads an IR file: the
    // one place where the panel touches the drive.
    enum class FileState { readable, missing, tooLarge };
    struct FileBytes
    {
        FileState state = FileState::missing;
        juce::MemoryBlock bytes;
    };
    static FileBytes readIrFile (const juce::String& path);

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int titleFontHeight = 24;

private:
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    int sampleCount = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    juce::String filePath;
    // How the file on show was announced.
    int shownNumber = 0;
    juce::String shownPrefix;

    DefaultLableLookAndFeel titleLookAndFeel { titleFontHeight };
    // Keeps the format text inside its 100 pixels.
    FittedLabelLookAndFeel infoLookAndFeel;
    juce::Label titleLabel;
    juce::Label infoLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavInfoComponent)
};
