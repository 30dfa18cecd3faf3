/*
 * Draws tinted sprites by writing their vertices into dynamic buffers, either one renderer at a
 * time or in batches cut from a list of instances. A change of sprite refreshes bounds and shader
 * properties ahead of drawing, while the tint is packed at draw time. The batch path gathers
 * consecutive drawable sprites into runs under an index limit and hands them to a routine that
 * feeds the device. File statics hold the property IDs, the default material and the animation
 * handler: the class initialisers must fill the IDs before renderers wake, and clean-up withdraws
 * what they registered.
 */
#include "Runtime/Meshes/SpriteRenderer.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/VertexFormat.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/SpriteFitSource.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <cstring>
#include <string>

// Render copies 12 bytes of position and 8 of texture coordinate from each vertex, and the batch
// path passes the array on as it stands, so a change of layout has to stop the build here.
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are position and texture coordinate");

namespace
{
constexpr int kClassIDMaterial = 21;
constexpr int kTransformNonUniformScale = 2;

PPtr<Object> s_DefaultSpriteMaterial;
int s_MainTexID = -1, s_AlphaTexID = -1, s_AlphaSplitID = -1, s_TexelSizeID = -1;

// Runs when engine graphics are initialised, and also from GetDefaultSpriteMaterialID while the
// stored ID is still 0.
void LookUpDefaultSpriteMaterial()
{
    s_DefaultSpriteMaterial = PPtr<Object>(GetBuiltInResourceTable().Find(kClassIDMaterial, "Sprites-Default.mat"));
}

// The cast is unchecked, so whoever calls this through the installed query must pass a sprite
// renderer.
int SpriteOfRenderer(const Component& renderer)
{
    return static_cast<const SpriteRenderer&>(renderer).GetSprite().GetInstanceID();
}

// Clamps first, because converting an out-of-range float to uint8_t is undefined, then rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t PackComponent(float value)
{
    if (!(value > 0.0f)) // NaN too
        return 0;
    if (value >= 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

// These are the channels really written to the buffer. Position, colour and the first texture
// coordinate are added even when not requested; normal and tangent follow the request; anything
// else requested is dropped, since the draw code has no data for it.
uint32_t SpriteChannelMask(uint32_t requested)
{
    return (requested & (kShaderChannelNormalMask | kShaderChannelTangentMask)) | kShaderChannelVertexMask |
           kShaderChannelColorMask | kShaderChannelTexCoord0Mask;
}

// The sprite a renderer draws, the last answer kept: a batch's renderers
// mostly share one sprite, and nothing is made or destroyed while it draws.
class SpriteLookup
{
public:
    // A sprite that does not resolve is remembered as null too, so neighbours with the same ID do
    // not repeat the look-up. Keep a SpriteLookup no longer than one batch: the raw pointer is not
    // refreshed while the ID stays the same.
    Sprite* Of(const SpriteRenderer& renderer)
    {
        const PPtr<Sprite> sprite = renderer.GetSprite();
        if (!m_Known || sprite.GetInstanceID() != m_ID)
        {
            m_ID = sprite.GetInstanceID();
            m_Sprite = sprite.Dereference();
            m_Known = true;
        }
        return m_Sprite;
    }

private:
    int m_ID = 0;
    Sprite* m_Sprite = nullptr;
    bool m_Known = false;
};

void SetProperties(GfxDevice& device, const BaseRenderer& renderer)
{
    if (ShaderPropertyBlock* properties = renderer.GetCustomPropertiesIfAny())
        device.SetShaderProperties(properties);
}

// The first mask names the channels laid out in the buffer and picks the format; the second names
// those the shader asks for and picks the declaration made from that format. Without a format the
// result is null.
VertexDeclaration* SpriteDeclaration(uint32_t mask, uint32_t requested)
{
    VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(mask);
    return format != nullptr ? format->GetVertexDeclaration(requested) : nullptr;
}
} // namespace

// This is the sRGB curve up to 1, with a straight segment near black, and a plain 2.2 power from 1
// upwards; both give 1 at 1, so the joint has no step. For example 0.5 becomes (0.555 /
// 1.055)^2.4, about 0.214, and 2.0 becomes about 4.59.
float SpriteGammaToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}

SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererSprite, label, mode)
{
    m_CastShadows = 0;
    m_ReceiveShadows = false;
    m_ReflectionProbeUsage = 0;
    m_UseLightProbes = 0;
}

