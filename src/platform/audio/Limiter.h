#pragma once

#include <cstddef>
#include <vector>

namespace lr::platform {

// The master bus's last stage: a look-ahead peak limiter on interleaved stereo (or mono)
// float samples. No sample it puts out exceeds `ceiling`, whatever comes in: each sample's gain
// is at most ceiling / |peak| over the coming look-ahead, smoothed over that same window so the
// gain never jumps, and eases back to unity over `releaseSeconds`. The channels share one gain,
// so the stereo image does not wander. Output lags input by the look-ahead.
//
// It allocates only when constructed, so it can run on every frame.
class Limiter {
public:
    // ceilingDb: the highest level let through, in dB of full scale (−1: peaks stay ≤ −1 dBFS).
    Limiter(int sampleRate, int channels, double ceilingDb = -1.0, double lookAheadSeconds = 0.0015,
            double releaseSeconds = 0.08);

    // Limits `frames` frames of interleaved samples in place.
    void Process(float* samples, std::size_t frames);

    float ceiling() const { return ceilingGain; }
    int latencyFrames() const { return lookAhead; }
    // The smallest gain applied since construction (1: nothing was ever limited).
    float deepestGain() const { return deepest; }

private:
    int channels;
    int lookAhead;
    float ceilingGain;
    double release;                     // per frame, towards unity
    std::vector<float> delay;           // lookAhead frames of input, interleaved
    std::vector<float> wanted;          // the gain each of the last lookAhead + 1 frames asks for
    std::vector<std::size_t> minQueue;  // frame numbers, a monotonic queue for the window minimum
    std::size_t minHead = 0, minSize = 0;
    std::vector<double> held;  // the last lookAhead held gains, for the smoothing average
    double heldSum = 0;
    double lastHeld = 1;
    std::size_t frame = 0;  // frames taken in so far
    float deepest = 1;
};

}  // namespace lr::platform
