// Meshes come from data files: plain, compressed, in the other byte order
// and in older layouts. Any bytes read, wake (upload on the null device) and
// answer for their buffers, bounds, bone bounds and skin without a crash
// and with memory bounded by the input.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// Feeds arbitrary bytes to the mesh readers and then uses whatever mesh results. The first input
// byte picks one of four ways to read and the rest is the serialized mesh, which is woken, asked
// for its buffers, draw ranges, bounds and skin, and, if still readable, written and read once
// more. LLVMFuzzerInitialize must run first: it installs the null device, registers the mesh type
// and fills the two static type trees that the converting reads and the byte-swapped seed depend
// on. Seeds come from real meshes sent through the same write path, each with its mode byte put in
// front.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The values are the first byte of an input, so renumbering them changes what stored inputs mean.
// The target takes that byte modulo 4: a byte of 6 reads as kModeConvertingRead.
enum Mode : uint8_t
{
    kModeRead = 0,
    kModeSwappedRead = 1,
    kModeConvertingRead = 2,
    kModeOldConvertingRead = 3,
};

// The per-channel arrays of version-5 data.
struct OldMesh
{
    std::string m_Name = "Old";
    std::vector<SubMesh> m_SubMeshes{SubMesh()};
    // Raw bytes, two per index with the low byte first: 0,0 1,0 2,0 is the triangle 0, 1, 2 over
    // the three vertices below.
    std::vector<uint8_t> m_IndexBuffer{0, 0, 1, 0, 2, 0};
    std::vector<Vector3f> m_Vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Vector2f> m_UV{{0, 0}, {1, 0}, {0, 1}};
    std::vector<Vector3f> m_Normals{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    std::vector<ColorRGBA32> m_Colors{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is recorded while the tree is described, which is how a converting read can
        // tell this layout from the current one.
        transfer.SetVersion(5);
        // The order of these lines is the byte layout. Describing the tree and writing the seed
        // both run this function, so the two agree as long as the fields are changed only here.
        TRANSFER(m_Name);
        TRANSFER(m_SubMeshes);
        TRANSFER(m_IndexBuffer);
        TRANSFER(m_Vertices);
        TRANSFER(m_UV);
        TRANSFER(m_Normals);
        TRANSFER(m_Colors);
    }
};

TypeTree& CurrentTree()
{
    // Filled once in LLVMFuzzerInitialize and shared from then on by the converting reads and the
    // swapped seed.
    static TypeTree tree;
    return tree;
}

TypeTree& OldTree()
{
    static TypeTree tree;
    return tree;
}

Mesh* NewMesh()
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    // Stopping here lets callers use the result without a null check; they own the mesh and must
    // hand it to DestroyOneObject.
    if (mesh == nullptr)
        std::abort();
    return mesh;
}

// A lit, coloured, skinned mesh with a strip and a quad submesh and a blend shape.
Mesh* MakeSeedMesh(int compression)
{
    Mesh* mesh = NewMesh();
    mesh->SetName("Seed");
    const Vector3f positions[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 1}, {2, 1, 1}};
    mesh->SetVertices(positions, 6);
    const Vector3f normals[6] = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0.6f, 0, 0.8f}};
    mesh->SetNormals(normals, 6);
    const float uv[12] = {0, 0, 1, 0, 1, 1, 0, 1, 2, 0, 2, 1};
    mesh->SetUv(0, uv, 2, 6);
    const ColorRGBA32 colors[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                   {9, 9, 9, 9},     {1, 2, 3, 4},     {200, 100, 50, 25}};
    mesh->SetColors32(colors, 6);
    // The submeshes have to exist before SetIndices fills numbers 0, 1 and 2 below.
    mesh->SetSubMeshCount(3, false);
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    // As a strip this gives (1,4,2), (4,2,5) and (2,5,5); the repeated 5 makes the last triangle
    // degenerate.
    const uint16_t strip[5] = {1, 4, 2, 5, 5};
    const uint16_t quad[4] = {1, 4, 5, 2};
    mesh->SetIndices(triangles, 6, 0, 0, Mesh::kIndices16Bit);
    mesh->SetIndices(strip, 5, 1, 1, Mesh::kIndices16Bit);
    mesh->SetIndices(quad, 4, 2, 2, Mesh::kIndices16Bit);
    BoneInfluence weights[6];
    for (int v = 0; v < 6; ++v)
    {
        // The two weights sum to 1 for each vertex: vertex 3 gets 0.75 and 0.25, vertex 4 gets 0
        // and 1.
        weights[v].weight[0] = 0.25f * float(v % 4);
        weights[v].weight[1] = 1.0f - weights[v].weight[0];
        weights[v].boneIndex[1] = 1;
    }
    mesh->SetBoneWeights(weights, 6);
    // Two poses, because the weights above refer to bone 1.
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetTranslate(Vector3f(1, 2, 3));
    mesh->SetBindPoses(poses, 2);
    BlendShapeData& shapes = mesh->GetBlendShapeDataForWrite();
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 0, 1);
    delta.index = 2;
    shapes.vertices.push_back(delta);
    // The blend shape arrays refer to each other by position and count: one delta, one shape
    // covering it, one channel of one frame and one full weight. Adding a frame means extending
    // them together.
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    MeshBlendShapeChannel channel;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    mesh->RecalculateBounds();
    mesh->SetMeshCompression(compression);
    return mesh;
}

