/*
 * Keeps a table of scenes by build index and records which one is wanted next. Both LoadScene
 * overloads only look the scene up and set pendingIndex, so a later valid request replaces an
 * earlier one. A request for an unregistered scene changes nothing and is logged when a world is
 * attached.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/World.h"

namespace lr::platform {

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
    for (auto& e : entries)
        if (e.buildIndex == buildIndex) {
            // Registering an index again overwrites its entry in place, so an index never has two
            // builders.
            e.name = std::move(name);
            e.build = std::move(build);
            return;
        }
    entries.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneManager::Entry* SceneManager::FindEntry(int buildIndex) const {
    for (const auto& e : entries)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

int SceneManager::IndexOf(std::string_view name) const {
    for (const auto& e : entries)
        if (e.name == name) return e.buildIndex;
    return -1;
}

void SceneManager::LoadScene(int buildIndex) {
    if (!FindEntry(buildIndex)) {
        if (world)
            world->log.Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    pendingIndex = buildIndex;
}

void SceneManager::LoadScene(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        if (world) world->log.Error("Scene '" + std::string(name) + "' is not registered");
        return;
    }
    pendingIndex = index;
}

const std::string& SceneManager::activeSceneName() const {
    // Static, so the returned reference stays valid when no registered scene is active.
    static const std::string none;
    const Entry* e = FindEntry(activeIndex);
    return e ? e->name : none;
}

}  // namespace lr::platform
