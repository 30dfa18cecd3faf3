#pragma once
// Where a new particle starts and which way it leaves: spheres,
// hemispheres, cones, a box, circles, a line, or a mesh's vertices, edges
// or triangles. Mesh shapes emit from the module's own flat copy of the
// mesh, rebuilt when the mesh reports a change, so the worker never reads
// the mesh itself.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleStorage.h"

#include <cstdint>

class Mesh;
class ParticleSystem;

struct ParticleMeshVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

struct ParticleMeshTriangle
{
    float area;
    std::uint16_t indices[3];
};

class ShapeModule : public ParticleSystemModule
{
public:
    enum Type
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemisphere = 2,
        kHemisphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
        kConeShell = 7,
        kConeVolume = 8,
        kConeVolumeShell = 9,
        kCircle = 10,
        kCircleEdge = 11,
        kSingleSidedEdge = 12,
    };

    ShapeModule();
    ~ShapeModule() override;
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

    static const char* GetTypeString() { return "ShapeModule"; }
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void Validate();

    void SetupMesh(ParticleSystem& system, const ParticleSystemSettings& settings);
    void BuildMeshData();
    // The mesh is going away (it drops its user list itself): nothing is
    // emitted from the records any more.
    void OnMeshDeleted()
    {
        m_CachedMesh = nullptr;
        m_LinkedMesh = nullptr;
    }
    void ResetSeed(const ParticleSystemSettings& settings);
    void Unlink();

    void Start(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& storage,
               const Matrix4x4f& emitMatrix, int first, float cycleTime);
    static void PlaceParticle(const Matrix4x4f& emitMatrix, const Vector3f& emitterScale, ParticleStorage& storage,
                              int index, const Vector3f& offset, Vector3f direction, Rand& random,
                              bool randomDirection);
    void GetClosedFormBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, float minSpeed, float maxSpeed) const;

    int GetMeshVertexCount() const { return int(m_Vertices.size()); }
    int GetMeshTriangleCount() const { return int(m_Triangles.size()); }
    float GetMeshTotalArea() const { return m_TotalArea; }
    const Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Rand& GetRandom() { return m_Random; }

    std::int32_t type = kCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    float arc = 360.0f;
    std::int32_t placementMode = 0;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;

private:
    void StartFromMesh(const Matrix4x4f& emitMatrix, const Vector3f& emitterScale, ParticleStorage& storage, int first);

    Mesh* m_CachedMesh = nullptr;
    // The mesh whose user list holds the owner; kept apart from the cached
    // mesh, which a deletion clears before the list is dropped.
    Mesh* m_LinkedMesh = nullptr;
    ParticleSystem* m_Owner = nullptr;
    dynamic_array<ParticleMeshVertex> m_Vertices;
    dynamic_array<ParticleMeshTriangle> m_Triangles;
    float m_TotalArea = 0.0f;
    // The first submesh's box, copied with the records: the bounds are taken
    // on the worker, which never reads the mesh.
    AABB m_MeshBounds = AABB::zero;
    Rand m_Random{0};
};
