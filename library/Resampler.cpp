/*
 * Resamples one channel of float samples at a time with libsoxr, fed by a pull callback that hands
 * over input in chunks. resampledLength fixes how many output samples a caller asks for.
 * resampleInto either copies the input straight through when the rates match, or streams
 * 4096-sample chunks through a fresh resampler, drains its filter once the input ends and
 * zero-fills any shortfall. resampleAudioBuffer sizes a new buffer with resampledLength and runs
 * resampleInto once per channel, each with its own read position.
 */
#include "Resampler.h"

#include <soxr.h>

#include <limits>
#include <vector>

namespace
{
    // Samples asked of the pull callback per call, and the size of the one input buffer
    // resampleInto allocates.
    constexpr int inputChunk = 4096;

    // Frees the soxr handle on every return path, including the early false returns in the middle
    // of resampleInto.
    struct SoxrDeleter
    {
        void operator() (soxr_t s) const { soxr_delete (s); }
    };

    using SoxrPtr = std::unique_ptr<std::remove_pointer_t<soxr_t>, SoxrDeleter>;

    // One channel in and out, interleaved float32, very high quality with linear phase, on a
    // single thread; null when soxr reports an error, so callers test only the pointer.
    SoxrPtr createResampler (double sourceRate, double targetRate)
    {
        const auto io = soxr_io_spec (SOXR_FLOAT32_I, SOXR_FLOAT32_I); // scale 1: unity gain
        const auto quality = soxr_quality_spec (SOXR_VHQ | SOXR_LINEAR_PHASE, 0);
        const auto runtime = soxr_runtime_spec (1);
        soxr_error_t error = nullptr;
        SoxrPtr resampler (soxr_create (sourceRate, targetRate, 1, &error, &io, &quality, &runtime));

        if (error != nullptr)
            resampler.reset();

        return resampler;
    }

    // The pull may hand back fewer samples than asked, so this loops until output is full or the
    // pull returns 0 or less; the caller zero-fills whatever is left.
    int copyInto (const Resampler::SamplePull& pull, float* output, int numOutput)
    {
        int collected = 0;

        while (collected < numOutput)
        {
            const auto got = pull (output + collected, numOutput - collected);

            if (got <= 0)
                break;

            collected += got;
        }

        return collected;
    }
}

namespace Resampler
{
    int resampledLength (juce::int64 length, float sourceRate, float targetRate)
    {
        constexpr auto maxLength = std::numeric_limits<int>::max();

        if (length <= 0)
            return 0;

        // Equal rates keep the length, only clamped to the int range.
        if (sourceRate == targetRate)
            return (int) juce::jmin<juce::int64> (length, maxLength);

        // Computed in float, multiply first: 48000 samples from 44100 to 48000 Hz gives 2304000000
        // / 44100 = 52244.9, truncated to 52244.
        const auto m = (float) length * targetRate / sourceRate;

        // A zero, negative or NaN result gives no samples; an infinite or oversized one is clamped
        // to int max on the next line.
        if (! (m > 0.0f)) // also NaN
            return 0;

        return m >= (float) maxLength ? maxLength : (int) m;
    }

    bool resampleInto (const SamplePull& pull, double sourceRate, double targetRate, float* output, int numOutput)
    {
        // Nothing is pulled and nothing is written.
        if (numOutput <= 0)
            return true;

        int collected = 0;

        if (sourceRate == targetRate)
        {
            collected = copyInto (pull, output, numOutput);
        }
        else
        {
            // A new resampler per call, so no filter state carries over from an earlier channel or
            // call.
            auto resampler = createResampler (sourceRate, targetRate);

            if (resampler == nullptr)
                return false;

            std::vector<float> input ((size_t) inputChunk);
            bool inputEnded = false;

            while (collected < numOutput)
            {
                size_t made = 0;

                if (! inputEnded)
                {
                    const auto got = pull (input.data(), inputChunk);

                    // The first empty pull switches to draining; continue re-tests the loop
                    // condition without feeding anything.
                    if (got <= 0)
                    {
                        inputEnded = true;
                        continue;
                    }

                    size_t taken = 0;

                    // Feeds the rest of the chunk until soxr has taken all of it or the output is
                    // full; once full, the rest of the chunk is dropped and no more input is
                    // pulled.
                    while (taken < (size_t) got && collected < numOutput)
                    {
                        size_t used = 0;

                        if (soxr_process (resampler.get(), input.data() + taken, (size_t) got - taken, &used,
                                          output + collected, (size_t) (numOutput - collected), &made) != nullptr)
                            return false;

                        taken += used;
                        collected += (int) made;

                        if (used == 0 && made == 0)
                            break; // no progress possible; never spin
                    }
                }
                else
                {
                    // No more input: the resampler gives what its filter still holds.
                    if (soxr_process (resampler.get(), nullptr, 0, nullptr,
                                      output + collected, (size_t) (numOutput - collected), &made) != nullptr)
                        return false;

                    collected += (int) made;

                    // Nothing more came out, so the filter is empty; the tail is zero-filled
                    // below.
                    if (made == 0)
                        break;
                }
            }
        }

        // An empty range when the output filled completely.
        std::fill (output + collected, output + numOutput, 0.0f);
        return true;
    }
}

// Returns null if any channel fails, even when earlier channels were already resampled.
std::unique_ptr<juce::AudioBuffer<float>> resampleAudioBuffer (const juce::AudioBuffer<float>& buffer,
                                                               float sourceRate, float targetRate)
{
    const auto length = buffer.getNumSamples();
    const auto numOutput = Resampler::resampledLength (length, sourceRate, targetRate);
    auto result = std::make_unique<juce::AudioBuffer<float>> (buffer.getNumChannels(), numOutput);
    result->clear();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        int position = 0;

        const Resampler::SamplePull pull = [&] (float* destination, int maxSamples)
        {
            // For 10000 samples, pulls of 4096 give 4096, 4096, 1808, then 0, which marks the end
            // for resampleInto.
            const auto count = juce::jmin (maxSamples, length - position);
            std::copy (samples + position, samples + position + count, destination);
            position += count;
            return count;
        };

        if (! Resampler::resampleInto (pull, sourceRate, targetRate, result->getWritePointer (channel), numOutput))
            return nullptr;
    }

    return result;
}
