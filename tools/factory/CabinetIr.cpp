/*
 * Builds a repeatable cabinet impulse response from a name and packs it as 24-bit bytes. make
 * seeds the Generator from the name and reads the speaker count and size from it. It then draws
 * every random value in a fixed order, so the same name always gives the same samples. Each sample
 * of an excitation made of an impulse, one reflection and decaying noise passes through a chain of
 * Biquad filters. The tail is then faded and the whole response scaled to a fixed peak, and
 * toBytes writes each sample as three bytes, low byte first.
 */
#include "CabinetIr.h"

#include <PedalIrWav.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = PedalIrWav::sampleRate;
    constexpr double peakLevel = 0.7;
    // The largest signed 24-bit value, 2^23 - 1.
    constexpr double fullScale = 8388607.0;

    // A small generator of our own, so the files are the same on every machine.
    class Generator
    {
    public:
        // Each character is xored into the state, which is then multiplied by a fixed constant, so
        // names that differ in any character start from different states.
        explicit Generator (const juce::String& seedText)
        {
            state = 1469598103934665603ull;

            for (auto p = seedText.getCharPointer(); ! p.isEmpty(); ++p)
                state = (state ^ (std::uint64_t) *p) * 1099511628211ull;
        }

        double next() // 0 to 1
        {
            // Shift-and-xor steps mix the state. The top 53 bits divided by 2^53 give a value from
            // 0 up to, but not including, 1.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return (double) (state >> 11) / (double) (1ull << 53);
        }

        double between (double low, double high) { return low + (high - low) * next(); }

    private:
        std::uint64_t state;
    };

    // Filters of the audio cookbook, direct form I.
    class Biquad
    {
    public:
        // f is in Hz and is converted with the file's sample rate; q sets how sharp the filter is.
        static Biquad lowPass (double f, double q)   { return fromCoefficients (f, q, 0.0, Kind::low); }
        static Biquad highPass (double f, double q)  { return fromCoefficients (f, q, 0.0, Kind::high); }
        static Biquad peak (double f, double q, double gainDb) { return fromCoefficients (f, q, gainDb, Kind::peak); }

        // Direct form I: each output uses the last two inputs and outputs held in x1, x2, y1 and
        // y2. A filter therefore has to see one stream's samples in order.
        double process (double x)
        {
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x;
            y2 = y1; y1 = y;
            return y;
        }

    private:
        enum class Kind { low, high, peak };

        static Biquad fromCoefficients (double f, double q, double gainDb, Kind kind)
        {
            const auto w = 2.0 * juce::MathConstants<double>::pi * f / sampleRate;
            const auto cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
            double nb0, nb1, nb2, na0, na1, na2;

            if (kind == Kind::peak)
            {
                // The amplitude uses decibels over 40, which is the square root of the linear
                // gain. For 6 dB, a = 10^0.15 ≈ 1.41.
                const auto a = std::pow (10.0, gainDb / 40.0);
                nb0 = 1.0 + alpha * a; nb1 = -2.0 * cw; nb2 = 1.0 - alpha * a;
                na0 = 1.0 + alpha / a; na1 = -2.0 * cw; na2 = 1.0 - alpha / a;
            }
            else
            {
                // Low-pass and high-pass share a denominator and differ only in the numerator.
                // Low-pass gives b0 = b2 = (1 - cos w) / 2 and b1 = 1 - cos w. High-pass gives b0
                // = b2 = (1 + cos w) / 2 and b1 = -(1 + cos w).
                const auto sign = kind == Kind::low ? 1.0 : -1.0;
                nb1 = kind == Kind::low ? 1.0 - cw : -(1.0 + cw);
                nb0 = nb2 = (1.0 - sign * cw) / 2.0;
                na0 = 1.0 + alpha; na1 = -2.0 * cw; na2 = 1.0 - alpha;
            }

            Biquad b;
            // Every coefficient is divided by a0, so process can leave a0 out.
            b.b0 = nb0 / na0; b.b1 = nb1 / na0; b.b2 = nb2 / na0;
            b.a1 = na1 / na0; b.a2 = na2 / na0;
            return b;
        }

        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    // "4x12" and the like: the number of speakers and their size in inches.
    void readCabinet (const juce::String& name, int& speakers, int& inches)
    {
        // These defaults are kept when no word in the name matches.
        speakers = 2;
        inches = 12;

        for (const auto& word : juce::StringArray::fromTokens (name, " ", ""))
        {
            const auto lower = word.toLowerCase();

            // A word matches when everything before its first x is digits, and a later match
            // overwrites an earlier one. "4x12" gives 4 speakers and 12 inches.
            if (lower.containsChar ('x') && lower.upToFirstOccurrenceOf ("x", false, false).containsOnly ("0123456789"))
            {
                speakers = juce::jmax (1, lower.upToFirstOccurrenceOf ("x", false, false).getIntValue());
                // The floor of one speaker and 8 inches means "2x6" reads as 2 and 8, and the
                // division by inches in make never sees zero.
                inches = juce::jmax (8, lower.fromFirstOccurrenceOf ("x", false, false).getIntValue());
            }
        }
    }
}