SpriteRenderer::~SpriteRenderer() = default;

// The property IDs are -1 until this has run, so it must come before the first
// UpdateSpriteProperties. The callback and the query installed here are withdrawn in CleanupClass.
void SpriteRenderer::InitializeClass()
{
    s_MainTexID = GetFastPropertyNameID("_MainTex");
    s_AlphaTexID = GetFastPropertyNameID("_AlphaTex");
    s_AlphaSplitID = GetFastPropertyNameID("_AlphaSplitEnabled");
    s_TexelSizeID = GetFastPropertyNameID("_MainTex_TexelSize");
    EngineCallbackLists::Get().initializedEngineGraphics.Register(&LookUpDefaultSpriteMaterial);
    SetSpriteRendererSpriteQuery(&SpriteOfRenderer);
}

namespace
{
SpriteRendererAnimationBinding* s_SpriteBinding = nullptr;

// The animation handler is given plain objects, so the class is tested before the cast; null and
// objects of other classes both come back as null.
SpriteRenderer* AsSpriteRenderer(Object* object)
{
    if (object == nullptr || !object->IsDerivedFromClass(kClassIDSpriteRenderer))
        return nullptr;
    return static_cast<SpriteRenderer*>(object);
}
} // namespace

// The output is written on success alone; after a false result the caller's value is unchanged.
bool BindSpriteRendererPath(const char* path, bool isObjectReference, uint32_t& binding)
{
    if (!isObjectReference || path == nullptr || std::strcmp(path, "m_Sprite") != 0)
        return false;
    binding = kSpriteRendererSpriteBinding;
    return true;
}

int DescribeSpriteRendererBinding(uint32_t)
{
    return Sprite::kClassID;
}

// Success is reported as the class ID of the animated value, not as a flag. Float curves, other
// attributes and targets that are not sprite renderers are declined.
int32_t SpriteRendererAnimationBinding::Bind(const animation::CustomBindingRequest& request,
                                             animation::BoundValue& bound)
{
    if (!request.isObjectReference || request.attribute != kSpriteRendererSpriteBinding ||
        AsSpriteRenderer(bound.m_TargetObject) == nullptr)
        return animation::kCustomBindNone;
    return DescribeSpriteRendererBinding(request.attribute);
}

// Reads the ID without resolving the sprite, and answers 0 when the target is not a sprite
// renderer.
int32_t SpriteRendererAnimationBinding::GetObject(const animation::BoundValue& bound)
{
    SpriteRenderer* renderer = AsSpriteRenderer(bound.m_TargetObject);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

// Going through SetSprite keeps bounds and shader properties in step with the swap. A curve that
// yields the same sprite again stops at the ID test there.
void SpriteRendererAnimationBinding::SetObject(const animation::BoundValue& bound, int32_t instanceID)
{
    if (SpriteRenderer* renderer = AsSpriteRenderer(bound.m_TargetObject))
        renderer->SetSprite(PPtr<Sprite>::FromInstanceID(instanceID));
}

SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding()
{
    return s_SpriteBinding;
}

void SpriteRenderer::PostInitializeClass()
{
    // A repeated call must not replace the handler, since the registered pointer would then differ
    // from the one CleanupClass deletes.
    if (s_SpriteBinding != nullptr)
        return;
    s_SpriteBinding = new SpriteRendererAnimationBinding();
    if (IAnimation* animation = GetAnimationInterface())
        animation->RegisterCustomBinding(kClassID, kSpriteRendererBindingType, s_SpriteBinding);
}

void SpriteRenderer::CleanupClass()
{
    // The registry must not keep a handler that is freed.
    if (IAnimation* animation = GetAnimationInterface(); animation != nullptr && s_SpriteBinding != nullptr)
        animation->RegisterCustomBinding(kClassID, kSpriteRendererBindingType, nullptr);
    // Deleted after it has left the registry. Clearing the pointer afterwards lets a later
    // PostInitializeClass create a new handler.
    delete s_SpriteBinding;
    s_SpriteBinding = nullptr;
    EngineCallbackLists::Get().initializedEngineGraphics.Unregister(&LookUpDefaultSpriteMaterial);
    SetSpriteRendererSpriteQuery(nullptr);
    s_DefaultSpriteMaterial = PPtr<Object>();
}

int SpriteRenderer::GetDefaultSpriteMaterialID()
{
    // A miss is not cached: as long as the ID is 0, each call looks again, so asking too early
    // does no lasting harm.
    if (s_DefaultSpriteMaterial.GetInstanceID() == 0)
        LookUpDefaultSpriteMaterial();
    return s_DefaultSpriteMaterial.GetInstanceID();
}

// Loading fills the sprite field through Transfer and so bypasses SetSprite; the bounds and
// properties that SetSprite would have refreshed are brought up to date here.
void SpriteRenderer::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    MarkBoundsDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    // Render draws subset 0 and logs an error for higher ones, so the list is set to exactly one
    // slot.
    SetMaterialCount(1);
    SetMaterialSlot(0, GetDefaultSpriteMaterialID());
}

