/*
 * Supplies the catalogs a test boots a GlobalController from, and a helper that takes stored
 * entries apart. The constructor only fills the fixture's public vectors and registers the scenes;
 * the controller does not exist until Boot copies those vectors into it. A test therefore edits
 * the catalogs, the author hook or the stored profile between the two steps.
 */
#include "support/ProfileFixture.h"

#include <memory>

#include "platform/core/SceneObject.h"

namespace lr::test {

missions::Mission MissionTemplate(int id, missions::MissionType type, int steps, int goalScale) {
    missions::Mission m;
    m.id = id;
    m.type = type;
    // Derived from the type, so the flag and the description cannot disagree: only accumulative
    // missions get the second placeholder, {1}.
    m.isAccumulative = type == missions::MissionType::TravelDistanceAccumulative ||
                       type == missions::MissionType::CollectCoinsAccumulative ||
                       type == missions::MissionType::PickUpBoostsAccumulative;
    m.description = m.isAccumulative ? "Reach {0} in total ({1} to go)" : "Reach {0}";
    m.icon = "Icon " + std::to_string(id);
    std::vector<missions::DifficultyGoals> goals;
    // With the defaults (3 steps, scale 100) the rows begin 100, 10, 20, 1, then 200, 20, 40, 2,
    // then 300, 30, 60, 3.
    for (int i = 0; i < steps; ++i)
        goals.push_back({(i + 1) * goalScale, 10 * (i + 1), 20 * (i + 1), i + 1, 0, 0});
    // Copies of the mission share this one list, which is const so that no copy can change
    // another's goals.
    m.difficultyGoals = std::make_shared<const std::vector<missions::DifficultyGoals>>(std::move(goals));
    return m;
}

GlobalFixture::GlobalFixture(std::uint64_t seed) : w(seed) {
    for (int i = 0; i < 3; ++i) {
        static const char* names[] = {"Menu", "Game", "Garage"};
        w->scenes.Register(i, names[i], [](platform::World&) {});
    }
    profile::Car starter;
    starter.id = 0;
    starter.name = "Starter";
    starter.acquired = true;
    cars.push_back(starter);
    for (int id = 1; id <= 4; ++id) {
        profile::Upgrade u;
        u.id = id;
        u.name = "Upgrade " + std::to_string(id);
        u.maxLevel = 4;
        u.basePrice = 100;
        u.levelIncrementValue = 0.1f;
        u.isPercentModifier = true;
        upgrades.push_back(u);
    }
    using missions::MissionType;
    const MissionType types[] = {MissionType::CollectCoins,
                                 MissionType::TravelDistance,
                                 MissionType::PickUpBoosts,
                                 MissionType::WinHelicopter,
                                 MissionType::DoNotCollectCoins,
                                 MissionType::ConeHit,
                                 MissionType::ConeAvoid,
                                 MissionType::TravelDistanceAccumulative,
                                 MissionType::CollectCoinsAccumulative,
                                 MissionType::PickUpBoostsAccumulative};
    // The bound has to match the length of types. Ids start at 1, so types[0], CollectCoins,
    // becomes mission 1 and the three accumulative types become missions 8 to 10.
    for (int i = 0; i < 10; ++i) pool.push_back(MissionTemplate(i + 1, types[i]));
    badges = {{"Rank 0", 0, ""}, {"Rank 1", 1, "More cars"}};
}

GlobalFixture::~GlobalFixture() = default;

profile::GlobalController& GlobalFixture::Boot() {
    // The lambda reads the vectors through this when the clone is built, not when the fixture is
    // made, so later edits to them count.
    platform::ObjectTemplate tmpl{"GlobalController", [this](platform::SceneObject& root) {
                                      auto& g = root.Add<profile::GlobalController>();
                                      g.cars = cars;
                                      g.upgrades = upgrades;
                                      g.missionsPool = pool;
                                      g.resetImages = badges;
                                      g.gameId = "test-game";
                                      g.confirmColor = platform::Rgb(0x00C851);
                                      g.missionCompleteIcon = "Mission Complete";
                                      g.rarityColors = {platform::Rgb(0x111111), platform::Rgb(0x222222),
                                                        platform::Rgb(0x333333), platform::Rgb(0x444444),
                                                        platform::Rgb(0x555555)};
                                      // Runs last, with the controller already added and filled,
                                      // so the hook can replace any value set above.
                                      if (author) author(root, g);
                                  }};
    auto* root = w->Clone(tmpl);
    return *root->Get<profile::GlobalController>();
}

// Splits at every comma, with no quoting or trimming. The last field has no comma after it and is
// added after the loop, so "a,,b" gives "a", "" and "b", and an empty entry gives one empty field
// rather than none.
std::vector<std::string> SplitFields(const std::string& entry) {
    std::vector<std::string> out;
    std::string field;
    for (char c : entry) {
        if (c == ',') {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    out.push_back(field);
    return out;
}

}  // namespace lr::test
