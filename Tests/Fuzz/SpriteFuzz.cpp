// Sprites come from data files: plain, in the other byte order and through
// the converting read (in both orders). Any bytes read, wake (their texture uploaded on the
// null device) and answer for their UVs, bounds and geometry without a
// crash and with memory bounded by the input; geometry that is kept only
// indexes vertices that exist.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The texture the seeds' sprites lie in; it lives for the whole run.
Texture2D*& AtlasTexture()
{
    static Texture2D* texture = nullptr;
    return texture;
}

Sprite* NewSprite()
{
    auto* sprite = static_cast<Sprite*>(Produce(Sprite::kClassID, 0, kMemSprites, kCreateObjectInsertLocked));
    if (sprite == nullptr)
        std::abort();
    sprite->Reset();
    return sprite;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    GetGraphicsCaps().npotTextureSupport = 2;
    GetGraphicsCaps().maxTextureSize = 4096;
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                        ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass)});
    RegisterBasicTypeConverters();
    AtlasTexture() = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    AtlasTexture()->InitTexture(128, 64, kTexFormatRGBA32);
    AtlasTexture()->UploadTexture(false);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // A quad in each packing, rotation and texture state.
    const struct
    {
        uint32_t settings;
        bool textured;
    } sprites[] = {{0, true}, {1, true}, {3u | (4u << 2), true}, {1u | (1u << 2), true}, {3u | (9u << 2), false}};
    for (const auto& s : sprites)
    {
        Sprite* sprite = NewSprite();
        sprite->SetName("Seed");
        sprite->SetRect(Rectf(8.0f, 4.0f, 32.0f, 16.0f));
        sprite->SetOffset(Vector2f(2.0f, -1.0f));
        sprite->SetBorder(Vector4f(4.0f, 2.0f, 4.0f, 2.0f));
        SpriteRenderData& rd = sprite->GetRenderData();
        if (s.textured)
            rd.texture = AtlasTexture();
        rd.settingsRaw = s.settings;
        rd.textureRect = Rectf(8.0f, 4.0f, 30.0f, 14.0f);
        rd.textureRectOffset = Vector2f(1.0f, 1.0f);
        rd.uvTransform = Vector4f(100.0f, 24.0f, 100.0f, 12.0f);
        const Vector3f corners[4] = {{-0.16f, -0.08f, 0}, {0.16f, -0.08f, 0}, {0.16f, 0.08f, 0}, {-0.16f, 0.08f, 0}};
        for (const Vector3f& corner : corners)
        {
            SpriteVertex vertex;
            vertex.pos = corner;
            rd.vertices.push_back(vertex);
        }
        rd.indices = {0, 1, 2, 0, 2, 3};
        for (int kind = 0; kind < 4; ++kind)
            OrvexFuzzAddSeed(corpus, fuzzobjects::ObjectSeed(*sprite, uint8_t(kind), kind));
        DestroyOneObject(sprite);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The header byte's low bits pick the read kind.
    const int kind = data[0] % 4;
    TypeTree tree;
    Bytes bytes;
    if (!fuzzobjects::SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    Sprite* sprite = NewSprite();
    fuzzobjects::ReadObjectWithKind(*sprite, kind, tree, bytes);
    sprite->CheckConsistency();
    sprite->WakeAfterLoad(AwakeFromLoadMode(0));
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.GenerateUVs(true, sprite->GetPivotInTextureRect(), sprite->GetRect());
    AABB bounds;
    sprite->GetBounds(bounds, 0.0f, 0.0f);
    sprite->GetOuterUV();
    sprite->GetInnerUV();
    sprite->GetPadding();
    Rectf rect;
    sprite->GetTextureRectForScript(rect);
    // What a renderer does with the geometry it was given.
    float sum = 0.0f;
    for (uint16_t index : rd.indices)
    {
        if (index >= rd.vertices.size())
            std::abort();
        sum += rd.vertices[index].uv.x;
    }
    (void)sum;
    DestroyOneObject(sprite);
    return 0;
}
