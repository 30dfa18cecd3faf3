// Sprites come from data files: plain, in the other byte order and through
// the converting read. Any bytes read, wake (their texture uploaded on the
// null device) and answer for their UVs, bounds and geometry without a
// crash and with memory bounded by the input; geometry that is kept only
// indexes vertices that exist.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

enum Mode : uint8_t
{
    kModeRead = 0,
    kModeSwappedRead = 1,
    kModeConvertingRead = 2,
};

TypeTree& CurrentTree()
{
    static TypeTree tree;
    return tree;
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

Bytes WriteSprite(Sprite& sprite)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    sprite.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <class Reader> void Read(Sprite& sprite, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    sprite.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

void ReadConverting(Sprite& sprite, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    TypeCheckedReadTransfer transfer(0);
    transfer.SetupRead(CurrentTree().Root(), 0, bytes.size(), 0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    sprite.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

void AddSeed(OrvexFuzzCorpus* corpus, Mode mode, const Bytes& bytes)
{
    std::vector<uint8_t> seed(bytes.size() + 1);
    seed[0] = mode;
    if (!bytes.empty())
        std::memcpy(seed.data() + 1, bytes.data(), bytes.size());
    OrvexFuzzAddSeed(corpus, seed);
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
    Sprite* sprite = NewSprite();
    TypeTreeTransfer describe(CurrentTree(), 0, sprite, sizeof(Sprite));
    sprite->VirtualTransfer(describe);
    DestroyOneObject(sprite);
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
        const Bytes bytes = WriteSprite(*sprite);
        AddSeed(corpus, kModeRead, bytes);
        AddSeed(corpus, kModeConvertingRead, bytes);
        Bytes swapped = bytes;
        if (SwapStreamDataBytes(CurrentTree(), swapped.data(), swapped.size()))
            AddSeed(corpus, kModeSwappedRead, swapped);
        DestroyOneObject(sprite);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Sprite* sprite = NewSprite();
    Bytes bytes;
    bytes.assign(data + 1, data + size);
    switch (data[0] % 3)
    {
    case kModeRead:
        Read<StreamReadTransfer>(*sprite, bytes);
        break;
    case kModeSwappedRead:
        Read<SwappedStreamReadTransfer>(*sprite, bytes);
        break;
    default:
        ReadConverting(*sprite, bytes);
        break;
    }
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
