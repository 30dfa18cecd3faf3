#pragma once
// Small mesh generators for the sample data, and the default resources
// file with the engine's built-in meshes at their fixed local IDs.
#include <string>

class Mesh;

namespace SampleDemo
{
// Unit shapes centred on the origin, with normals, one uv set and bounds.
Mesh* MakeCubeMesh(const char* name);
Mesh* MakeSphereMesh(const char* name, int rings, int segments);
Mesh* MakePlaneMesh(const char* name, int cells, float size);
Mesh* MakeCylinderMesh(const char* name, int segments);

inline constexpr const char* kMeshFile = "meshes.assets";
inline constexpr const char* kDefaultResourcesFile = "orvex default resources";

// Writes the default resources file into folder; the meshes made for it are
// destroyed again.
bool WriteDefaultResources(const std::string& folder, std::string* error);
} // namespace SampleDemo
