#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/Catalog.h"
#include "content/DataLoader.h"
#include "content/Meshes.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/ArrayPrefs.h"
#include "profile/GlobalController.h"
#include "run/Player.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace lr::content {
namespace {

// A car's outline seen from the side (along x) and from the front (along z), on a grid of
// 10 cm cells: the cells some triangle of the mesh covers.
struct Silhouette {
    static constexpr int kLong = 56, kWide = 24, kHigh = 30;  // 5.6 m, 2.4 m, 3.0 m
    std::vector<char> side = std::vector<char>(kLong * kHigh), front = std::vector<char>(kWide * kHigh);

    explicit Silhouette(const platform::Mesh& mesh) {
        auto inside = [](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
            auto edge = [](glm::vec2 u, glm::vec2 v, glm::vec2 q) {
                return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
            };
            const float d1 = edge(a, b, p), d2 = edge(b, c, p), d3 = edge(c, a, p);
            return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
        };
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const glm::vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                            c = mesh.positions[mesh.indices[t + 2]];
            Fill(side, kLong, [&](float u, float v) {
                return inside({u - 2.8f, v}, {a.z, a.y}, {b.z, b.y}, {c.z, c.y});
            });
            Fill(front, kWide, [&](float u, float v) {
                return inside({u - 1.2f, v}, {a.x, a.y}, {b.x, b.y}, {c.x, c.y});
            });
        }
    }
    template <class F>
    static void Fill(std::vector<char>& cells, int width, F&& covered) {
        for (int v = 0; v < kHigh; ++v)
            for (int u = 0; u < width; ++u) {
                char& cell = cells[static_cast<std::size_t>(v * width + u)];
                if (!cell && covered((u + 0.5f) * 0.1f, (v + 0.5f) * 0.1f)) cell = 1;
            }
    }
    // The share of the cells either covers that only one of them covers.
    static float Difference(const Silhouette& a, const Silhouette& b) {
        int either = 0, one = 0;
        for (const auto& [x, y] : {std::pair{&a.side, &b.side}, std::pair{&a.front, &b.front}})
            for (std::size_t i = 0; i < x->size(); ++i) {
                either += ((*x)[i] || (*y)[i]) ? 1 : 0;
                one += ((*x)[i] != (*y)[i]) ? 1 : 0;
            }
        return either ? static_cast<float>(one) / static_cast<float>(either) : 0.0f;
    }
};

// The mesh a car of the catalogue is drawn with: its body template, as the showroom, the run
// and a replay clone it.
platform::MeshHandle BodyOf(const profile::Car& car) {
    test::TestWorld w;
    platform::SceneObject* body = w->Clone(CarBodyTemplate(car));
    EXPECT_NE(body, nullptr);
    auto* renderer = body ? body->GetInChildren<platform::MeshRenderer>(true) : nullptr;
    EXPECT_NE(renderer, nullptr) << car.name;
    return renderer ? renderer->mesh : nullptr;
}

// Every car of the catalogue has a body of its own, and no two outlines are near copies: the
// dearest cars are not the cheap ones in another paint.
TEST(CarModels, TheTenCarsOfTheCatalogueHaveTenOutlines) {
    std::string error;
    const GameData* data = LoadedGameData(&error);
    ASSERT_NE(data, nullptr) << error;
    ASSERT_EQ(data->cars.size(), 10u);
    std::vector<Silhouette> outlines;
    std::set<const platform::Mesh*> meshes;
    for (const profile::Car& car : data->cars) {
        const platform::MeshHandle mesh = BodyOf(car);
        ASSERT_NE(mesh, nullptr) << car.name;
        EXPECT_TRUE(meshes.insert(mesh.get()).second) << car.name << " shares its body with another car";
        outlines.emplace_back(*mesh);
    }
    for (std::size_t i = 0; i < outlines.size(); ++i)
        for (std::size_t j = i + 1; j < outlines.size(); ++j)
            EXPECT_GT(Silhouette::Difference(outlines[i], outlines[j]), 0.15f)
                << data->cars[i].name << " and " << data->cars[j].name << " look alike";
}

// Traffic is drawn from the everyday bodies, never the showroom's own.
TEST(CarModels, TrafficNeverWearsAShowroomOnlyBody) {
    std::string error;
    const GameData* data = LoadedGameData(&error);
    ASSERT_NE(data, nullptr) << error;
    std::set<int> trafficStyles;
    for (int s = 0; s < meshes::kTrafficStyles; ++s) trafficStyles.insert(s);
    int ownBodies = 0;
    for (const profile::Car& car : data->cars) {
        const CarShape* shape = FindCarShape(car.bodyShape);
        ASSERT_NE(shape, nullptr) << car.name;
        ownBodies += trafficStyles.count(shape->style) ? 0 : 1;
    }
    EXPECT_EQ(ownBodies, meshes::kCarStyles - meshes::kTrafficStyles);
}

// The car chosen in the garage is the one that drives: the run's car wears its body.
TEST(CarModels, TheRunDrivesTheSelectedCarsBody) {
    std::string error;
    const GameData* data = LoadedGameData(&error);
    ASSERT_NE(data, nullptr) << error;
    for (const profile::Car& chosen : {data->cars.front(), data->cars.back()}) {
        SCOPED_TRACE(chosen.name);
        test::GameFixture::Setup setup;
        setup.profile = [id = chosen.id](platform::SettingsStore& s) {
            platform::Log log;
            platform::ArrayPrefs(s, log).SetIntArray("Unlocked Cars", {0, id});
            s.SetInt("Selected Car", id);
        };
        test::GameFixture f(setup);
        f.Frames(2);
        std::vector<platform::MeshRenderer*> renderers;
        f.player().object().GetAllInChildren(renderers, true);
        const platform::MeshHandle body = BodyOf(chosen);
        EXPECT_TRUE(std::any_of(renderers.begin(), renderers.end(),
                                [&](const platform::MeshRenderer* r) { return r->mesh == body; }));
    }
}

}  // namespace
}  // namespace lr::content
