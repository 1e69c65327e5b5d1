// Until the game scenes exist, the program runs a headless engine demo: a world with a few
// behaviours and routines, stepped on a virtual 60 fps clock.
#include <cstdio>

#include "platform/core/World.h"

namespace {
using namespace lr::platform;

class Spinner : public Behaviour {
public:
    float speed = 90;
    void OnUpdate() override { transform().Rotate({0, speed * world().time.deltaTime, 0}); }
};

class Announcer : public Behaviour {
public:
    void OnStart() override { StartRoutine(Run()); }
    StagedRoutine Run() {
        for (int i = 1; i <= 3; ++i) {
            co_await WaitSeconds{1};
            std::printf("  %d s of game time, frame %lld\n", i, static_cast<long long>(world().time.frameCount));
        }
    }
};
}  // namespace

int main() {
    std::printf("Lane Rush engine demo (headless; the game scenes are not built yet)\n");
    World world(1);
    world.scenes.Register(0, "Demo", [](World& w) {
        auto& root = w.CreateObject("Demo");
        root.Add<Spinner>();
        root.Add<Announcer>();
    });
    world.scenes.LoadScene(0);
    world.FlushSceneLoad();
    for (int frame = 0; frame < 200; ++frame) world.Tick(1.0f / 60.0f);
    std::printf("done: %lld frames, %.2f s game time, %zu behaviours\n",
                static_cast<long long>(world.time.frameCount), world.time.time, world.BehaviourCount());
    return 0;
}
