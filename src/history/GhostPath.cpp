/*
 * Finds a placement by walking the caller's cursor forward through the samples, which must be in
 * time order.
 */
#include "history/GhostPath.h"

#include <algorithm>

namespace lr::history {

GhostPath::Sample GhostPath::At(double time, std::size_t& cursor) const {
    if (samples.empty()) return {};
    if (cursor >= samples.size()) cursor = samples.size() - 1;
    // Time only goes back when a run restarts; then start over from the beginning.
    if (samples[cursor].time > time) cursor = 0;
    while (cursor + 1 < samples.size() && samples[cursor + 1].time <= time) ++cursor;
    const Sample& a = samples[cursor];
    if (time <= a.time || cursor + 1 >= samples.size()) return a;
    const Sample& b = samples[cursor + 1];
    const double span = b.time - a.time;
    // With samples at 2.0 and 2.5, a time of 2.1 gives f = 0.1 / 0.5 = 0.2, a fifth of the way
    // from a to b.
    const float f = span > 0 ? static_cast<float>(std::clamp((time - a.time) / span, 0.0, 1.0)) : 1.0f;
    Sample s;
    s.time = time;
    s.position = a.position + (b.position - a.position) * f;
    s.rotation = glm::slerp(a.rotation, b.rotation, f);
    return s;
}

}  // namespace lr::history
