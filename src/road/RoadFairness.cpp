#include "road/RoadFairness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lr::road {

namespace {

// Below walking pace the road is as good as standing still; it also keeps times finite.
constexpr float kSlowest = 1.0f;
constexpr int kMaxSlackMs = 250;

int CellsUp(float seconds, float dt) {
    return std::max(0, static_cast<int>(std::ceil(seconds / dt - 1e-4f)));
}

int CellsDown(float seconds, float dt) {
    return std::max(0, static_cast<int>(std::floor(seconds / dt + 1e-4f)));
}

// One lane's blocked cells, summed from the front so any span is asked in one subtraction.
bool Free(const std::vector<int>& prefix, int from, int to) {
    const int n = static_cast<int>(prefix.size()) - 1;
    from = std::clamp(from, 0, n);
    to = std::clamp(to, 0, n);
    return to <= from || prefix[static_cast<std::size_t>(to)] == prefix[static_cast<std::size_t>(from)];
}

}  // namespace

float FairnessModel::LeadZ(float speed) const {
    return 2.0f * (laneChangeSeconds + 2.0f * timing) * std::max(speed, kSlowest);
}

void FairnessScratch::Reserve() {
    // The grid's cells, and those of one change on the finest grid.
    const auto cells = static_cast<std::size_t>(FairnessModel::kMaxCells) + 512;
    blocked.reserve(cells);
    for (auto& p : prefix) p.reserve(cells + 1);
    for (auto& r : reached) r.reserve(cells + 1);
    stretches.reserve(256);
}

std::vector<Stretch> Stretches(std::span<const Blocker> sorted, float speed, const FairnessModel& model) {
    std::vector<Stretch> out;
    Stretches(sorted, speed, model, out);
    return out;
}

void Stretches(std::span<const Blocker> sorted, float speed, const FairnessModel& model,
               std::vector<Stretch>& out) {
    out.clear();
    const float reach = model.ReachZ();
    const float lead = model.LeadZ(speed);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (out.empty() || sorted[i].z - sorted[i - 1].z >= 2.0f * reach + lead) {
            out.push_back({i, 0, sorted[i].z - reach - lead, sorted[i].z});
        }
        out.back().count += 1;
        out.back().endZ = sorted[i].z;
    }
}

std::span<const Blocker> StretchesFrom(std::span<const Blocker> sorted, std::size_t from, float speed,
                                       const FairnessModel& model) {
    if (from >= sorted.size()) return {};
    const float link = 2.0f * model.ReachZ() + model.LeadZ(speed);
    while (from > 0 && sorted[from].z - sorted[from - 1].z < link) --from;
    return sorted.subspan(from);
}

