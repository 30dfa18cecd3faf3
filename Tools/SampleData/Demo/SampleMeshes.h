#pragma once
// Small mesh generators for the sample data (the content compiler's mesh
// generators, Tools/ContentCompiler/ContentGenerators.h, call them).
#include <string>

class Mesh;

namespace SampleDemo
{
// Unit shapes centred on the origin, with normals, one uv set and bounds.
Mesh* MakeCubeMesh(const char* name);
Mesh* MakeSphereMesh(const char* name, int rings, int segments);
Mesh* MakePlaneMesh(const char* name, int cells, float size);
Mesh* MakeCylinderMesh(const char* name, int segments);
// A slope 2 wide rising from (y 0, z 0) to (y 1.5, z 2), and a wall 1 high
// at z = -1.5 facing it: four triangles for a mesh collider.
Mesh* MakeRampMesh(const char* name);
// The lights' volumes, scaled by a light's range: a sphere whose faces all
// lie outside the unit sphere, and the spot pyramid (apex at the origin,
// base from (-1, -1, 1) to (1, 1, 1)).
Mesh* MakeLightVolumeSphereMesh(const char* name, int rings, int segments);
Mesh* MakeLightVolumePyramidMesh(const char* name);

inline constexpr const char* kMeshFile = "meshes.assets";
} // namespace SampleDemo
