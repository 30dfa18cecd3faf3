#pragma once
// Mesh particles built on the CPU: per draw, the meshes in use with their
// channel accessors and the vertex layout the pass needs; per particle, a
// copy of the chosen mesh scaled, turned and moved to the particle, its
// colour modulated and its texture coordinates mapped to the sheet frame.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstdint>
#include <vector>

class Mesh;

// The address of vertex 0's value and the byte step to the next; a
// constant accessor has stride 0.
struct MeshChannelAccessor
{
    const std::uint8_t* data = nullptr;
    std::uint32_t stride = 0;
};

struct MeshParticleSource
{
    MeshChannelAccessor position, normal, tangent, color;
    MeshChannelAccessor uv[4];
    // Components of each set as used for this draw (0: not used).
    int uvDimensions[4] = {0, 0, 0, 0};
    std::uint32_t vertexCount = 0;
    const std::vector<std::uint16_t>* indices = nullptr;
};

// Channels written per vertex, in order: position, normal (when normal),
// colour, texture coordinate sets 0..sets-1 of dimensions[i] floats,
// tangent (when tangent).
struct MeshParticleLayout
{
    bool normal = false;
    bool tangent = false;
    int sets = 0;
    int dimensions[4] = {2, 2, 2, 2};
    int stride = 0;
};

// The accessors of one mesh for a pass asking for passChannels.
MeshParticleSource MakeMeshParticleSource(const Mesh& mesh, const std::vector<std::uint16_t>& triangles,
                                          std::uint32_t passChannels);
MeshParticleLayout ComputeMeshParticleLayout(const MeshParticleSource* sources, int count, std::uint32_t passChannels);
// The mesh of count a particle draws, from its seed.
int PickParticleMesh(std::uint32_t randomSeed, int count);

// One particle's appearance.
struct MeshParticleValues
{
    Vector3f position;
    Vector3f rotationAxis;
    float rotation;
    float size;
    ColorRGBA32 color;
    // Sheet position 0..1, or negative without the texture-sheet module.
    float frame = -1.0f;
    int tilesX = 1;
    int tilesY = 1;
};

// Writes the mesh's vertices for the particle at out (layout.stride bytes
// each) and its triangles, offset by baseVertex, at indices.
void WriteMeshParticle(const MeshParticleSource& source, const MeshParticleLayout& layout,
                       const MeshParticleValues& particle, std::uint8_t* out, std::uint16_t* indices,
                       std::uint32_t baseVertex);
