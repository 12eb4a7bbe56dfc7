#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <vector>

// User WAV files of many kinds for the IR library's tests, each holding one
// known sound (a decaying 500 Hz tone, the shape of an IR) in its first
// channel, and the check that a file on the pedal's drive is that sound in the
// pedal's format.
namespace IrWavKinds
{
    struct Kind
    {
        const char* what;
        double rate;
        int bits;          // 32: float data
        int channels;
        double seconds;
        bool viaSox = false; // written by sox (a WAVE_FORMAT_EXTENSIBLE header from 3 channels or 24 bits on)
    };

    // The sound at time t (seconds).
    float soundAt (double t);

    // Writes a file of the kind; sox, where the kind says so, converts the
    // framework's float file into it (same rate, so the samples stay the sound's).
    juce::File write (const juce::File& file, const Kind& kind);

    // Runs sox with these arguments (no shell); true when it succeeded.
    bool runSox (const juce::StringArray& arguments);

    // The pedal file holds the kind's sound: canonical 48 kHz 24-bit mono
    // header, the resampled length (cut to 9216 samples), and samples that
    // follow the sound within the kind's precision.
    ::testing::AssertionResult holdsSound (const juce::File& pedalFile, const Kind& kind);

    // A well-spread table of kinds, 0.5 s at 44.1 kHz stereo among them.
    const std::vector<Kind>& all();
}
