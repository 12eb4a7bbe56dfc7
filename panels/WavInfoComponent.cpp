#include "WavInfoComponent.h"

#include <PedalIrWav.h>
#include <SafeFileReader.h>

namespace
{
    constexpr int samplesPerThumbnailSample = 4;
    const juce::Rectangle<int> waveformArea { 32, 71, 255, 82 };
    constexpr int infoHeight = 19, infoSmallest = 14;
    // As many as a WAV header can state.
    constexpr int maxChannels = 65535;

    // The file name of a path without its last four characters (".wav").
    juce::String irNameOf (const juce::String& path)
    {
        return path.fromLastOccurrenceOf ("/", false, false).dropLastCharacters (4);
    }

    // A header may claim any length: no more frames are read than the bytes
    // could hold at a whole byte or more per sample. A header of many channels
    // of a few bits each would otherwise make every byte a frame of many
    // samples (2 MiB of 15 channels at 1 bit: 120 MB of floats); so bounded,
    // the samples never take more than four times the file's bytes.
    juce::int64 framesHeldBy (const juce::AudioFormatReader& reader, size_t byteCount)
    {
        const auto bytesPerSample = juce::jmax ((juce::int64) 1, ((juce::int64) reader.bitsPerSample + 7) / 8);
        const auto bytesPerFrame = (juce::int64) reader.numChannels * bytesPerSample;
        const auto held = (juce::int64) byteCount / juce::jmax ((juce::int64) 1, bytesPerFrame);
        return juce::jlimit ((juce::int64) 0, held, reader.lengthInSamples);
    }
}

WavInfoComponent::WavInfoComponent()
    : infoLookAndFeel (infoHeight, infoSmallest)
{
    formatManager.registerBasicFormats();
    thumbnail = std::make_unique<juce::AudioThumbnail> (samplesPerThumbnailSample, formatManager, thumbnailCache);

    for (auto* label : { &titleLabel, &infoLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (*label);
    }

    titleLabel.setLookAndFeel (&titleLookAndFeel);
    infoLabel.setLookAndFeel (&infoLookAndFeel);
}

WavInfoComponent::~WavInfoComponent()
{
    titleLabel.setLookAndFeel (nullptr);
    infoLabel.setLookAndFeel (nullptr);
}

WavInfoComponent::FileBytes WavInfoComponent::readIrFile (const juce::String& path)
{
    FileBytes result;

    // Links, folders, devices and pipes count as no file; nothing blocks, and
    // no more than the limit is read.
    auto read = SafeFileReader::readWhole (juce::File (path), maxFileBytes);

    if (read.problem == SafeFileReader::Problem::tooLarge)
        result.state = FileState::tooLarge;

    if (! read.wasOk())
        return result;

    result.state = FileState::readable;
    result.bytes = std::move (read.data);
    return result;
}

void WavInfoComponent::loadFile (int number, const juce::String& path, const juce::String& prefix)
{
    auto file = readIrFile (path);

    if (file.state != FileState::readable)
    {
        clear();
        return;
    }

    const auto byteCount = file.bytes.getSize();
    auto stream = std::make_unique<juce::MemoryInputStream> (std::move (file.bytes));
    std::unique_ptr<juce::AudioFormatReader> reader;

    // A WAV file reaches the framework's reader as its format and samples
    // alone: the reader parses every other chunk (text, XML) as it opens a file.
    if (const auto layout = PedalIrWav::readLayout (*stream))
    {
        if (auto plain = PedalIrWav::formatAndSamplesOnly (std::move (stream), *layout))
            reader.reset (juce::WavAudioFormat().createReaderFor (plain.release(), true));
    }
    else if (stream->setPosition (0))
    {
        reader.reset (formatManager.createReaderFor (std::move (stream)));
    }

    // Not audio of a known format, or a header whose channel count the reader
    // could not make sense of: the panel keeps what it shows.
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > (unsigned int) maxChannels)
        return;

    sampleRate = (int) reader->sampleRate;
    bitsPerSample = (int) reader->bitsPerSample;

    const auto length = (int) framesHeldBy (*reader, byteCount);
    juce::AudioBuffer<float> samples ((int) reader->numChannels, length);
    reader->read (&samples, 0, length, 0, true, true);
    reader = nullptr;

    // The thumbnail keeps what is drawn; the samples go with this call.
    filePath = path;
    shownNumber = number;
    shownPrefix = prefix;
    sampleCount = length;
    setLabels (samples, prefix + " " + juce::String (number) + ": " + irNameOf (path), bitsPerSample, (float) sampleRate);
}

void WavInfoComponent::showMovedFile (const juce::String& newPath)
{
    if (filePath.isEmpty())
        return;

    loadFile (shownNumber, newPath, shownPrefix);
}

void WavInfoComponent::reload()
{
    showMovedFile (filePath);
}

void WavInfoComponent::setLabels (const juce::AudioBuffer<float>& buffer, const juce::String& title, int bits, float rate)
{
    thumbnail->reset (buffer.getNumChannels(), rate, 0);
    thumbnail->addBlock (0, buffer, 0, buffer.getNumSamples());
    titleLabel.setText (title, juce::dontSendNotification);
    infoLabel.setText (juce::String (rate, 0) + "Hz   " + juce::String (bits) + "bit", juce::dontSendNotification);
    repaint();
}

void WavInfoComponent::clear()
{
    thumbnail->clear();
    thumbnail->reset (0, 0.0, 0);
    titleLabel.setText ({}, juce::dontSendNotification);
    infoLabel.setText ({}, juce::dontSendNotification);
    filePath.clear();
    repaint();
}

void WavInfoComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    thumbnail->drawChannel (g, waveformArea, 0.0, thumbnail->getTotalLength(), 0, 1.0f);
}

void WavInfoComponent::resized()
{
    titleLabel.setBounds (20, 5, 300, 45);
    infoLabel.setBounds (20, getHeight() - 20, 100, 20);
}
