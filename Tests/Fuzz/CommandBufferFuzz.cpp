// Command buffers are built by scripts, so their records are outside input
// to the replay. Damaged draw records, with and without property blocks,
// and every other command replay on the null device without reading past
// the stream or crashing.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <vector>

namespace
{
// Replays raw bytes as a command stream against one live material, mesh and render target.
// LLVMFuzzerInitialize creates these and stores them in the World that TheWorld returns, so it has
// to run before OrvexFuzzSeeds, which reads their instance IDs. Seeds are recorded through the
// buffer's own Add calls, while LLVMFuzzerTestOneInput puts its bytes in with AppendRaw and so
// bypasses those calls. Console output is swallowed by this handler.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

constexpr char kShaderText[] = R"(Shader "Fuzz/Color" {
Properties {
 _Color ("Color", Color) = (1,0,0,1)
}
SubShader {
 Pass {
  Cull Off
 }
}
Fallback Off
})";

// The pointers stay null until LLVMFuzzerInitialize fills them.
struct World
{
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    RenderTexture* target = nullptr;
};

World& TheWorld()
{
    static World world;
    return world;
}

// Consumes the caller's buffer: the bytes are copied out before Release because the stream is a
// reference obtained from the buffer.
std::vector<uint8_t> StreamOf(RenderingCommandBuffer* buffer)
{
    const dynamic_array<uint8_t>& stream = buffer->GetStream();
    std::vector<uint8_t> bytes(stream.begin(), stream.end());
    buffer->Release();
    return bytes;
}

// Mixes _Color, which the shader text declares, with three names it does not, so a replayed block
// carries both kinds.
ShaderPropertyBlock SeedBlock()
{
    ShaderPropertyBlock block;
    const float green[4] = {0, 1, 0, 1};
    block.AddPropertyVector(FastPropertyName("_Color").index, green);
    block.AppendPropertyFloat(FastPropertyName("_Missing").index, 0.5f);
    float matrix[16] = {};
    // Indices 0, 5, 10 and 15 are the diagonal, which makes this an identity matrix.
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
    block.AddProperty(FastPropertyName("_Matrix").index, reinterpret_cast<const uint32_t*>(matrix), 4, 4, 1);
    block.AppendPropertyTexture(FastPropertyName("_MainTex").index, 2, 0);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Static because SetGfxDevice is given its address and replays happen after this function has
    // returned.
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>(),
                        ClassOf<TextAsset>(), ClassOf<Shader>(), ClassOf<Material>(), ClassOf<Mesh>()});
    if (!FastPropertyNamesExist())
        InitializeFastPropertyNames(nullptr);
    CreateShaderPassContext();
    CreateTempRenderTexturePool();
    World& world = TheWorld();
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    shader->Reset();
    // The minus one leaves out the literal's terminating NUL.
    shader->SetScriptText(kShaderText, sizeof(kShaderText) - 1);
    world.material = Material::CreateMaterial(shader, 61);
    world.mesh = Mesh::CreateMeshFromCode();
    world.target =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    world.target->Reset();
    world.target->WakeAfterLoad(kAwakeMadeInCode);
    world.target->SetWidth(8);
    world.target->SetHeight(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* buffer = new RenderingCommandBuffer("fuzz");
    buffer->AppendRaw(data, size);
    buffer->Execute(*GetShaderPassContext());
    // An input can request a temporary target and end without releasing it, so leftovers are given
    // back before the buffer goes.
    buffer->ReleaseTemporaries();
    buffer->Release();
    // Replayed commands can change the active target; clearing it keeps one input from affecting
    // the next.
    RenderTexture::SetActive(nullptr);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const World& world = TheWorld();
    Matrix4x4f identity;
    identity.SetIdentity();
    const ShaderPropertyBlock block = SeedBlock();
    const int material = world.material->GetInstanceID();
    // Two passes give two seeds with the same three draws, first without properties and then with
    // the block.
    for (const ShaderPropertyBlock* properties : {static_cast<const ShaderPropertyBlock*>(nullptr), &block})
    {
        auto* draws = new RenderingCommandBuffer("draws");
        draws->AddDrawMesh(identity, world.mesh->GetInstanceID(), material, 0, -1, properties);
        draws->AddDrawProcedural(identity, material, 0, 0, 3, 1, properties);
        draws->AddDrawMesh(identity, world.mesh->GetInstanceID(), material, 0, 0, properties);
        OrvexFuzzAddSeed(corpus, StreamOf(draws));
    }
    auto* mixed = new RenderingCommandBuffer("mixed");
    // One identifier names its target by instance ID and the other by property name, so the seed
    // holds both forms.
    RenderTargetIdentifier target;
    target.instanceID = world.target->GetInstanceID();
    RenderTargetIdentifier temporary;
    temporary.nameID = FastPropertyName("_FuzzTemp").index;
    // The temporary is requested before it is bound, and released after rendering has moved to the
    // other target.
    mixed->AddGetTemporaryRT(temporary.nameID, 8, 8, 0, 0, 0, 0, 1);
    mixed->AddSetRenderTarget(temporary);
    const float color[4] = {0, 0, 1, 1};
    mixed->AddClearRenderTarget(3, color, 1.0f, 0);
    mixed->AddDrawProcedural(identity, material, -1, 0, 6, 2, &block);
    mixed->AddSetRenderTarget(target);
    mixed->AddSetGlobalVector(FastPropertyName("_FuzzVector").index, color);
    mixed->AddSetGlobalTexture(FastPropertyName("_FuzzTexture").index, target);
    mixed->AddReleaseTemporaryRT(temporary.nameID);
    OrvexFuzzAddSeed(corpus, StreamOf(mixed));
}
