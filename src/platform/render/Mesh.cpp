/*
 * Builds flat-shaded triangle meshes from simple solids and finishes them with bounds and submesh
 * ranges. The shape methods work out corners in untransformed coordinates, Oriented picks the
 * winding that faces outwards, and Triangle applies the current transform, computes the face
 * normal and stores the result through Vertex. Calls chain on one builder that holds the growing
 * mesh, the transform and the start of the open submesh, so Transform and NextSubmesh affect only
 * what is added after them. Take or Build ends the chain and hands the mesh out.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace lr::platform {

// A mesh without explicit ranges counts as one submesh spanning all indices, so index 0 works
// either way. An index past the end yields a default Submesh instead of reading out of bounds.
Submesh Mesh::GetSubmesh(std::size_t i) const {
    if (submeshes.empty()) return i == 0 ? Submesh{0, static_cast<std::uint32_t>(indices.size())} : Submesh{};
    return i < submeshes.size() ? submeshes[i] : Submesh{};
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Seeded from a real vertex, not from zero; otherwise a mesh lying away from the origin would
    // get a box stretched to reach it.
    boundsMin = boundsMax = positions.front();
    for (const auto& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

MeshBuilder::MeshBuilder(std::string name) {
    mesh.name = std::move(name);
}

// Replaces the previous transform, it does not combine with it. A negative determinant means the
// matrix mirrors: scaling by (-1, 1, 1) gives -1, which Triangle needs to know for its winding.
MeshBuilder& MeshBuilder::Transform(const glm::mat4& m) {
    xf = m;
    mirrored = glm::determinant(glm::mat3(xf)) < 0;
    return *this;
}

MeshBuilder& MeshBuilder::Identity() {
    return Transform(glm::mat4(1.0f));
}

// Closes the range of indices added since the last call. After one box (12 triangles, 36 indices)
// it records {0, 36} and the next range starts at 36. Calling it with nothing added records an
// empty range, so later submesh numbers still move up by one.
MeshBuilder& MeshBuilder::NextSubmesh() {
    const auto end = static_cast<std::uint32_t>(mesh.indices.size());
    mesh.submeshes.push_back({submeshStart, end - submeshStart});
    submeshStart = end;
    return *this;
}

// Expects a position and normal that are already transformed. The three arrays grow together, so
// one index is valid in all of them.
std::uint32_t MeshBuilder::Vertex(const glm::vec3& p, const glm::vec3& n, const Color& c) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.colors.push_back(c);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

MeshBuilder& MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                   const Color& color) {
    const glm::vec3 pa = glm::vec3(xf * glm::vec4(a, 1.0f));
    glm::vec3 pb = glm::vec3(xf * glm::vec4(b, 1.0f));
    glm::vec3 pc = glm::vec3(xf * glm::vec4(c, 1.0f));
    // A mirroring placement turns the winding over; swap so faces keep showing outwards.
    if (mirrored) std::swap(pb, pc);
    // Taken from the transformed corners, so the normal stays perpendicular to the face even under
    // uneven scaling. Its length is twice the triangle's area.
    const glm::vec3 cr = glm::cross(pb - pa, pc - pa);
    const float len = glm::length(cr);
    if (len < 1e-12f) return *this;  // degenerate: nothing to see
    const glm::vec3 n = cr / len;
    // Each triangle gets three vertices of its own; sharing them with neighbours would leave room
    // for only one normal per corner and lose the hard edges.
    mesh.indices.push_back(Vertex(pa, n, color));
    mesh.indices.push_back(Vertex(pb, n, color));
    mesh.indices.push_back(Vertex(pc, n, color));
    return *this;
}

// Corners must run around the outline, since the split is along a to c. The caller's winding is
// kept; nothing here turns the face outwards.
MeshBuilder& MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                               const Color& color) {
    Triangle(a, b, c, color);
    return Triangle(a, c, d, color);
}

namespace {
// Orders a convex face so that it shows towards `outward`.
template <class F>
void Oriented(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& outward,
              F&& emit) {
    // Only the sign matters, so outward may be a rough direction of any length. A zero-area
    // triangle gives 0, passes through unchanged and is dropped later by Triangle.
    if (glm::dot(glm::cross(b - a, c - a), outward) >= 0)
        emit(a, b, c);
    else
        emit(a, c, b);
}
}  // namespace

MeshBuilder& MeshBuilder::TaperedBox(const glm::vec3& center, const glm::vec3& size,
                                     const glm::vec2& topScale, const Color& color) {
    const glm::vec3 h = size * 0.5f;
    // Corner i: bit 0 x, bit 1 y, bit 2 z.
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        const bool top = (i & 2) != 0;
        const float sx = top ? topScale.x : 1.0f, sz = top ? topScale.y : 1.0f;
        // The taper scales x and z of the upper corners only; topScale.y acts on z. Corner 6 (bits
        // 1 and 2) is (-h.x * sx, h.y, h.z * sz) from the centre.
        p[i] = center + glm::vec3((i & 1 ? h.x : -h.x) * sx, top ? h.y : -h.y, (i & 4 ? h.z : -h.z) * sz);
    }
    struct Face {
        int a, b, c, d;
        glm::vec3 out;
    };
    // Corners go around each face's outline, in either direction, because Oriented settles the
    // winding of each half. With topScale (0, 0) the upper corners coincide, the collapsed halves
    // are dropped and a pyramid of 6 triangles remains.
    const Face faces[6] = {
        {0, 2, 6, 4, {-1, 0, 0}}, {1, 5, 7, 3, {1, 0, 0}},  {0, 4, 5, 1, {0, -1, 0}},
        {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 3, 2, {0, 0, -1}}, {4, 6, 7, 5, {0, 0, 1}},
    };
    for (const Face& f : faces) {
        auto emit = [&](const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
            Triangle(x, y, z, color);
        };
        Oriented(p[f.a], p[f.b], p[f.c], f.out, emit);
        Oriented(p[f.a], p[f.c], p[f.d], f.out, emit);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Box(const glm::vec3& center, const glm::vec3& size, const Color& color) {
    return TaperedBox(center, size, {1, 1}, color);
}

MeshBuilder& MeshBuilder::Frustum(const glm::vec3& center, float radiusBottom, float radiusTop, float height,
                                  int segments, const Color& color) {
    // With two segments d0 and d1 would be opposite and their sum zero, leaving nothing to
    // normalize for the outward direction.
    segments = std::max(segments, 3);
    const float y0 = center.y - height * 0.5f, y1 = center.y + height * 0.5f;
    auto emit = [&](const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) { Triangle(x, y, z, color); };
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 b0 = center + d0 * radiusBottom, b1 = center + d1 * radiusBottom;
        const glm::vec3 t0 = center + d0 * radiusTop, t1 = center + d1 * radiusTop;
        const glm::vec3 B0(b0.x, y0, b0.z), B1(b1.x, y0, b1.z), T0(t0.x, y1, t0.z), T1(t1.x, y1, t1.z);
        const glm::vec3 out = glm::normalize(d0 + d1);
        // Each side panel is two triangles. For a cone with radiusTop 0, T0 equals T1, so this one
        // has no area and Triangle drops it; the next one forms the side.
        Oriented(B0, T0, T1, out, emit);
        if (radiusBottom > 0) Oriented(B0, T1, B1, out, emit);
        if (radiusTop > 0) Oriented(glm::vec3(center.x, y1, center.z), T0, T1, {0, 1, 0}, emit);
        if (radiusBottom > 0) Oriented(glm::vec3(center.x, y0, center.z), B0, B1, {0, -1, 0}, emit);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(const glm::vec3& center, float radius, float height, int segments,
                                   const Color& color) {
    return Frustum(center, radius, radius, height, segments, color);
}

// A ramp whose low edge lies at -z and which rises to full height at +z. Corners a to d are the
// base, e and f the upper edge.
MeshBuilder& MeshBuilder::Wedge(const glm::vec3& center, const glm::vec3& size, const Color& color) {
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 a(-h.x, -h.y, -h.z), b(h.x, -h.y, -h.z), c(h.x, -h.y, h.z), d(-h.x, -h.y, h.z);
    const glm::vec3 e(h.x, h.y, h.z), f(-h.x, h.y, h.z);
    auto emit = [&](const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
        Triangle(center + x, center + y, center + z, color);
    };
    Oriented(a, b, c, {0, -1, 0}, emit);
    Oriented(a, c, d, {0, -1, 0}, emit);
    Oriented(d, c, e, {0, 0, 1}, emit);
    Oriented(d, e, f, {0, 0, 1}, emit);
    // Perpendicular to the ramp: with size.y 1 and size.z 2 the surface runs along (0, 1, 2) and
    // this points along (0, 2, -1), whose dot product with it is 0.
    const glm::vec3 slope = glm::normalize(glm::vec3(0, size.z, -size.y));
    Oriented(a, f, e, slope, emit);
    Oriented(a, e, b, slope, emit);
    Oriented(a, d, f, {-1, 0, 0}, emit);
    Oriented(b, e, c, {1, 0, 0}, emit);
    return *this;
}

// A flat fan around the centre, facing +y only; there is no underside.
MeshBuilder& MeshBuilder::Disc(const glm::vec3& center, float radius, int segments, const Color& color) {
    segments = std::max(segments, 3);
    auto emit = [&](const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) { Triangle(x, y, z, color); };
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        Oriented(center, center + radius * glm::vec3(std::cos(a0), 0, std::sin(a0)),
                 center + radius * glm::vec3(std::cos(a1), 0, std::sin(a1)), {0, 1, 0}, emit);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Ring(const glm::vec3& center, float innerRadius, float outerRadius, int segments,
                               const Color& color) {
    segments = std::max(segments, 3);
    auto emit = [&](const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) { Triangle(x, y, z, color); };
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 i0 = center + d0 * innerRadius, i1 = center + d1 * innerRadius;
        const glm::vec3 o0 = center + d0 * outerRadius, o1 = center + d1 * outerRadius;
        Oriented(i0, o0, o1, {0, 1, 0}, emit);
        // With innerRadius 0 both inner points fall on the centre, this half vanishes and the ring
        // becomes a full disc.
        Oriented(i0, o1, i1, {0, 1, 0}, emit);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Gem(const glm::vec3& center, float radius, float height, int facets,
                              const Color& color) {
    facets = std::max(facets, 3);
    const glm::vec3 top = center + glm::vec3(0, height * 0.5f, 0);
    const glm::vec3 bottom = center - glm::vec3(0, height * 0.5f, 0);
    // The widest part sits above the middle: for height 2 the tips are at +1 and -1 and the girdle
    // at +0.3, giving a short crown and a long lower point.
    const glm::vec3 girdle = center + glm::vec3(0, height * 0.15f, 0);
    auto emit = [&](const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) { Triangle(x, y, z, color); };
    for (int i = 0; i < facets; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(facets);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(facets);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 g0 = girdle + d0 * radius, g1 = girdle + d1 * radius;
        const glm::vec3 out = glm::normalize(d0 + d1);
        Oriented(top, g0, g1, out + glm::vec3(0, 0.5f, 0), emit);
        Oriented(bottom, g0, g1, out - glm::vec3(0, 0.5f, 0), emit);
    }
    return *this;
}

// Copies triangles through Triangle, so the current transform applies and normals are recomputed
// flat. The other mesh's own normals and submesh ranges are not carried over; everything lands in
// the open submesh. Its indices must be valid for its positions.
MeshBuilder& MeshBuilder::Append(const Mesh& other) {
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const auto ia = other.indices[i], ib = other.indices[i + 1], ic = other.indices[i + 2];
        // The first corner's colour is used for the whole triangle.
        const Color c = ia < other.colors.size() ? other.colors[ia] : Color(1.0f);
        Triangle(other.positions[ia], other.positions[ib], other.positions[ic], c);
    }
    return *this;
}

Mesh MeshBuilder::Take() {
    // Once any range exists, triangles added after the last NextSubmesh need one too, or no
    // submesh would cover them. Without ranges the list stays empty and GetSubmesh treats the mesh
    // as a whole.
    if (!mesh.submeshes.empty() && submeshStart < mesh.indices.size()) NextSubmesh();
    mesh.RecalculateBounds();
    Mesh out = std::move(mesh);
    // Leaves the builder empty for another mesh, with submeshStart back at 0 to match. The name
    // left with the mesh just taken, while the transform stays in force.
    mesh = Mesh{};
    submeshStart = 0;
    return out;
}

MeshHandle MeshBuilder::Build() {
    return std::make_shared<const Mesh>(Take());
}

}  // namespace lr::platform
