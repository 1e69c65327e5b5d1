#pragma once

#include <memory>

#include "platform/core/World.h"

namespace lr::test {

// A headless world on a fixed 60 fps clock with a seeded random and a quiet log.
class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 1) : world(std::make_unique<platform::World>(seed)) {
        world->log.echo = false;
    }
    platform::World& operator*() { return *world; }
    platform::World* operator->() { return world.get(); }
    platform::World& get() { return *world; }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->Tick(dt);
    }
    void Seconds(double s, float dt = 1.0f / 60.0f) {
        const double end = world->time.realtimeSinceStartup + s - 1e-9;
        while (world->time.realtimeSinceStartup < end) world->Tick(dt);
    }

private:
    std::unique_ptr<platform::World> world;
};

}  // namespace lr::test
