#pragma once
// The lossy stored form of a mesh's geometry: bit-packed positions, UVs,
// normals and tangents (x and y with the sign of z), colours, bone weights in
// 31sts with their bone indices, and the 16-bit indices.
#include "Runtime/ObjectModel/Maths/PackedBitVector.h"

#include <cstdint>
#include <vector>

class Mesh;

// Bit sizes by compression level 1 low, 2 medium, 3 high.
struct MeshCompressionBits
{
    int positions, normals, uvs, colors;
};
MeshCompressionBits GetMeshCompressionBits(int level);

class CompressedMesh
{
public:
    void Compress(Mesh& mesh, int level);
    // Fills the mesh; false (and the mesh untouched) when the data does not
    // hang together.
    bool Decompress(Mesh& mesh) const;
    // The packed vectors agree with each other; counts a corrupt file
    // could blow up are refused as well.
    bool IsValid() const;
    bool IsEmpty() const { return m_Vertices.GetNumItems() == 0 && m_Triangles.GetNumItems() == 0; }

    static const char* GetTypeString() { return "CompressedMesh"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;

private:
    // IsValid, keeping the unpacked indices it checked.
    bool CheckAndUnpack(std::vector<uint32_t>& indices) const;
    // UV channel dimensions (0 = absent) from m_UVInfo, or from the rule for
    // data written before it; n is the vertex count.
    void GetUVDimensions(uint32_t n, int dimensions[4]) const;
};
