#pragma once

#include <functional>
#include <string>
#include <vector>

#include "missions/Mission.h"
#include "platform/core/World.h"
#include "platform/store/ArrayPrefs.h"
#include "profile/GlobalController.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace lr::test {

// A mission template of `steps` steps; goal i is (i + 1) * goalScale.
missions::Mission MissionTemplate(int id, missions::MissionType type, int steps = 3, int goalScale = 100);

// A world whose GlobalController is booted from catalogs a test writes (no sound, no banner),
// the three scenes registered empty so that a requested load shows as pending.
class GlobalFixture {
public:
    TestWorld w;
    std::vector<profile::Car> cars;
    std::vector<profile::Upgrade> upgrades;
    std::vector<missions::Mission> pool;
    std::vector<profile::ResetImage> badges;
    // Extra authoring of the template's root, before the GlobalController is added.
    std::function<void(platform::SceneObject&, profile::GlobalController&)> author;

    explicit GlobalFixture(std::uint64_t seed = 1);
    ~GlobalFixture();

    platform::ArrayPrefs prefs() { return platform::ArrayPrefs(*w->store, w->log); }
    // Clones the template; the boot runs at once.
    profile::GlobalController& Boot();
    std::vector<std::string> StoredMissions() { return prefs().GetStringArray("missions"); }
    void StoreStrings(const char* key, const std::vector<std::string>& values) {
        prefs().SetStringArray(key, values);
    }
};

std::vector<std::string> SplitFields(const std::string& entry);

}  // namespace lr::test