bool Passable(std::span<const Blocker> stretch, float speed, const FairnessModel& model, float timing,
              FairnessScratch* scratch) {
    if (stretch.empty()) return true;
    FairnessScratch local;
    FairnessScratch& room = scratch ? *scratch : local;
    speed = std::max(speed, kSlowest);
    const float reach = model.ReachZ();
    float firstZ = stretch.front().z, lastZ = stretch.front().z;
    for (const Blocker& b : stretch) {
        firstZ = std::min(firstZ, b.z);
        lastZ = std::max(lastZ, b.z);
    }
    const float startZ = firstZ - reach - model.LeadZ(speed);
    const float span = (lastZ + reach - startZ) / speed;
    const float dt = std::max(model.resolution > 0 ? model.resolution : 0.002f,
                              span / static_cast<float>(FairnessModel::kMaxCells));

    // A change from lane a to lane b, started anywhere in [t, t + 2 timing] by a car settled
    // since t: it is still in a's way until it has moved the combined half widths sideways, in
    // b's way from the moment it is that close to b, and settled at the latest one change
    // after the latest start. The slide is linear, as the car's lane animation blends it.
    const float change = model.laneChangeSeconds;
    const float spacing = std::fabs(model.laneX[1] - model.laneX[0]);
    const float halfWidths = model.carHalfWidth + model.trafficHalfWidth;
    const float out = spacing > 0 ? std::min(1.0f, halfWidths / spacing) : 1.0f;
    const float in = spacing > 0 ? std::max(0.0f, 1.0f - halfWidths / spacing) : 0.0f;
    const int leaveCells = CellsUp(2.0f * timing + out * change, dt);
    const int enterCell = CellsDown(in * change, dt);
    const int settleCells = std::max(1, CellsUp(2.0f * timing + change, dt));

    const int cells = CellsUp(span, dt) + settleCells + 2;
    auto& lanes = room.prefix;
    auto& blocked = room.blocked;
    for (int lane = 0; lane < 3; ++lane) {
        blocked.assign(static_cast<std::size_t>(cells), 0);
        for (const Blocker& b : stretch) {
            if (b.lane != lane) continue;
            const int from = CellsDown((b.z - reach - startZ) / speed, dt);
            const int to = std::min(cells, CellsUp((b.z + reach - startZ) / speed, dt));
            for (int k = from; k < to; ++k) blocked[static_cast<std::size_t>(k)] = 1;
        }
        auto& prefix = lanes[static_cast<std::size_t>(lane)];
        prefix.assign(static_cast<std::size_t>(cells) + 1, 0);
        for (int k = 0; k < cells; ++k)
            prefix[static_cast<std::size_t>(k) + 1] =
                prefix[static_cast<std::size_t>(k)] + blocked[static_cast<std::size_t>(k)];
    }

    // reach[lane][k]: the start lanes (one bit each) from which a car is settled in `lane` by
    // cell k, unharmed whatever the timing of its changes.
    auto& reached = room.reached;
    for (int lane = 0; lane < 3; ++lane) {
        reached[static_cast<std::size_t>(lane)].assign(static_cast<std::size_t>(cells) + 1, 0);
        reached[static_cast<std::size_t>(lane)][0] = static_cast<unsigned char>(1u << lane);
    }
    for (int k = 0; k < cells; ++k) {
        for (int lane = 0; lane < 3; ++lane) {
            const unsigned char from = reached[static_cast<std::size_t>(lane)][static_cast<std::size_t>(k)];
            if (!from) continue;
            const std::vector<int>& here = lanes[static_cast<std::size_t>(lane)];
            if (Free(here, k, k + 1))
                reached[static_cast<std::size_t>(lane)][static_cast<std::size_t>(k) + 1] |= from;
            if (!Free(here, k, k + leaveCells)) continue;
            for (int to : {lane - 1, lane + 1}) {
                if (to < 0 || to > 2 || k + settleCells > cells) continue;
                if (!Free(lanes[static_cast<std::size_t>(to)], k + enterCell, k + settleCells)) continue;
                reached[static_cast<std::size_t>(to)][static_cast<std::size_t>(k + settleCells)] |= from;
            }
        }
    }
    unsigned char through = 0;
    for (int lane = 0; lane < 3; ++lane)
        through |= reached[static_cast<std::size_t>(lane)][static_cast<std::size_t>(cells)];
    return through == 0b111;
}

float Slack(std::span<const Blocker> stretch, float speed, const FairnessModel& model,
            FairnessScratch* scratch) {
    if (!Passable(stretch, speed, model, 0.0f, scratch)) return -1.0f;
    if (Passable(stretch, speed, model, static_cast<float>(kMaxSlackMs) / 1000.0f, scratch))
        return static_cast<float>(kMaxSlackMs) / 1000.0f;
    int good = 0, bad = kMaxSlackMs;
    while (bad - good > 1) {
        const int mid = (good + bad) / 2;
        if (Passable(stretch, speed, model, static_cast<float>(mid) / 1000.0f, scratch))
            good = mid;
        else
            bad = mid;
    }
    return static_cast<float>(good) / 1000.0f;
}

}  // namespace lr::road
