#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace lr::platform {

// A range of a mesh's indices drawn with one material slot.
struct Submesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Triangles with a position, a normal and a colour per vertex. Meshes are immutable once built
// and shared between every renderer that shows them (std::shared_ptr<const Mesh>), so a
// thousand coins upload one vertex buffer.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    // Empty: the whole index list is one submesh (material slot 0).
    std::vector<Submesh> submeshes;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    std::size_t SubmeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
    Submesh GetSubmesh(std::size_t i) const;
    void RecalculateBounds();
};

using MeshHandle = std::shared_ptr<const Mesh>;

// Builds flat-shaded low-poly meshes: every face gets its own vertices so its normal is the
// face's own, which is the look of the whole game. Each shape call appends to the mesh under
// construction; `transform` places shapes relative to the mesh origin.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name = {});

    // Placement applied to the following shapes (resets with Identity()).
    MeshBuilder& Transform(const glm::mat4& m);
    MeshBuilder& Identity();
    // Starts a new material slot; the shapes that follow belong to it.
    MeshBuilder& NextSubmesh();

    // a, b, c clockwise as seen from the side the face shows (the outward side).
    MeshBuilder& Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Color& color);
    MeshBuilder& Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                      const Color& color);
    // Axis-aligned box around `center`.
    MeshBuilder& Box(const glm::vec3& center, const glm::vec3& size, const Color& color);
    // Box whose top face is narrower (a car cabin, a cone base): topScale multiplies the top's x and z.
    MeshBuilder& TaperedBox(const glm::vec3& center, const glm::vec3& size, const glm::vec2& topScale,
                            const Color& color);
    // Upright cylinder (along y) around `center`, capped both ends.
    MeshBuilder& Cylinder(const glm::vec3& center, float radius, float height, int segments,
                          const Color& color);
    // Upright cone/frustum: radiusTop 0 gives a point.
    MeshBuilder& Frustum(const glm::vec3& center, float radiusBottom, float radiusTop, float height,
                         int segments, const Color& color);
    // A ramp: full height at +z, zero at -z (size x, y, z around center).
    MeshBuilder& Wedge(const glm::vec3& center, const glm::vec3& size, const Color& color);
    // Flat disc facing +y (a coin face after rotation, a marker on the road).
    MeshBuilder& Disc(const glm::vec3& center, float radius, int segments, const Color& color);
    // Ring on the ground facing +y.
    MeshBuilder& Ring(const glm::vec3& center, float innerRadius, float outerRadius, int segments,
                      const Color& color);
    // Octahedron-like gem with `facets` sides around y.
    MeshBuilder& Gem(const glm::vec3& center, float radius, float height, int facets, const Color& color);
    // Appends another mesh's triangles (placed by the current transform), re-flattening normals.
    MeshBuilder& Append(const Mesh& other);

    bool empty() const { return mesh.indices.empty(); }
    Mesh Take();
    MeshHandle Build();

private:
    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const Color& c);

    Mesh mesh;
    glm::mat4 xf{1.0f};
    bool mirrored = false;  // xf turns the winding over; asked once per placement, not per face
    std::uint32_t submeshStart = 0;
};

}  // namespace lr::platform
