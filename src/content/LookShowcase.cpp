/*
 * Builds a fixed demonstration scene: a road with traffic, pickups, a helicopter and a rocket
 * before the chase camera, with a sample run screen on top. BuildShowcase places the objects and
 * dresses them with the functions of look, then adds the canvas, all within one create batch, so
 * the behaviours find their positions and fields set. Layout, car colours and road variants are
 * constants or follow from loop counters, which keeps one build comparable with the next. After
 * that only the behaviours and effects move, with Fireworks adding a fresh explosion at intervals.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "content/Icons.h"
#include "content/Look.h"
#include "content/MenuContent.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"

namespace lr::content::look {

using platform::Rgb;
using platform::SceneObject;

namespace {
// Keeps the showcase busy: a new explosion every couple of seconds.
class Fireworks : public platform::Behaviour {
public:
    // Seconds between explosions. Each clone destroys itself after 3 s, so at 1.6 s no more than
    // about two exist at once.
    float every = 1.6f;
    void OnUpdate() override {
        left -= world().time.deltaTime;
        if (left > 0) return;
        // Restarts the full wait rather than adding to what is left, so a long frame gives one
        // explosion and not a string of them.
        left = every;
        // Alternates sides, beginning at -3: an even count gives -3 and an odd one 3.
        const float x = (count++ % 2) ? 3.0f : -3.0f;
        world().Clone(Explosion(), glm::vec3(x, 0.8f, 30), glm::quat(1, 0, 0, 0));
    }

private:
    // Starts at zero, so the first explosion comes on the first update.
    float left = 0;
    int count = 0;
};
}  // namespace

namespace {

using platform::ImageView;
using platform::LayoutRect;
using platform::TextLabel;

// Anchors are fractions of the parent and offsets are distances from them. Anchors of 0 and 1 with
// offsets 24 and -24 stretch a widget to the parent's width less 24 on each side; equal anchors
// give a fixed size, as for the coin icon, where 24 to 104 is 80 wide.
SceneObject& Widget(platform::World& w, SceneObject& parent, const char* name, glm::vec2 anchorMin,
                    glm::vec2 anchorMax, glm::vec2 offMin, glm::vec2 offMax) {
    SceneObject& o = w.CreateObject(name, &parent);
    auto& r = o.Add<LayoutRect>();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetOffsets(offMin, offMax);
    return o;
}

// Returns the label so that callers can change what differs, such as the colour, or the bold that
// is on by default here.
TextLabel& Label(SceneObject& o, const char* text, float size, platform::HorizontalAlign h) {
    auto& l = o.Add<TextLabel>(text);
    l.fontSize = size;
    l.horizontalAlign = h;
    l.verticalAlign = platform::VerticalAlign::Middle;
    l.bold = true;
    return l;
}

// The run screen's furniture, to see the canvas over the road.
void BuildHud(platform::World& w) {
    SceneObject& root = w.CreateObject("Canvas");
    auto& canvas = root.Add<platform::Canvas>();
    // Works on a copy, because adding the badge to the common set would change it for its other
    // users. The name "Rank 4" has to match the one the Badge widget asks for below.
    auto sprites = std::make_shared<platform::SpriteSet>(*UntintedSprites());
    sprites->Add({"Rank 4", 1.0f, platform::Color{1.0f}, icons::Badge(4)});
    canvas.sprites = std::move(sprites);
    using platform::HorizontalAlign;

    SceneObject& top = Widget(w, root, "Top Bar", {0, 1}, {1, 1}, {24, -150}, {-24, -24});
    top.Add<ImageView>(platform::Sprite("Panel"), Rgb(0x16324F, 0.75f)).cornerRadius = 30;
    SceneObject& coin = Widget(w, top, "Coin Icon", {0, 0.5f}, {0, 0.5f}, {24, -40}, {104, 40});
    coin.Add<ImageView>(platform::Sprite("Coin"));
    Label(Widget(w, top, "Coins", {0, 0}, {0.5f, 1}, {120, 0}, {0, 0}), "1,250", 56, HorizontalAlign::Left);
    Label(Widget(w, top, "Distance", {0.35f, 0}, {0.8f, 1}, {0, 0}, {0, 0}), "2,481 m", 56,
          HorizontalAlign::Center)
        .color = Rgb(0xFFD54A);
    SceneObject& pause = Widget(w, top, "Pause Button", {1, 0.5f}, {1, 0.5f}, {-120, -48}, {-24, 48});
    pause.Add<ImageView>(platform::Sprite("Button"), Rgb(0x2FA4E7)).cornerRadius = 24;
    Widget(w, pause, "Icon", {0, 0}, {1, 1}, {18, 18}, {-18, -18}).Add<ImageView>(platform::Sprite("Pause"));

    SceneObject& level = Widget(w, root, "Level", {0, 1}, {1, 1}, {24, -230}, {-24, -170});
    Widget(w, level, "Badge", {0, 0}, {0, 1}, {0, -10}, {70, 10}).Add<ImageView>(platform::Sprite("Rank 4"));
    // The insets leave room at both ends: 90 on the left for the 70 wide badge and 140 on the
    // right for the 125 wide level text.
    SceneObject& bar = Widget(w, level, "Experience Bar", {0, 0.5f}, {1, 0.5f}, {90, -16}, {-140, 16});
    bar.Add<ImageView>(platform::Sprite("Bar"), Rgb(0x000000, 0.35f)).cornerRadius = 16;
    auto& slider = bar.Add<platform::SliderView>();
    auto& fill = Widget(w, bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}).Add<LayoutRect>();
    slider.fillRect = w.Find("Fill")->Get<LayoutRect>();
    (void)fill;
    w.Find("Fill")->Add<ImageView>(platform::Sprite("Bar"), Rgb(0xB57BFF)).cornerRadius = 16;
    slider.SetValue(0.62f);
    Label(Widget(w, level, "Level Text", {1, 0}, {1, 1}, {-125, 0}, {0, 0}), "Lv 37", 40,
          HorizontalAlign::Right);

    SceneObject& panel = Widget(w, root, "Missions", {0.5f, 0}, {0.5f, 0}, {-470, 60}, {470, 520});
    panel.Add<ImageView>(platform::Sprite("Panel"), Rgb(0xFFFFFF, 0.92f)).cornerRadius = 36;
    Label(Widget(w, panel, "Title", {0, 1}, {1, 1}, {40, -90}, {-40, -20}), "MISSIONS", 48,
          HorizontalAlign::Left)
        .color = Rgb(0x16324F);
    SceneObject& view = Widget(w, panel, "View", {0, 0}, {1, 1}, {24, 24}, {-24, -100});
    view.Add<ImageView>(platform::Sprite(""), Rgb(0xE8EEF5));
    auto& scroll = view.Add<platform::ScrollView>();
    // Four rows of 105 make 420, while the view is only 336 high (a panel of 460 less 24 and 100),
    // so there are 84 units to scroll.
    SceneObject& content = Widget(w, view, "Content", {0, 1}, {1, 1}, {0, -420}, {0, 0});
    scroll.content = content.Get<LayoutRect>();
    // The texts mix inline colours, a sprite and struck-out words with plain lines, to show the
    // label's markup at work. Rows and icons pair up by index, and the loop count and content
    // height are written out separately, so adding a row means changing all four.
    const char* rows[] = {"Collect <color=#E09A1C>50</color> <sprite name=Coin> in one run",
                          "Overtake <s>20</s> <color=#2ECC71>15</color> cars", "Dodge a rocket strike",
                          "Drive 5,000 m without a boost"};
    const char* icons[] = {"Coin", "Car", "Rocket", "Distance"};
    for (int i = 0; i < 4; ++i) {
        const float y = -105.0f * static_cast<float>(i);
        // Each row takes 88 of its 105 units, which leaves a gap of 17. The last one ends at -411,
        // just inside the content.
        SceneObject& row = Widget(w, content, "Row", {0, 1}, {1, 1}, {8, y - 96}, {-8, y - 8});
        // The second row is tinted green, to show a row that stands out from the others.
        row.Add<ImageView>(platform::Sprite("Row"), i == 1 ? Rgb(0x2ECC71, 0.5f) : Rgb(0xFFFFFF))
            .cornerRadius = 18;
        Widget(w, row, "Icon", {0, 0.5f}, {0, 0.5f}, {16, -34}, {84, 34})
            .Add<ImageView>(platform::Sprite(icons[i]), Rgb(i == 0 ? 0xFFFFFF : 0x2FA4E7));
        auto& text = Label(Widget(w, row, "Text", {0, 0}, {1, 1}, {104, 0}, {-16, 0}), rows[i], 36,
                           HorizontalAlign::Left);
        text.color = Rgb(0x16324F);
        text.bold = false;
    }
    // Rests between the two ends of the list, so a row is cut by the edge of the view and the
    // clipping can be seen.
    scroll.SetVerticalNormalizedPosition(0.7f);
}

}  // namespace

void BuildShowcase(platform::World& world) {
    // Authored as content is: fields set before the behaviours are created.
    world.BeginCreateBatch();
    SceneObject& camObj = world.CreateObject("Main Camera");
    // From 6.2 up and tilted 18 degrees down, the middle of the view meets the road near z = 10.6,
    // among the coins.
    camObj.transform.localPosition = {0, 6.2f, -8.5f};
    camObj.transform.SetLocalEulerAngles({18, 0, 0});
    auto& cam = camObj.Add<platform::Camera>();
    cam.fieldOfView = 60;
    StyleCamera(cam);
    AddSun(world);

    for (int i = 0; i < 5; ++i) {
        SceneObject& seg = world.CreateObject("Segment");
        // Origins run from -50 to 350 and each segment reaches 100 forward, so the road covers -50
        // to 450, from behind the camera to past its far clip.
        seg.transform.localPosition = {0, 0, 100.0f * static_cast<float>(i) - 50.0f};
        // A variant of 0 or more fixes the scenery, so no RoadVariant is added. The second and
        // fourth segments have walls.
        AddRoadSegment(seg, i == 1 || i == 3, i);
    }

    SceneObject& player = world.CreateObject("Player");
    AddCar(player, 2, Rgb(0xE8413C));
    // The boost trail is styled switched off, so it is turned on here.
    AddBoostTrail(player).emitting = true;
    AddPickupSparkles(player);

    const float lanes[3] = {-3, 0, 3};
    for (int i = 0; i < 9; ++i) {
        SceneObject& car = world.CreateObject("Traffic");
        // The index runs 1, 0, 2 and repeats, putting cars in the middle, left and right lanes in
        // turn, 16 units apart from z 22 to 150.
        car.transform.localPosition = {lanes[(i * 2 + 1) % 3], 0, 22.0f + 16.0f * static_cast<float>(i)};
        // The style wraps around, so more cars than styles is fine. The colour steps stay within 0
        // to 1 for nine cars: the last gets 0.5, 0.92 and 0.71.
        AddCar(car, i % meshes::kTrafficStyles,
               platform::Color(0.1f + 0.05f * static_cast<float>(i), 0.6f + 0.04f * static_cast<float>(i),
                               0.95f - 0.03f * static_cast<float>(i), 1));
    }
    for (int i = 0; i < 8; ++i) {
        SceneObject& coin = world.CreateObject("Coin");
        // The coins' spin takes its phase from z, so this spacing of 3 makes each start 75 degrees
        // on from the one before.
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
        // Four cones from x -3.6 to -1.2, a row across the left lane.
        cone.transform.localPosition = {-3.6f + 0.8f * static_cast<float>(i), 0, 40};
        AddCone(cone);
    }

    SceneObject& heli = world.CreateObject("Helicopter");
    heli.transform.localPosition = {1.5f, 9, 34};
    // A yaw of 200 turns the nose back towards the camera and a little aside, so the front and one
    // flank are seen.
    heli.transform.SetLocalEulerAngles({8, 200, -6});
    AddHelicopter(heli);

    // Marks the two outer lanes, a little in front of where Fireworks sets off its explosions at z
    // 30.
    for (float x : {-3.0f, 3.0f}) {
        SceneObject& marker = world.CreateObject("Lane Marker");
        marker.transform.localPosition = {x, 0, 26};
        AddLaneMarker(marker);
    }
    SceneObject& rocket = world.CreateObject("Rocket");
    rocket.transform.localPosition = {-2.0f, 4.5f, 28};
    // Pitched down and turned back towards the camera, like a rocket on its way to the road.
    rocket.transform.SetLocalEulerAngles({35, 190, 0});
    AddRocket(rocket);
    AddRocketSmoke(rocket);

    world.CreateObject("Fireworks").Add<Fireworks>();
    BuildHud(world);
    // Closes the batch only after the last object has its fields; an early return above would
    // leave it open.
    world.EndCreateBatch();
}

}  // namespace lr::content::look
