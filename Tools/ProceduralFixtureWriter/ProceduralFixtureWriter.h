#pragma once
// Makes packages, procedural materials and their textures in memory from the
// kit layer's graphs, and writes them into serialized files with the
// engine's own writer, so fixtures and seeds are the project's own.
#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;
class ProceduralArchive;
class ProceduralMaterial;
class ProceduralTexture;

struct ProceduralFixtureOptions
{
    int loadingBehavior = 1;
    uint32_t flags = 0;
    // The textures' stored Format (1 raw RGBA32).
    int format = 1;
    int mipmaps = 0;
    // Baked RGBA32 pixels of this size in every texture (0: none).
    int bakedSize = 0;
    // A clamped enumeration input "mode" (items 1 and 4) besides the graph's.
    bool withEnumeration = false;
};

// One graph "wood": "$outputsize" (2 integers, 8 x 8), "$randomseed",
// "grain" (a float clamped to [0, 1]) and "$time", outputs 1 (kind 1) and
// 2 (kind 2).
ProceduralKit::Package SampleProceduralPackage();

// A package asset holding the package's assembly, woken.
ProceduralArchive* CreateProceduralArchive(const ProceduralKit::Package& package, const char* name);
// A material of one graph of the archive's package, not woken: its inputs
// from the graph's (UIDs, kit types, defaults), one texture per output
// (also not woken), the prototype name the graph's.
ProceduralMaterial* CreateProceduralMaterial(ProceduralArchive& archive, const ProceduralKit::Graph& graph,
                                             const ProceduralFixtureOptions& options, const char* name);
// The material's textures.
std::vector<ProceduralTexture*> ProceduralMaterialTextures(ProceduralMaterial& material);
// The objects written into one serialized file, local IDs from 1 in order.
bool WriteProceduralFixture(const std::vector<Object*>& objects, dynamic_array<uint8_t>& out);