void SpriteRenderer::UpdateTransformInfo()
{
    // The base class goes first because the next statement replaces the low three bits of its
    // result and keeps the rest: a type of 9 becomes 8 | 2 = 10.
    Super::UpdateTransformInfo();
    // Sprites are flat: normals are never renormalised by a uniform scale.
    m_TransformType = (m_TransformType & ~7) | kTransformNonUniformScale;
}

void SpriteRenderer::UpdateLocalAABB()
{
    // With no sprite the box is reset to zero, so the extent of a former sprite does not linger.
    if (const Sprite* sprite = m_Sprite.Dereference())
        sprite->GetBounds(m_LocalAABB, 0.0f, 0.0f);
    else
        m_LocalAABB = AABB::zero;
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Comparing IDs avoids resolving either sprite. It also means that a sprite whose content
    // changed under the same ID is not noticed here; UpdateSpriteProperties has to be called
    // directly for that.
    if (sprite.GetInstanceID() == m_Sprite.GetInstanceID())
        return;
    m_Sprite = sprite;
    MarkBoundsDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::UpdateSpriteProperties()
{
    const Sprite* sprite = m_Sprite.Dereference();
    // The properties of the former sprite stay in the block, but nothing is drawn with them
    // because the draw paths skip a renderer without a sprite.
    if (sprite == nullptr)
        return;
    ShaderPropertyBlock& properties = GetCustomProperties();
    const SpriteRenderData& data = sprite->GetRenderData();
    const Texture2D* texture = data.texture.Dereference();
    properties.AddPropertyTexture(s_MainTexID, 2, texture != nullptr ? texture->GetTextureID() : 0);
    // Starts at zero and is set even without a texture, so the size of a former sprite's texture
    // is overwritten.
    float texelSize[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (texture != nullptr)
    {
        texelSize[0] = texture->GetTexelSizeX();
        texelSize[1] = texture->GetTexelSizeY();
        texelSize[2] = float(texture->GetDataWidth());
        texelSize[3] = float(texture->GetDataHeight());
    }
    properties.SetPropertyVector(s_TexelSizeID, texelSize);
    // The split flag is written in both branches. Leaving it out for sprites without an alpha
    // texture would keep the 1.0 set by an earlier sprite that had one.
    if (data.alphaTexture.GetInstanceID() != 0)
    {
        const Texture2D* alpha = data.alphaTexture.Dereference();
        properties.AddPropertyTexture(s_AlphaTexID, 2, alpha != nullptr ? alpha->GetTextureID() : 0);
        properties.AddPropertyFloat(s_AlphaSplitID, 1.0f);
    }
    else
        properties.AddPropertyFloat(s_AlphaSplitID, 0.0f);
    // Comes last so that the hash covers every value set above.
    properties.ComputeHash();
}

namespace
{
// The tint as drawn; the colour space is asked once per batch, not per sprite.
uint32_t PackDrawColor(ColorRGBAf color, bool linear)
{
    // Alpha is coverage, not light, so it is left out of the conversion. A red of 0.5 packs to 128
    // in gamma space but to 55 in linear.
    if (linear)
    {
        color.r = SpriteGammaToLinear(color.r);
        color.g = SpriteGammaToLinear(color.g);
        color.b = SpriteGammaToLinear(color.b);
    }
    const uint8_t bytes[4] = {PackComponent(color.r), PackComponent(color.g), PackComponent(color.b),
                              PackComponent(color.a)};
    uint32_t packed;
    // Copying the bytes, rather than shifting them together, keeps red first in memory whatever
    // the byte order of the machine.
    std::memcpy(&packed, bytes, 4);
    return packed;
}
} // namespace

uint32_t SpriteRenderer::GetDrawColor() const
{
    return PackDrawColor(m_Color, PlayerSettings::ColorSpaceInUse() == 1);
}

void SpriteRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    const Sprite* sprite = m_Sprite.Dereference();
    if (sprite == nullptr)
        return;
    // Tested after the sprite, so a renderer with nothing to draw logs no error for its extra
    // materials.
    if (subsetIndex >= 1)
    {
        const std::string message = std::string(GetName()) +
                                    " has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to "
                                    "reset the SpriteRenderer's material list.";
        LogError(message.c_str(), this);
        return;
    }
    const SpriteRenderData& data = sprite->GetRenderData();
    // Empty or invalid geometry leaves before a chunk is requested, so no buffer space is taken
    // for it.
    if (data.vertices.empty() || data.indices.empty() || !sprite->HasValidGeometry())
        return;
    const uint32_t requested = channels.ChannelMask();
    const uint32_t mask = SpriteChannelMask(requested);
    const int stride = GetVertexStride(mask, kDefaultVertexChannelFormats);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(uint32_t(stride), uint32_t(data.vertices.size()), uint32_t(data.indices.size()),
                      kPrimitiveTriangles, chunk) ||
        chunk.vertexPointer == nullptr || chunk.indexPointer == nullptr)
        return;
    const bool normals = IsChannelInMask(mask, kShaderChannelNormal);
    const bool tangents = IsChannelInMask(mask, kShaderChannelTangent);
    const uint32_t color = GetDrawColor();
    const float normal[3] = {0.0f, 0.0f, -1.0f};
    const float tangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
    uint8_t* out = static_cast<uint8_t*>(chunk.vertexPointer);
    // The write order must match the vertex format: position, normal, colour, texture coordinate,
    // tangent. The optional parts shift what follows, giving 12 + 4 + 8 = 24 bytes, 36 with a
    // normal and 52 with a tangent as well. Positions are copied untransformed.
    for (const SpriteVertex& vertex : data.vertices)
    {
        uint8_t* at = out;
        std::memcpy(at, &vertex.pos, 12);
        at += 12;
        if (normals)
        {
            std::memcpy(at, normal, 12);
            at += 12;
        }
        std::memcpy(at, &color, 4);
        at += 4;
        std::memcpy(at, &vertex.uv, 8);
        at += 8;
        if (tangents)
            std::memcpy(at, tangent, 16);
        // Advances by the stride of the format instead of the bytes written, so each vertex starts
        // where the declaration expects it.
        out += stride;
    }
    // Indices are 16 bits wide, hence the factor of two. They are copied unchanged because the
    // chunk holds this sprite alone.
    std::memcpy(chunk.indexPointer, data.indices.data(), data.indices.size() * 2);
    // The chunk is released with the counts actually written before it is drawn; its pointers must
    // not be written to after this.
    vbo.ReleaseChunk(chunk, uint32_t(data.vertices.size()), uint32_t(data.indices.size()));
    SetProperties(device, *this);
    vbo.DrawChunk(chunk, channels.ToInputMap(), SpriteDeclaration(mask, requested));
}

