#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

// Sample-rate conversion for IRs: linear phase, very high quality, unity gain.
namespace Resampler
{
    // The number of samples at targetRate for `length` samples at sourceRate:
    // length × target ÷ source in 32-bit float, truncated (the length IR files
    // have always been given); equal rates keep the length.
    int resampledLength (juce::int64 length, float sourceRate, float targetRate);

    // Gives up to maxSamples input samples; returns how many, 0 at the end.
    using SamplePull = std::function<int (float* destination, int maxSamples)>;

    // Fills output with the first numOutput samples of the resampled stream of
    // the pulled input, then silence where that stream ends. Input is pulled only
    // as far as those samples need. Equal rates copy. False when the resampler
    // could not be made or failed.
    bool resampleInto (const SamplePull& pull, double sourceRate, double targetRate, float* output, int numOutput);
}

// A new buffer with every channel resampled; its length is Resampler::resampledLength.
// Null when the resampler failed.
std::unique_ptr<juce::AudioBuffer<float>> resampleAudioBuffer (const juce::AudioBuffer<float>& buffer,
                                                               float sourceRate, float targetRate);
