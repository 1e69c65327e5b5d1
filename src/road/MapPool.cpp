/*
 * Keeps road segments as clones under this object and hands them out at random. GetResetedObject
 * adds the wall filter to GetInactiveFromPool and switches the result on, which marks it as taken
 * until MapTrackBehaviour switches it off.
 */
#include "road/MapPool.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "road/MapTrackBehaviour.h"

namespace lr::road {

namespace {
bool HasWall(const platform::SceneObject& segment) {
    // A segment without a MapTrackBehaviour counts as wall-free.
    const auto* track = segment.Get<MapTrackBehaviour>();
    return track && track->hasWall;
}
}  // namespace

void MapPool::OnStart() {
    pool.reserve(pool.size() + mapTracks.size() * static_cast<std::size_t>(startingPoolPerTrack) + 16);
    for (const auto& track : mapTracks)
        for (int i = 0; i < startingPoolPerTrack; ++i) AddNewToPool(track);
}

platform::SceneObject* MapPool::AddNewToPool(const platform::ObjectTemplate& newMap) {
    platform::SceneObject* clone = world().Clone(newMap, &object());
    if (!clone) return nullptr;
    clone->SetActive(false);
    pool.push_back(clone);
    return clone;
}

platform::SceneObject* MapPool::GetInactiveFromPool() {
    const int n = static_cast<int>(pool.size());
    // Makes n random probes instead of a scan. They can repeat and so miss a free segment; the
    // pool then grows by a clone of a random template.
    for (int i = 0; i < n; ++i) {
        platform::SceneObject* candidate = pool[static_cast<std::size_t>(world().random.Range(0, n))];
        if (!candidate->activeSelf()) return candidate;
    }
    if (mapTracks.empty()) {
        world().log.Error("MapPool: no road segment templates");
        return nullptr;
    }
    const int pick = world().random.Range(0, static_cast<int>(mapTracks.size()));
    return AddNewToPool(mapTracks[static_cast<std::size_t>(pick)]);
}

bool MapPool::AnyWallFreeSegment() const {
    for (const platform::SceneObject* o : pool)
        if (!HasWall(*o)) return true;
    return false;
}

platform::SceneObject* MapPool::GetResetedObject(bool noWalls) {
    platform::SceneObject* segment = GetInactiveFromPool();
    // Without a single wall-free segment the search below could never end; the road then
    // keeps its walls rather than hanging the game.
    if (noWalls && segment && !AnyWallFreeSegment()) {
        world().log.Error("MapPool: no road segment without walls");
        noWalls = false;
    }
    while (noWalls && segment && HasWall(*segment)) segment = GetInactiveFromPool();
    // Switched on only after the filter, so rejected candidates stay inactive and free for later
    // calls.
    if (segment) segment->SetActive(true);
    return segment;
}

}  // namespace lr::road