namespace
{
// The tint as drawn, the last one packed kept: tints repeat along a batch.
class TintPacker
{
public:
    explicit TintPacker(bool linear) : m_Linear(linear) {}
    uint32_t Of(const ColorRGBAf& color)
    {
        // Compares bits, not values: a NaN tint still matches itself, and 0.0 against -0.0 merely
        // costs one more packing.
        if (!m_Known || std::memcmp(&color, &m_Last, sizeof(ColorRGBAf)) != 0)
        {
            m_Last = color;
            m_Packed = PackDrawColor(color, m_Linear);
            m_Known = true;
        }
        return m_Packed;
    }

private:
    ColorRGBAf m_Last{};
    uint32_t m_Packed = 0;
    bool m_Known = false;
    bool m_Linear;
};

// What the walk that cuts the runs learnt of each instance, so that drawing
// the run reads no renderer again.
struct SpriteRunEntry
{
    Sprite* sprite;
    uint32_t color;
};
// Sized for ordinary runs: quads of 6 indices reach the 2048 limit after 341 sprites. Sprites of 3
// indices can reach 682, and such a run is drawn without entries.
constexpr int kSpriteRunEntries = 512;

// entries: one per instance, or null to look each renderer up here.
void DrawSpriteRun(const BatchInstance* instances, int count, int indexTotal, int vertexTotal,
                   const VertexChannelBindings& channels, const SpriteRunEntry* entries, TintPacker& tints)
{
    // Leaves before batching begins and before a fence is taken, so the calls below stay paired.
    if (indexTotal == 0 || vertexTotal == 0 || count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The first renderer's properties serve the whole run, so callers must group instances that
    // can share them.
    SetProperties(device, *instances[0].renderer);
    const uint32_t requested = channels.ChannelMask();
    const uint32_t mask = SpriteChannelMask(requested);
    const int stride = GetVertexStride(mask, kDefaultVertexChannelFormats);
    // Taken ahead of the batch so that sprites can be marked while they are added; the fence
    // itself is inserted after the batch is closed.
    const uint32_t fence = device.GetNextCPUFence();
    // The totals are the room asked for. Sprites skipped in the loop were counted as well, so less
    // than this may be used.
    device.BeginDynamicBatching(channels.ToInputMap(), mask, stride, SpriteDeclaration(mask, requested), vertexTotal,
                                indexTotal, kPrimitiveTriangles);
    SpriteLookup lookup;
    // The last sprite's geometry as checked: a run mostly repeats one sprite.
    Sprite* last = nullptr;
    const SpriteVertex* vertices = nullptr;
    const uint16_t* indices = nullptr;
    int vertexCount = 0, indexCount = 0;
    for (int i = 0; i < count; ++i)
    {
        Sprite* sprite = nullptr;
        const SpriteRenderer* renderer = nullptr;
        if (entries != nullptr)
            sprite = entries[i].sprite;
        else
        {
            // Without entries the colour is read from each renderer in turn, so the one eight
            // places ahead is fetched early. The bound keeps the index inside the array.
            if (i + 8 < count)
                __builtin_prefetch(&static_cast<const SpriteRenderer*>(instances[i + 8].renderer)->GetColor());
            renderer = static_cast<const SpriteRenderer*>(instances[i].renderer);
            sprite = lookup.Of(*renderer);
        }
        if (sprite == nullptr)
            continue;
        if (sprite != last)
        {
            last = sprite;
            // Zeroed before the checks so that a rejected sprite leaves zero counts behind;
            // repeats of it then take the short branch below and are skipped without being checked
            // again.
            vertexCount = indexCount = 0;
            if (!sprite->HasValidGeometry())
                continue;
            const SpriteRenderData& data = sprite->GetRenderData();
            vertices = data.vertices.data();
            indices = data.indices.data();
            vertexCount = int(data.vertices.size());
            indexCount = int(data.indices.size());
            if (vertexCount == 0 || indexCount == 0)
                continue;
            // The geometry must outlive the frame that reads it.
            sprite->SetRenderFence(fence);
        }
        else if (vertexCount == 0 || indexCount == 0)
            continue;
        // The tint is looked up here just when there are no entries, which is also the case in
        // which the renderer pointer was set.
        device.DynamicBatchSprite(&instances[i].worldMatrix, vertices, vertexCount, indices, indexCount,
                                  entries != nullptr ? entries[i].color : tints.Of(renderer->GetColor()));
    }
    // Closes the batch opened above, and the fence follows it so that it comes after the draw that
    // reads the sprites' geometry.
    device.ReleaseDynamicBatchChunk(0);
    device.InsertCPUFence();
}
} // namespace

void SpriteRenderer::DynamicBatchRender(const BatchInstance* instances, int count,
                                        const VertexChannelBindings& channels, bool /*allowDynamicBatching*/)
{
    // Shared by all runs of this call, so a tint that repeats across a run boundary is not packed
    // again.
    TintPacker tints(PlayerSettings::ColorSpaceInUse() == 1);
    SpriteRunEntry entries[kSpriteRunEntries];
    int runStart = 0, runCount = 0, indexTotal = 0, vertexTotal = 0;
    // Draws the pending run and empties it. Entries are passed if they cover the whole run; a
    // longer one has instances without an entry, so its renderers are read again. Calling it with
    // nothing pending is harmless.
    auto flush = [&]()
    {
        if (runCount > 0)
            DrawSpriteRun(instances + runStart, runCount, indexTotal, vertexTotal, channels,
                          runCount <= kSpriteRunEntries ? entries : nullptr, tints);
        runCount = indexTotal = vertexTotal = 0;
    };
    SpriteLookup lookup;
    // The renderers lie scattered over the heap and are mostly out of the
    // caches: ask ahead for the lines of each one's type, sprite and
    // colour, found by this renderer's own layout (the addresses are only
    // prefetched, never read, so they need not be a sprite renderer's).
    const char* self = reinterpret_cast<const char*>(static_cast<const BaseRenderer*>(this));
    const uintptr_t typeAt = uintptr_t(reinterpret_cast<const char*>(&m_RendererType) - self);
    const uintptr_t spriteAt = uintptr_t(reinterpret_cast<const char*>(&m_Sprite) - self);
    // Points at the last byte of the colour, so the line holding its end is fetched even if the
    // colour straddles two lines.
    const uintptr_t colorEnd = uintptr_t(reinterpret_cast<const char*>(&m_Color + 1) - 1 - self);
    // The counts of the last sprite met.
    const Sprite* sized = nullptr;
    int indices = 0, vertices = 0;
    for (int i = 0; i < count; ++i)
    {
        if (i + 32 < count)
        {
            const uintptr_t ahead = reinterpret_cast<uintptr_t>(instances[i + 32].renderer);
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + typeAt));
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + spriteAt));
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + colorEnd));
        }
        const BaseRenderer* base = instances[i].renderer;
        if (base == nullptr || base->GetRendererType() != kRendererSprite)
        {
            // A run holds consecutive instances only.
            flush();
            continue;
        }
        const SpriteRenderer& renderer = *static_cast<const SpriteRenderer*>(base);
        // The type test above makes the cast valid, and DrawSpriteRun relies on it when it reads
        // the renderers again.
        Sprite* sprite = lookup.Of(renderer);
        if (sprite == nullptr)
        {
            flush();
            continue;
        }
        // Repeats of one sprite reuse its counts. The sprite is not null here, so the first one
        // met is always measured.
        if (sprite != sized)
        {
            const SpriteRenderData& data = sprite->GetRenderData();
            sized = sprite;
            indices = int(data.indices.size());
            vertices = int(data.vertices.size());
        }
        // Tested before the sprite is added: with 2040 indices pending, a sprite of 12 would make
        // 2052, so the run is drawn and the sprite starts the next. A total of exactly 2048 still
        // fits.
        if (runCount > 0 && indexTotal + indices > kSpriteBatchMaxIndices)
            flush();
        // Set after the possible flush, so the run begins at this instance and entry 0 belongs to
        // it.
        if (runCount == 0)
            runStart = i;
        if (runCount < kSpriteRunEntries)
            entries[runCount] = SpriteRunEntry{sprite, tints.Of(renderer.GetColor())};
        ++runCount;
        indexTotal += indices;
        vertexTotal += vertices;
        if (indices > kSpriteBatchMaxIndices)
            flush(); // too large to share a batch: drawn as a batch of one
    }
    // Draws the last run, which no later instance has closed.
    flush();
}

// Draws the instances as one batch, without splitting or type tests. Each instance must hold a
// sprite renderer, and the totals must cover the geometry of all their sprites.
void DrawSpriteBatch(const BatchInstance* instances, int count, int indexTotal, int vertexTotal,
                     const VertexChannelBindings& channels)
{
    TintPacker tints(PlayerSettings::ColorSpaceInUse() == 1);
    DrawSpriteRun(instances, count, indexTotal, vertexTotal, channels, nullptr, tints);
}

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the order of the stored data, so fields cannot be swapped
    // without changing the layout.
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(SpriteRenderer)
