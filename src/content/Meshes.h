#pragma once

#include <cstdint>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lr::content {

// The game's procedural low-poly meshes. Each is built once per process and shared (meshes are
// immutable). Where a mesh has a paint slot (cars), submesh 0 carries white vertex colours so
// that the material colour is the paint, and the other submeshes keep their own colours.
namespace meshes {

constexpr float kSegmentLength = 100.0f;

// A 100-unit stretch of road centred on its origin (z from -50 to +50): asphalt, lane dashes,
// edge lines, kerbs, verges, and concrete walls on both sides when `walls`. `variant` picks
// one of a few roadside sceneries (trees, rocks, poles, billboards) so the strip does not repeat.
platform::MeshHandle RoadSegment(bool walls, int variant);
constexpr int kSceneryVariants = 4;
// The ground far to the sides, under everything (a wide flat field).
platform::MeshHandle Ground();

// Car bodies: submesh 0 is the paint, submesh 1 glass, lights, wheels and trim. `style` picks
// the silhouette: 0 hatchback, 1 saloon, 2 sports, 3 pick-up, 4 van, 5 muscle, 6 beetle,
// 7 roadster, 8 supercar, 9 truck; other values wrap.
platform::MeshHandle Car(int style);
constexpr int kCarStyles = 10;
// Traffic draws from the everyday bodies only: the showroom's dearest stay the player's.
constexpr int kTrafficStyles = 6;

platform::MeshHandle Cone();
// Standing on its edge, facing z; spins around y.
platform::MeshHandle Coin();
platform::MeshHandle Gem();
// A pad of chevrons pointing +z (glows through an emissive material).
platform::MeshHandle BoostPad();
// Body without the rotors; MainRotor turns around y, TailRotor around x.
platform::MeshHandle HeliBody();
platform::MeshHandle MainRotor();
platform::MeshHandle TailRotor();
// Points along +z.
platform::MeshHandle Rocket();
// A target ring on the road, facing up.
platform::MeshHandle LaneMarker();
// A small chunk of wreckage.
platform::MeshHandle Debris();

}  // namespace meshes

// Materials of the look. Each call makes a new handle: a template shares one among its
// renderers, and a renderer that needs its own tint takes MeshRenderer::MaterialInstance.
namespace materials {
platform::MaterialHandle Plain();       // white: vertex colours as they are
platform::MaterialHandle Paint();       // default car paint
platform::MaterialHandle Glow();        // boosts: lit colour plus a cyan glow
platform::MaterialHandle MarkerGlow();  // red lane markers
platform::MaterialHandle Hidden();      // a dark silhouette for cars not yet unlocked
}  // namespace materials

}  // namespace lr::content
