#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace lr::platform {

Limiter::Limiter(int sampleRate, int channelCount, double ceilingDb, double lookAheadSeconds,
                 double releaseSeconds)
    : channels(std::max(1, channelCount)),
      lookAhead(std::max(1, static_cast<int>(std::lround(lookAheadSeconds * sampleRate)))),
      // A hair under the ceiling, so rounding to 16 bits afterwards cannot step over it.
      ceilingGain(static_cast<float>(std::pow(10.0, ceilingDb / 20.0) * 0.999)),
      release(releaseSeconds > 0 ? 1.0 / (releaseSeconds * sampleRate) : 1.0),
      delay(static_cast<std::size_t>(lookAhead * channels), 0.0f),
      wanted(static_cast<std::size_t>(lookAhead + 1), 1.0f),
      minQueue(static_cast<std::size_t>(lookAhead + 1), 0),
      held(static_cast<std::size_t>(lookAhead), 1.0),
      heldSum(static_cast<double>(lookAhead)) {}

void Limiter::Process(float* samples, std::size_t frames) {
    const auto window = static_cast<std::size_t>(lookAhead + 1);
    const auto ahead = static_cast<std::size_t>(lookAhead);
    const auto ch = static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        float* x = samples + f * ch;
        // The gain this incoming frame needs.
        float peak = 0;
        for (std::size_t c = 0; c < ch; ++c)
            peak = std::max(peak, std::isfinite(x[c]) ? std::abs(x[c]) : 0.0f);
        const float need = peak > ceilingGain ? ceilingGain / peak : 1.0f;
        // Window minimum over the frames still in the delay and this one, by a monotonic
        // queue of frame numbers: expired ones leave the front, larger needs the back.
        while (minSize > 0 && minQueue[minHead] + ahead < frame) {
            minHead = (minHead + 1) % window;
            --minSize;
        }
        wanted[frame % window] = need;
        while (minSize > 0 && wanted[minQueue[(minHead + minSize - 1) % window] % window] >= need) --minSize;
        minQueue[(minHead + minSize) % window] = frame;
        ++minSize;
        const double windowMin = wanted[minQueue[minHead] % window];
        // Held: never above what the window needs, easing back up between peaks.
        const double h = std::min(windowMin, lastHeld + release);
        lastHeld = h;
        // Smoothed over the look-ahead: every held value averaged here covers the frame
        // leaving the delay, so the average cannot exceed its need.
        const std::size_t hs = frame % ahead;
        heldSum += h - held[hs];
        held[hs] = h;
        const auto gain = static_cast<float>(std::min(1.0, heldSum / static_cast<double>(ahead)));
        deepest = std::min(deepest, gain);
        // Out goes the frame that entered lookAhead frames ago; in goes this one.
        float* d = delay.data() + (frame % ahead) * ch;
        for (std::size_t c = 0; c < ch; ++c) {
            const float in = std::isfinite(x[c]) ? x[c] : 0.0f;
            x[c] = d[c] * gain;
            d[c] = in;
        }
        ++frame;
    }
}

}  // namespace lr::platform
