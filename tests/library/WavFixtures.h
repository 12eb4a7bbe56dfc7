#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// WAV files made by code for the conversion tests.
namespace WavFixtures
{
    // A well-formed WAV written by the framework: channels[c][i] is sample i of channel c.
    juce::File write (const juce::File& file, double sampleRate, int bitsPerSample,
                      const std::vector<std::vector<float>>& channels);

    // A WAV of raw bytes, for files the framework would never write: a "fmt "
    // chunk with the given fields, then a "data" chunk whose header states
    // declaredDataSize but which holds only `data`.
    struct Format
    {
        std::uint16_t formatTag = 1;
        std::uint16_t numChannels = 1;
        std::uint32_t sampleRate = 48000;
        std::uint16_t bitsPerSample = 16;
    };

    std::vector<std::uint8_t> rawWav (const Format& format, const std::vector<std::uint8_t>& data,
                                      std::uint32_t declaredDataSize);
    std::vector<std::uint8_t> rawWav (const Format& format, const std::vector<std::uint8_t>& data);

    std::vector<float> sine (int length, double frequency, double sampleRate, float amplitude);
    std::vector<float> impulse (int length, int position, float amplitude);

    // The signed 24-bit samples of a pedal IR file's data.
    std::vector<std::int32_t> pedalSamples (const juce::MemoryBlock& pedalFile);
    std::vector<float> pedalSamplesAsFloat (const juce::MemoryBlock& pedalFile);
}
