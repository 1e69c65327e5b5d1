#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lr::platform {

class World;

// Scenes by build index (0 Menu, 1 Game, 2 Garage) and by name. A load is requested now and
// happens at the end of the frame.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    void Register(int buildIndex, std::string name, Builder build);

    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    void ReloadActiveScene() { LoadScene(activeIndex); }
    // Drops a requested load that has not happened yet.
    void CancelPendingLoad() { pendingIndex = -1; }

    int activeSceneIndex() const { return activeIndex; }
    const std::string& activeSceneName() const;
    bool loadPending() const { return pendingIndex >= 0; }
    int pendingSceneIndex() const { return pendingIndex; }
    int loadCount() const { return loads; }
    int IndexOf(std::string_view name) const;

private:
    friend class World;
    struct Entry {
        int buildIndex;
        std::string name;
        Builder build;
    };
    const Entry* FindEntry(int buildIndex) const;

    std::vector<Entry> entries;
    int activeIndex = -1;
    int pendingIndex = -1;
    int loads = 0;
    World* world = nullptr;
};

}  // namespace lr::platform