namespace CabinetIr
{
    std::vector<std::int32_t> make (const juce::String& name)
    {
        Generator random (name);
        int speakers = 0, inches = 0;
        readCabinet (name, speakers, inches);

        // Bigger speakers and bigger boxes resonate lower and sound darker.
        const auto resonance = 1300.0 / inches * random.between (0.9, 1.1) - (speakers >= 4 ? 10.0 : 0.0);
        const auto cutoff = random.between (4500.0, 7000.0) + (inches <= 10 ? 600.0 : 0.0) - (inches >= 15 ? 1200.0 : 0.0);
        const auto length = juce::jmin (PedalIrWav::maxSamples,
                                        minLength + (int) random.between (0.0, PedalIrWav::maxSamples - minLength));

        // A braced list is evaluated left to right, so the random draws keep a fixed order.
        // Samples pass through the filters in this same order.
        Biquad filters[] = {
            Biquad::highPass (random.between (60.0, 95.0), 0.7),
            Biquad::peak (resonance, random.between (1.5, 3.0), random.between (4.0, 8.0)),
            Biquad::peak (random.between (350.0, 700.0), 1.0, -random.between (2.0, 6.0)),
            Biquad::peak (random.between (1800.0, 3500.0), 1.5, random.between (3.0, 7.0)),
            Biquad::lowPass (cutoff, 0.71),
            Biquad::lowPass (cutoff * 1.1, 0.54),
        };

        // The excitation: the direct impulse after a short mic distance, one early
        // reflection off the baffle, and a decaying body of small reflections.
        const auto preDelay = (int) random.between (0.0, 6.0);
        // The reflection comes 0.5 to 1.5 ms after the direct impulse, which at 48000 Hz is 24 to
        // 72 samples.
        const auto reflection = preDelay + (int) (sampleRate * random.between (0.0005, 0.0015));
        const auto reflectionLevel = random.between (0.2, 0.4);
        // The noise's time constant in samples, from 1.5 to 4 ms.
        const auto bodyDecay = sampleRate * random.between (0.0015, 0.004);
        const auto fadeStart = length * 3 / 4;

        std::vector<double> ir ((size_t) length);
        double peak = 0.0;

        for (int i = 0; i < length; ++i)
        {
            // The value is zero before preDelay. From there it is uniform noise between -0.3 and
            // 0.3, falling by a factor of e every bodyDecay samples. next is called on every pass,
            // so the sequence of draws is the same for every name.
            auto x = 0.3 * (random.next() * 2.0 - 1.0) * std::exp (-(i - preDelay) / bodyDecay) * (i >= preDelay ? 1.0 : 0.0);

            if (i == preDelay)   x += 1.0;
            if (i == reflection) x += reflectionLevel;

            for (auto& f : filters)
                x = f.process (x);

            // A raised-cosine fade over the last quarter falls from 1 at fadeStart toward 0 at the
            // end. With a length of 4000, sample 3500 is scaled by 0.5.
            if (i >= fadeStart)
                x *= 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * (i - fadeStart) / (length - fadeStart)));

            ir[(size_t) i] = x;
            peak = juce::jmax (peak, std::abs (x));
        }

        std::vector<std::int32_t> samples ((size_t) length);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = (std::int32_t) std::lround (ir[(size_t) i] / peak * peakLevel * fullScale);

        return samples;
    }

    juce::MemoryBlock toBytes (const std::vector<std::int32_t>& samples)
    {
        juce::MemoryBlock bytes (samples.size() * PedalIrWav::bytesPerSample, true);
        auto* p = static_cast<std::uint8_t*> (bytes.getData());

        for (const auto s : samples)
        {
            // The unsigned cast keeps the two's-complement bits, so a negative sample's low three
            // bytes are its 24-bit form: -1 gives FF FF FF.
            const auto v = (std::uint32_t) s;
            *p++ = (std::uint8_t) v;
            *p++ = (std::uint8_t) (v >> 8);
            *p++ = (std::uint8_t) (v >> 16);
        }

        return bytes;
    }
}
