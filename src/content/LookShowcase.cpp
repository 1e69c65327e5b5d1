#include <glm/gtc/matrix_transform.hpp>

#include "content/Look.h"
#include "platform/core/World.h"

namespace lr::content::look {

using platform::Rgb;
using platform::SceneObject;

namespace {
// Keeps the showcase busy: a new explosion every couple of seconds.
class Fireworks : public platform::Behaviour {
public:
    float every = 1.6f;
    void OnUpdate() override {
        left -= world().time.deltaTime;
        if (left > 0) return;
        left = every;
        const float x = (count++ % 2) ? 3.0f : -3.0f;
        world().Clone(Explosion(), glm::vec3(x, 0.8f, 30), glm::quat(1, 0, 0, 0));
    }

private:
    float left = 0;
    int count = 0;
};
}  // namespace

void BuildShowcase(platform::World& world) {
    // Authored as content is: fields set before the behaviours are created.
    world.BeginCreateBatch();
    SceneObject& camObj = world.CreateObject("Main Camera");
    camObj.transform.localPosition = {0, 6.2f, -8.5f};
    camObj.transform.SetLocalEulerAngles({18, 0, 0});
    auto& cam = camObj.Add<platform::Camera>();
    cam.fieldOfView = 60;
    StyleCamera(cam);
    AddSun(world);

    for (int i = 0; i < 5; ++i) {
        SceneObject& seg = world.CreateObject("Segment");
        seg.transform.localPosition = {0, 0, 100.0f * static_cast<float>(i)};
        AddRoadSegment(seg, i == 1 || i == 3, i);
    }

    SceneObject& player = world.CreateObject("Player");
    AddCar(player, 2, Rgb(0xE8413C));
    AddBoostTrail(player).emitting = true;
    AddPickupSparkles(player);

    const float lanes[3] = {-3, 0, 3};
    for (int i = 0; i < 9; ++i) {
        SceneObject& car = world.CreateObject("Traffic");
        car.transform.localPosition = {lanes[(i * 2 + 1) % 3], 0, 22.0f + 16.0f * static_cast<float>(i)};
        AddCar(car, i % meshes::kCarStyles, platform::Color(0.1f + 0.05f * static_cast<float>(i), 0.6f + 0.04f * static_cast<float>(i), 0.95f - 0.03f * static_cast<float>(i), 1));
    }
    for (int i = 0; i < 8; ++i) {
        SceneObject& coin = world.CreateObject("Coin");
        coin.transform.localPosition = {0, 1.0f, 8.0f + 3.0f * static_cast<float>(i)};
        AddCoin(coin);
    }
    SceneObject& gem = world.CreateObject("Sapphire");
    gem.transform.localPosition = {-3, 1.2f, 14};
    AddGem(gem);
    SceneObject& boost = world.CreateObject("Boost");
    boost.transform.localPosition = {3, 0, 12};
    AddBoost(boost);
    for (int i = 0; i < 4; ++i) {
        SceneObject& cone = world.CreateObject("Cone");
        cone.transform.localPosition = {-3.6f + 0.8f * static_cast<float>(i), 0, 40};
        AddCone(cone);
    }

    SceneObject& heli = world.CreateObject("Helicopter");
    heli.transform.localPosition = {1.5f, 9, 34};
    heli.transform.SetLocalEulerAngles({8, 200, -6});
    AddHelicopter(heli);

    for (float x : {-3.0f, 3.0f}) {
        SceneObject& marker = world.CreateObject("Lane Marker");
        marker.transform.localPosition = {x, 0, 26};
        AddLaneMarker(marker);
    }
    SceneObject& rocket = world.CreateObject("Rocket");
    rocket.transform.localPosition = {-2.0f, 4.5f, 28};
    rocket.transform.SetLocalEulerAngles({35, 190, 0});
    AddRocket(rocket);
    AddRocketSmoke(rocket);

    world.CreateObject("Fireworks").Add<Fireworks>();
    world.EndCreateBatch();
}

}  // namespace lr::content::look