Bytes WriteMesh(Mesh& mesh)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    mesh.VirtualTransfer(transfer);
    // The writer is cached, so the bytes are complete only after this call.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The reader type decides the byte order; the range from 0 to bytes.size() tells the reader where
// the input ends.
template <class Reader> void Read(Mesh& mesh, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    mesh.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

// Here the tree states how the bytes are laid out, so the same mesh transfer can read current data
// through CurrentTree and version-5 data through OldTree. SetupRead has to be given the tree
// before the transfer starts.
void ReadConverting(Mesh& mesh, Bytes& bytes, TypeTree& tree)
{
    MemoryCacheReader source(bytes);
    TypeCheckedReadTransfer transfer(0);
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    mesh.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

void AddSeed(OrvexFuzzCorpus* corpus, Mode mode, const Bytes& bytes)
{
    std::vector<uint8_t> seed(bytes.size() + 1);
    seed[0] = mode;
    // An empty array may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(seed.data() + 1, bytes.data(), bytes.size());
    OrvexFuzzAddSeed(corpus, seed);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Static because SetGfxDevice is handed its address and the device is used long after this
    // function returns.
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    BringUpObjectModel({ClassOf<Mesh>()});
    RegisterBasicTypeConverters();
    Mesh* mesh = NewMesh();
    // The current layout is described by running the transfer of a live mesh, which can go once
    // the tree is filled.
    TypeTreeTransfer describe(CurrentTree(), 0, mesh, sizeof(Mesh));
    mesh->VirtualTransfer(describe);
    DestroyOneObject(mesh);
    OldMesh old;
    TypeTreeTransfer describeOld(OldTree(), 0);
    describeOld.Transfer(old, "Base");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int compression = 0; compression <= 3; ++compression)
    {
        Mesh* mesh = MakeSeedMesh(compression);
        const Bytes bytes = WriteMesh(*mesh);
        AddSeed(corpus, kModeRead, bytes);
        AddSeed(corpus, kModeConvertingRead, bytes);
        if (compression == 0)
        {
            // What a big-endian writer leaves: the values swapped by the
            // type tree, the index and vertex bytes in that order already.
            mesh->SwapIndexBytes();
            // Both swaps change the mesh in place, so they come after the plain bytes were written
            // and just before the mesh is destroyed.
            mesh->GetSharedMeshDataForWrite().vertexData.SwapEndianess();
            Bytes swapped = WriteMesh(*mesh);
            // A false result means the values could not be swapped through the tree, and the seed
            // is left out.
            if (SwapStreamDataBytes(CurrentTree(), swapped.data(), swapped.size()))
                AddSeed(corpus, kModeSwappedRead, swapped);
        }
        DestroyOneObject(mesh);
    }
    OldMesh old;
    Bytes oldBytes;
    MemoryCacheWriter sink(oldBytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    write.Transfer(old, "Base");
    write.GetCachedWriter().CompleteWriting();
    AddSeed(corpus, kModeOldConvertingRead, oldBytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Mesh* mesh = NewMesh();
    Bytes bytes;
    bytes.assign(data + 1, data + size);
    // Modulo 4 leaves no byte without a mode; the only remainder that reaches default is 3,
    // kModeOldConvertingRead.
    switch (data[0] % 4)
    {
    case kModeRead:
        Read<StreamReadTransfer>(*mesh, bytes);
        break;
    case kModeSwappedRead:
        Read<SwappedStreamReadTransfer>(*mesh, bytes);
        break;
    case kModeConvertingRead:
        ReadConverting(*mesh, bytes, CurrentTree());
        break;
    default:
        ReadConverting(*mesh, bytes, OldTree());
        break;
    }
    // Waking and all queries below run whatever the read left behind, so they have to cope with a
    // mesh filled from truncated or senseless data.
    mesh->WakeAfterLoadThreaded();
    mesh->WakeAfterLoad(AwakeFromLoadMode(0));
    MeshBuffers buffers;
    mesh->GetMeshBuffers(buffers, kShaderChannelsAll);
    for (size_t i = 0; i < mesh->GetSubMeshCount(); ++i)
    {
        mesh->GetSubMeshDrawRange(i, false);
        mesh->GetSubMeshDrawRange(i, true);
        mesh->RecalculateSubmeshBounds(i);
    }
    mesh->RecalculateBounds();
    mesh->GetPrimitiveCount();
    mesh->GetCachedBonesBounds();
    size_t count = 0;
    for (int bones : {1, 2, 4})
    {
        mesh->GetSkin(bones, count);
        mesh->GetSkinBuffer(bones);
    }
    if (mesh->IsReadable())
    {
        // What is read writes again, compressed too.
        mesh->SetMeshCompression(2);
        // WriteMesh writes in native order whatever mode the input used, so the plain reader fits.
        // The copy is not compared; the rewritten bytes only have to read without a crash.
        Bytes again = WriteMesh(*mesh);
        Mesh* copy = NewMesh();
        Read<StreamReadTransfer>(*copy, again);
        DestroyOneObject(copy);
    }
    DestroyOneObject(mesh);
    return 0;
}
