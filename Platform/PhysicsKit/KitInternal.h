// Shared between the kit's sources; not part of its interface.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace physx
{
void KitError(PxPhysics& physics, PxErrorCode::Enum code, const char* message);
bool GeometryIsValid(const PxGeometry& g);
void StoreShapeGeometry(PxGeometryHolder& holder, const PxGeometry& g);
void MarkQueriesDirty(PxScene& scene);
float SceneWakeCounterReset(const PxScene& scene);

// One contact of a manifold: normal from shape A towards shape B, separation
// negative when the shapes overlap.
struct KitContact
{
    PxVec3 position;
    PxVec3 normal;
    float separation;
};

// The box around both; whether a ray (inverse direction inv) meets a box within maxDist.
PxBounds3 MergeBounds(const PxBounds3& a, const PxBounds3& b);
bool RayBounds(const PxVec3& origin, const PxVec3& inv, const PxBounds3& b, float maxDist);

// Contacts of two shapes closer than margin; at most 8. Returns the count.
int CollideShapes(const PxGeometryHolder& a, const PxTransform& poseA, const PxGeometryHolder& b,
                  const PxTransform& poseB, float margin, KitContact* out);
} // namespace physx

namespace physx
{
// Builders and internals of the kit's meshes.
struct KitMeshAccess
{
    static PxConvexMesh* NewConvex() { return new PxConvexMesh(); }
    static PxTriangleMesh* NewTriangleMesh() { return new PxTriangleMesh(); }
    static std::vector<PxVec3>& Vertices(PxConvexMesh& m) { return m.m_Vertices; }
    static std::vector<PxHullPolygon>& Polygons(PxConvexMesh& m) { return m.m_Polygons; }
    static std::vector<uint8_t>& Indices(PxConvexMesh& m) { return m.m_Indices; }
    static const std::vector<std::pair<PxU16, PxU16>>& Edges(const PxConvexMesh& m) { return m.m_Edges; }
    static void FinishConvex(PxConvexMesh& m);
    static void FinishTriangleMesh(PxTriangleMesh& m, std::vector<PxVec3>&& vertices, std::vector<PxU32>&& triangles,
                                   uint8_t flags);
};

// Volume, centre and diagonal inertia per unit mass of a scaled hull, in the shape's space.
void ConvexMassProperties(const PxConvexMesh& mesh, const PxVec3& scale, float& volume, PxVec3& centre,
                          PxVec3& inertiaPerMass);

// Ray tests of the mesh geometries (origin outside a hull; triangles hit from the front).
bool RaycastConvex(const PxVec3& origin, const PxVec3& unitDir, const PxConvexMeshGeometry& g, const PxTransform& pose,
                   float maxDist, float& t, PxVec3& normal);
bool RaycastTriangleMesh(const PxVec3& origin, const PxVec3& unitDir, const PxTriangleMeshGeometry& g,
                         const PxTransform& pose, float maxDist, float& t, PxVec3& normal, PxU32& face);
PxBounds3 MeshWorldBounds(const PxGeometryHolder& g, const PxTransform& pose);

// Hull of points: vertices and faces (index loops, counter-clockwise seen from outside). False when the
// points span no volume. At most vertexLimit vertices.
bool ComputeHull(const std::vector<PxVec3>& points, int vertexLimit, std::vector<PxVec3>& vertices,
                 std::vector<std::vector<int>>& faces);
} // namespace physx
