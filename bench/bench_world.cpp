// Cost of one frame of the world with a thousand behaviours, each doing a little work in its
// fixed and frame updates, about the size of a busy road section.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include "platform/core/World.h"

using namespace lr::platform;

namespace {

class Drifter : public Behaviour {
public:
    glm::vec3 velocity{0.0f, 0.0f, 10.0f};
    float spin = 30.0f;

    void OnFixedUpdate() override {
        velocity.y -= 9.81f * world().time.fixedDeltaTime;
        if (transform().localPosition.y < 0.0f) velocity.y = 4.0f;
    }
    void OnUpdate() override {
        const float dt = world().time.deltaTime;
        transform().Translate(velocity * dt, Space::World);
        transform().Rotate({0.0f, spin * dt, 0.0f});
        if (transform().localPosition.z > 200.0f) transform().localPosition.z -= 400.0f;
    }
};

void BM_WorldTick(benchmark::State& state) {
    World world(7);
    world.log.echo = false;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& o = world.CreateObject("Drifter " + std::to_string(i));
        o.transform.localPosition = {static_cast<float>(i % 3 - 1) * 3.0f, 1.0f,
                                     static_cast<float>(i) * 0.4f};
        o.Add<Drifter>().spin = static_cast<float>(i % 90);
    }
    world.Tick(1.0f / 60.0f);  // Start of every behaviour happens once, outside the timing
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(world.Roots().front()->transform.localPosition);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_WorldTick)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
