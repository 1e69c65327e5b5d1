/*
 * Checks particles, trails, meshes, materials, the render registry and the camera by their state
 * alone, without drawing a picture. The component tests build a small TestWorld, set fields, and
 * advance it by frames or seconds, because particles and trails change as the world ticks. Meshes
 * need no world: a MeshBuilder collects shapes, Take hands over the finished Mesh, and
 * ExpectConsistent examines its triangles. Where a result could depend on chance, minimum and
 * maximum are set equal so that numbers can be checked closely.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/TrailEffect.h"
#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

namespace {

// Adds the component and runs the caller's settings inside one create batch, so the emitter is
// configured before the batch ends. The reference points to a component held by the world, so it
// must not be used after the world is gone.
ParticleEmitter& MakeEmitter(World& w, const std::function<void(ParticleEmitter&)>& author) {
    auto& obj = w.CreateObject("Smoke");
    w.BeginCreateBatch();
    auto& e = obj.Add<ParticleEmitter>();
    author(e);
    w.EndCreateBatch();
    return e;
}

}  // namespace

TEST(ParticleEmitter, EmitsAtItsRateWhilePlayingAndStopsOnStop) {
    TestWorld w;
    auto& e = MakeEmitter(*w, [](ParticleEmitter& p) {
        p.rate = 30;
        // Lifetime and pool are far larger than the test needs. In two seconds no particle expires
        // and the cap is not reached, so the count reflects births alone.
        p.lifetimeMin = p.lifetimeMax = 10;
        p.maxParticles = 500;
    });
    EXPECT_FALSE(e.isAlive());
    e.Play();
    w.Seconds(1.0);
    // At 30 a second one second gives 30. The margin of one allows for a birth that falls on the
    // edge of a frame.
    EXPECT_NEAR(static_cast<double>(e.particleCount()), 30.0, 1.0);
    e.Stop();
    EXPECT_FALSE(e.isEmitting());
    const auto before = e.particleCount();
    w.Seconds(1.0);
    EXPECT_EQ(e.particleCount(), before) << "stopped: no births, live particles keep living";
    EXPECT_TRUE(e.isAlive());
}

TEST(ParticleEmitter, ParticlesExpireOnTheGameClockAndPauseWithIt) {
    TestWorld w;
    auto& e = MakeEmitter(*w, [](ParticleEmitter& p) {
        p.rate = 0;
        p.lifetimeMin = p.lifetimeMax = 0.5f;
    });
    // Emit works without Play and adds its particles at once, before a frame has run.
    e.Emit(5);
    EXPECT_EQ(e.particleCount(), 5u);
    // Frames still run during these two seconds, but game time stands still. Ageing by real time
    // would have ended the half-second particles.
    w->time.timeScale = 0;
    w.Seconds(2.0);
    EXPECT_EQ(e.particleCount(), 5u) << "a paused game holds its effects";
    w->time.timeScale = 1;
    // Game time alone adds up: 0.4 s is within the lifetime of 0.5, and 0.4 + 0.2 = 0.6 is past
    // it.
    w.Seconds(0.4);
    EXPECT_EQ(e.particleCount(), 5u);
    w.Seconds(0.2);
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_FALSE(e.isAlive());
}

TEST(ParticleEmitter, BurstOnPlayAndEmitAreCappedByThePool) {
    TestWorld w;
    auto& e = MakeEmitter(*w, [](ParticleEmitter& p) {
        p.rate = 0;
        p.burst = 12;
        p.maxParticles = 20;
        p.looping = false;
        p.duration = 0.1f;
    });
    e.Play();
    // The burst is born inside Play itself, not in the next frame.
    EXPECT_EQ(e.particleCount(), 12u);
    // 12 alive and 30 more would be 42. The pool of 20 leaves room for 8, and the rest are dropped
    // without pushing out older ones.
    e.Emit(30);
    EXPECT_EQ(e.particleCount(), 20u);
    // Ten frames are about 0.17 s, longer than the duration of 0.1.
    w.Frames(10);
    EXPECT_FALSE(e.isEmitting()) << "a non-looping play ends after its duration";
}

TEST(ParticleEmitter, MotionFollowsConeSpeedAndGravity) {
    TestWorld w;
    auto& e = MakeEmitter(*w, [](ParticleEmitter& p) {
        p.rate = 0;
        p.direction = {0, 0, 1};
        // A cone of zero and one fixed speed leave a single possible path, which the position
        // checks need.
        p.coneAngle = 0;
        p.speedMin = p.speedMax = 4;
        p.gravity = {0, -10, 0};
        p.lifetimeMin = p.lifetimeMax = 5;
    });
    e.transform().localPosition = {1, 2, 3};
    e.transform().SetLocalEulerAngles({0, 90, 0});  // emitter forward turns to +x
    // Emitted after the transform is set and with no frame between, so the particle must take
    // place and direction from the emitter's current transform.
    e.Emit(1);
    w.Seconds(1.0);
    const Particle& p = e.particles().front();
    // Four units a second for one second, along the turned forward axis: x goes from 1 to 5 while
    // z stays at 3.
    EXPECT_NEAR(p.position.x, 1 + 4.0f, 0.05f);
    EXPECT_NEAR(p.position.z, 3, 0.05f);
    // The exact fall is 10 / 2 = 5, down to y -3. The bounds of -2.5 and -3.5 leave room for the
    // error of stepping frame by frame.
    EXPECT_LT(p.position.y, 2 - 4.5f) << "fell under gravity";
    EXPECT_GT(p.position.y, 2 - 5.5f);
}

TEST(ParticleEmitter, LocalSpaceParticlesMoveWithTheEmitter) {
    TestWorld w;
    auto& e = MakeEmitter(*w, [](ParticleEmitter& p) {
        p.rate = 0;
        p.speedMin = p.speedMax = 0;
        // In local space the stored position is relative to the emitter, and SpaceMatrix turns it
        // into a world position.
        p.worldSpace = false;
        p.lifetimeMin = p.lifetimeMax = 5;
    });
    e.Emit(1);
    // The emitter moves after the birth. A particle kept in world space would have stayed near z 0
    // instead of arriving at 50.
    e.transform().localPosition = {0, 0, 50};
    w.Frames(1);
    const glm::vec3 world = glm::vec3(e.SpaceMatrix() * glm::vec4(e.particles().front().position, 1.0f));
    EXPECT_NEAR(world.z, 50, 1e-4f);
}

TEST(ParticleEmitter, DeactivatingClearsAndInactiveEmittersDoNotRun) {
    TestWorld w;
    auto& e = MakeEmitter(*w, [](ParticleEmitter& p) { p.rate = 60; });
    e.Play();
    w.Frames(30);
    // Fatal, because the zero checks below would prove nothing if no particle had been born.
    ASSERT_GT(e.particleCount(), 0u);
    e.object().SetActive(false);
    // Checked before another frame runs: deactivating clears the particles at once. The second
    // check shows that no new ones are born while inactive.
    EXPECT_EQ(e.particleCount(), 0u);
    w.Frames(30);
    EXPECT_EQ(e.particleCount(), 0u);
}

TEST(ParticleEmitter, ColourAndSizeFollowLife) {
    TestWorld w;
    auto& e = MakeEmitter(*w, [](ParticleEmitter& p) {
        p.startColor = {1, 0, 0, 1};
        p.endColor = {0, 0, 1, 0};
        p.sizeMin = p.sizeMax = 2;
        p.sizeOverLife = 3;
    });
    EXPECT_EQ(e.ColorAt(0), Color(1, 0, 0, 1));
    // Halfway through life every channel, alpha included, is the mean of start and end.
    EXPECT_EQ(e.ColorAt(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    Particle p;
    p.size = 2;
    p.lifetime = 1;
    p.age = 0.5f;
    // The final size is the birth size times sizeOverLife. At half life the factor is halfway from
    // 1 to 3, so 2 * 2 = 4.
    EXPECT_FLOAT_EQ(e.SizeAt(p), 4);
    p.age = 2;  // past its end: clamps
    // Life is held at 1, so the factor stops at 3 and the size at 6. Without the clamp an age of
    // twice the lifetime would give a factor of 5 and a size of 10.
    EXPECT_FLOAT_EQ(e.SizeAt(p), 6);
}

TEST(TrailEffect, RecordsOnlyWhileEmittingAndFadesOut) {
    TestWorld w;
    auto& obj = w->CreateObject("Rocket");
    w->BeginCreateBatch();
    auto& t = obj.Add<TrailEffect>();
    t.lifetime = 0.5f;
    t.minVertexDistance = 0.5f;
    t.capacity = 16;
    // Set inside the batch, so no point is recorded before the first check.
    t.emitting = false;
    w->EndCreateBatch();

    for (int i = 0; i < 20; ++i) {
        obj.transform.localPosition.z += 1;
        w.Frames(1);
    }
    EXPECT_EQ(t.pointCount(), 0u);

    t.emitting = true;
    // Each step of 1 exceeds the minimum distance of 0.5, so each frame can add a point. Ten
    // frames last about 0.17 s, too short for one to fade.
    for (int i = 0; i < 10; ++i) {
        obj.transform.localPosition.z += 1;
        w.Frames(1);
    }
    EXPECT_GE(t.pointCount(), 9u);
    EXPECT_NEAR(t.Point(t.pointCount() - 1).position.z, obj.transform.localPosition.z, 1e-4f)
        << "the ribbon reaches the object";
    // Points are ordered from oldest to newest, so z must rise strictly with the index.
    for (std::size_t i = 1; i < t.pointCount(); ++i)
        EXPECT_LT(t.Point(i - 1).position.z, t.Point(i).position.z);

    // Capacity holds: the oldest point gives way.
    for (int i = 0; i < 40; ++i) {
        obj.transform.localPosition.z += 1;
        w.Frames(1);
    }
    EXPECT_LE(t.pointCount(), 16u);

    t.emitting = false;
    // The newest points are born just before emitting stops. They outlive the first 0.3 s but not
    // 0.6 s in all.
    w.Seconds(0.3);
    EXPECT_GT(t.pointCount(), 0u);
    w.Seconds(0.3);
    EXPECT_EQ(t.pointCount(), 0u) << "points fade after their lifetime";
}

TEST(TrailEffect, CloseMovesUpdateTheHeadInsteadOfAddingPoints) {
    TestWorld w;
    auto& obj = w->CreateObject("Car");
    w->BeginCreateBatch();
    auto& t = obj.Add<TrailEffect>();
    t.minVertexDistance = 1;
    t.lifetime = 100;
    w->EndCreateBatch();
    // Fifty steps of 0.1 travel 5 units. With one unit between fixed points that makes about five,
    // plus the start and the moving head; a point per frame would make fifty.
    for (int i = 0; i < 50; ++i) {
        obj.transform.localPosition.x += 0.1f;
        w.Frames(1);
    }
    EXPECT_LE(t.pointCount(), 7u);
    EXPECT_GE(t.pointCount(), 5u);
}

namespace {

// Every triangle's stored normal matches its winding, and for a convex shape points away from
// the shape's centre.
void ExpectConsistent(const Mesh& m, const glm::vec3& centre, bool convex) {
    // A failed ASSERT leaves this helper only, so the calling test goes on with its next case.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.positions.size(), m.colors.size());
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // Must come before the positions are read, since a bad index would read past the arrays.
        ASSERT_LT(std::max({a, b, c}), m.positions.size());
        const glm::vec3 n =
            glm::normalize(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]));
        for (auto v : {a, b, c}) {
            EXPECT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-4f);
            // Flat shading means a vertex cannot be shared by faces that point different ways, so
            // a box corner needs three separate vertices.
            EXPECT_GT(glm::dot(m.normals[v], n), 0.999f) << "flat normal of triangle " << i / 3;
        }
        if (convex) {
            const glm::vec3 mid = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
            // Only meaningful when centre lies on the inner side of all faces. For open flat
            // shapes the caller passes a point below the surface.
            EXPECT_GT(glm::dot(n, mid - centre), 0.0f) << "triangle " << i / 3 << " faces inwards";
        }
    }
}

}  // namespace

TEST(MeshBuilder, ShapesHaveOutwardFlatNormalsAndValidIndices) {
    // One row per shape: how to build it, a point on its inner side, and the triangle count worked
    // out by hand.
    struct Case {
        const char* name;
        std::function<void(MeshBuilder&)> build;
        glm::vec3 centre;
        std::size_t triangles;
        bool convex;
    };
    const Color c{1.0f};
    const Case cases[] = {
        {"box",
         [&](MeshBuilder& b) {
             b.Box({1, 2, 3}, {2, 1, 4}, c);
         },
         {1, 2, 3},
         12,
         true},
        {"tapered",
         [&](MeshBuilder& b) {
             b.TaperedBox({0, 0, 0}, {2, 1, 4}, {0.5f, 0.7f}, c);
         },
         {0, 0, 0},
         12,
         true},
        {"cylinder",
         [&](MeshBuilder& b) {
             // Eight sides of two triangles each, 16, and two caps worth 8 each make 32.
             b.Cylinder({0, 1, 0}, 1, 2, 8, c);
         },
         {0, 1, 0},
         32,
         true},
        {"cone",
         [&](MeshBuilder& b) {
             // With a top radius of zero the sides shrink to one triangle each and the top cap
             // vanishes: 6 sides and 6 for the base.
             b.Frustum({0, 0, 0}, 1, 0, 2, 6, c);
         },
         {0, 0, 0},
         12,
         true},
        {"wedge",
         [&](MeshBuilder& b) {
             // Three rectangular faces and two triangular ends give 3 * 2 + 2 = 8. The reference
             // point is moved off the origin into the solid part, because a slope from edge to
             // edge of the box would run through its middle.
             b.Wedge({0, 0, 0}, {2, 1, 3}, c);
         },
         {0, -0.1f, 0.2f},
         8,
         true},
        {"gem",
         [&](MeshBuilder& b) {
             b.Gem({0, 0, 0}, 1, 2, 6, c);
         },
         {0, 0, 0},
         12,
         true},
        {"disc",
         [&](MeshBuilder& b) {
             // A flat shape has no inside. Testing against a point one unit below requires the
             // face to look up.
             b.Disc({0, 0, 0}, 1, 10, c);
         },
         {0, -1, 0},
         10,
         true},
        {"ring",
         [&](MeshBuilder& b) {
             b.Ring({0, 0, 0}, 1, 2, 10, c);
         },
         {0, -1, 0},
         20,
         true},
        {"mirrored box",
         [&](MeshBuilder& b) {
             // Mirroring reverses the winding of a triangle. The builder has to turn the order
             // back, or the faces would look inwards.
             b.Transform(glm::scale(glm::mat4(1.0f), {-1, 1, 1})).Box({1, 0, 0}, {1, 1, 1}, c);
         },
         {-1, 0, 0},
         12,
         true},
        {"rotated, moved cylinder",
         [&](MeshBuilder& b) {
             // The matrix rotates first and moves second, so the centre ends at (5, 0, 0) whatever
             // the angle.
             b.Transform(glm::rotate(glm::translate(glm::mat4(1.0f), {5, 0, 0}), 1.2f, glm::vec3(0, 0, 1)))
                 .Cylinder({0, 0, 0}, 0.5f, 3, 7, c);
         },
         {5, 0, 0},
         28,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MeshBuilder b(k.name);
        k.build(b);
        const Mesh m = b.Take();
        EXPECT_EQ(m.triangleCount(), k.triangles);
        ExpectConsistent(m, k.centre, k.convex);
    }
}

TEST(MeshBuilder, MergedMeshesKeepSubmeshesBoundsAndColours) {
    MeshBuilder part;
    part.Box({0, 0, 0}, {1, 1, 1}, Rgb(0xFF0000));
    const Mesh box = part.Take();

    MeshBuilder b("car");
    b.Box({0, 0.5f, 0}, {2, 1, 4}, Rgb(0x00FF00));
    b.NextSubmesh();
    // The transform is set after the first box, so it moves only the appended mesh, which lands at
    // y 1 to 2.
    b.Transform(glm::translate(glm::mat4(1.0f), {0, 1.5f, -1})).Append(box);
    const Mesh m = b.Take();

    ASSERT_EQ(m.SubmeshCount(), 2u);
    EXPECT_EQ(m.GetSubmesh(0).firstIndex, 0u);
    EXPECT_EQ(m.GetSubmesh(0).indexCount, 36u);
    // A box has 12 triangles, 36 indices, so the second submesh starts right where the first ends.
    EXPECT_EQ(m.GetSubmesh(1).firstIndex, 36u);
    EXPECT_EQ(m.GetSubmesh(1).indexCount, 36u);
    // Index 40 belongs to the appended box. Its vertex numbers must be shifted past those of the
    // first box, or this would look up a green vertex.
    EXPECT_EQ(m.colors[m.indices[40]], Rgb(0xFF0000));
    EXPECT_EQ(m.boundsMin, glm::vec3(-1, 0, -2));
    // The top at 2 comes from the appended box; the other limits come from the body.
    EXPECT_EQ(m.boundsMax, glm::vec3(1, 2, 2));
    // Two boxes together are not convex, so only winding and normals are checked and the centre is
    // not used.
    ExpectConsistent(m, {0, 0, 0}, false);
}

TEST(MeshRenderer, SharedMaterialTintsAllButAnInstanceIsPrivate) {
    TestWorld w;
    auto shared = MakeMaterial(Rgb(0xFFFFFF), "Paint");
    auto mesh = MeshBuilder().Box({0, 0, 0}, {1, 1, 1}, Color(1.0f)).Build();
    auto& a = w->CreateObject("A").Add<MeshRenderer>(mesh, shared);
    auto& b = w->CreateObject("B").Add<MeshRenderer>(mesh, shared);

    // Changed through the shared handle after both renderers were made, so they must hold the same
    // material and not a copy.
    shared->color = Rgb(0x00FF00);
    EXPECT_EQ(a.material()->color, Rgb(0x00FF00));
    EXPECT_EQ(b.material()->color, Rgb(0x00FF00));

    Material& own = a.MaterialInstance();
    EXPECT_EQ(own.color, Rgb(0x00FF00)) << "the instance starts as a copy";
    own.color = Rgb(0xFF0000);
    EXPECT_EQ(&a.MaterialInstance(), &own) << "one instance per renderer, not one per call";
    EXPECT_EQ(b.material()->color, Rgb(0x00FF00));
    EXPECT_EQ(shared->color, Rgb(0x00FF00));
    shared->color = Rgb(0x0000FF);
    EXPECT_EQ(a.material()->color, Rgb(0xFF0000)) << "the instance no longer follows the shared one";
    // One reference each from the local handle and the two renderers. Making a material instance
    // must not copy the mesh.
    EXPECT_EQ(mesh.use_count(), 3) << "the mesh stays shared";
}

TEST(RenderRegistry, TracksDrawablesAndPicksTheMainCamera) {
    TestWorld w;
    // Created first and otherwise set up like the second, so creation order alone would favour the
    // wrong camera.
    auto& other = w->CreateObject("Overlay Camera").Add<Camera>();
    auto& named = w->CreateObject("Main Camera").Add<Camera>();
    auto* reg = w->GetSystem<RenderRegistry>();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->MainCamera(), &named);
    // An explicit main flag wins over the name, but only while the camera is enabled; once it is
    // disabled the choice falls back to the named one.
    other.main = true;
    EXPECT_EQ(reg->MainCamera(), &other);
    other.enabled = false;
    EXPECT_EQ(reg->MainCamera(), &named);

    auto& obj = w->CreateObject("Cone");
    // Listed even without a mesh, so the lists hold components, not just things that can be drawn.
    obj.Add<MeshRenderer>();
    EXPECT_EQ(reg->renderers().size(), 1u);
    obj.Destroy();
    w.Frames(1);
    EXPECT_TRUE(reg->renderers().empty()) << "destroyed renderers leave the lists";
}

TEST(Camera, ViewKeepsPlusXOnTheRightAndFieldOfViewScalesTheImage) {
    TestWorld w;
    auto& cam = w->CreateObject("Main Camera").Add<Camera>();
    // Ten units behind the origin and looking along +z, so the origin projects to the middle of
    // the screen.
    cam.transform().localPosition = {0, 0, -10};
    const float W = 1080, H = 1920;
    const glm::vec3 right = cam.WorldToScreenPoint({1, 0, 0}, W, H);
    const glm::vec3 up = cam.WorldToScreenPoint({0, 1, 0}, W, H);
    const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0}, W, H);
    EXPECT_NEAR(centre.x, W / 2, 1e-3f);
    EXPECT_NEAR(centre.y, H / 2, 1e-3f);
    // The third component is the distance in front of the camera in world units, not a 0 to 1
    // depth. Behind the camera it is negative, which callers can test.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(right.x, W / 2);
    EXPECT_GT(up.y, H / 2);
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}, W, H).z, 0) << "behind the camera";

    const float narrowOffset = [&] {
        cam.SetAnimatedFieldOfView(30);
        return cam.WorldToScreenPoint({1, 0, 0}, W, H).x - W / 2;
    }();
    cam.SetAnimatedFieldOfView(60);
    // right was measured before the field of view was changed, so this compares 30 degrees with
    // the camera's initial view.
    EXPECT_GT(narrowOffset, right.x - W / 2) << "a narrower view magnifies";
}
