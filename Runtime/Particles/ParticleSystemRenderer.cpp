/*
 * Turns the live particles of a system, plus those of descendant systems that have no renderer,
 * into geometry for the current camera. Both draw paths first wait for the particle jobs, then
 * have PrepareQuadDrawSet sort the particles and work out their colours, sizes and sheet frames,
 * and finally fill dynamic vertex buffer chunks. The quad path can put several renderers into one
 * chunk, while the mesh path copies a cached mesh per particle. That mesh cache is built from the
 * stored references on load, dropped when a mesh is deleted, and rebuilt at the next mesh draw
 * once marked stale. Two counters shared by all renderers track the quads built per frame.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Meshes/VertexFormat.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleMeshBuilder.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <algorithm>
#include <cstring>

namespace
{
// The camera being drawn; none before the render manager exists.
Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

// Raised by BuildQuadVertices and DrawQuadRun as they build; particles drawn as meshes are not
// counted.
int s_QuadsBuilt = 0;
int s_QuadsBuiltLastFrame = 0;

// The channels a quad vertex is declared with. QuadDeclaration picks its vertex format from this
// mask, so it has to agree with the members of ParticleQuadVertex.
constexpr std::uint32_t kQuadChannelMask = kShaderChannelVertexMask | kShaderChannelNormalMask |
                                           kShaderChannelColorMask | kShaderChannelTexCoord0Mask |
                                           kShaderChannelTangentMask;

// The links are dropped at once, but the rebuild is left to the next mesh draw, so the stored
// references are not resolved again while the deletion is being announced.
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    auto* renderer = static_cast<ParticleSystemRenderer*>(receiver);
    renderer->ForgetMesh(nullptr);
    renderer->MarkMeshCacheStale();
}

// The lookup is by exact class ID, which is what makes the static_cast valid. Null when the object
// has no such component.
ParticleSystemRenderer* RendererOf(const GameObject& gameObject)
{
    return static_cast<ParticleSystemRenderer*>(gameObject.FindComponentExact(kClassIDParticleSystemRenderer));
}

ParticleSystem* SystemOf(const GameObject& gameObject)
{
    return static_cast<ParticleSystem*>(gameObject.FindComponentExact(kClassIDParticleSystem));
}

// Descendant systems without a renderer, depth first; a child with its own
// renderer is skipped together with its descendants.
void CollectChildSystems(const Transform& transform, std::vector<ParticleSystem*>& out)
{
    // A child without a system is still descended into, so a plain grouping object does not hide
    // the systems below it. If A has a system and no renderer, and its child B has both, A is
    // added while B and everything under B are left to B's renderer.
    for (uint32_t c = 0; c < transform.GetChildrenCount(); ++c)
    {
        Transform* child = transform.GetChild(c);
        GameObject* go = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (go == nullptr || RendererOf(*go) != nullptr)
            continue;
        if (ParticleSystem* system = SystemOf(*go))
            out.push_back(system);
        CollectChildSystems(*child, out);
    }
}

// Scale is left out of the matrix. A system without a game object or transform gets identity, so
// its particles stay where they are stored.
Matrix4x4f SystemToWorld(ParticleSystem& system)
{
    Matrix4x4f m = IdentityMatrix();
    if (GameObject* go = system.GetGameObjectPtr())
        if (Transform* transform = go->GetTransform())
            transform->GetLocalToWorldMatrixNoScale(m);
    return m;
}

void SetProperties(GfxDevice& device, const BaseRenderer& renderer)
{
    if (ShaderPropertyBlock* properties = renderer.GetCustomPropertiesIfAny())
        device.SetShaderProperties(properties);
}

// The format follows the fixed quad layout; requested only selects which declaration of that
// format is used. Null when there is no format.
VertexDeclaration* QuadDeclaration(std::uint32_t requested)
{
    VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(kQuadChannelMask);
    return format != nullptr ? format->GetVertexDeclaration(requested) : nullptr;
}

// The particles of one renderer ready to build: the system's own storage,
// or a merged world-space copy when descendants draw along.
struct QuadDrawSet
{
    // source points into merged and values, or at a system's own storage, so a set is filled in
    // place through a reference and must outlive the building that reads it. Copying one would
    // leave source pointing at the old set.
    ParticleStorage merged;
    ParticleRenderValues values;
    ParticleQuadSource source;
    int count = 0;
};
} // namespace

// The renderer type passed here is what DynamicBatchRender tests before it casts a BaseRenderer to
// this class.
ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererParticleSystem, label, mode)
{
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

void ParticleSystemRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleted, kMessageParamNone);
}

// The cached meshes, their triangles and the local bounds are not transferred: the cache is
// derived again in WakeAfterLoad and the bounds arrive through SetLocalBounds. The first mesh slot
// has no number in its name, unlike the other three.
template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}
ORVEX_IMPLEMENT_TRANSFER(ParticleSystemRenderer)

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    // Clamps to 0..1: 1.7 becomes 1, while -0.2 and NaN become 0.
    m_NormalDirection = m_NormalDirection > 0.0f ? std::min(m_NormalDirection, 1.0f) : 0.0f;
}

// These defaults repeat the member initialisers in the class, so a change to one belongs in the
// other too.
void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kParticleBillboard;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_SortMode = 0;
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
}

// The meshes hold this renderer as a user, so the links are undone before the base class cleans
// up; otherwise a mesh could keep a pointer to a renderer that is gone.
void ParticleSystemRenderer::MainThreadCleanup()
{
    ForgetMesh(nullptr);
    Super::MainThreadCleanup();
}

void ParticleSystemRenderer::WakeAfterLoad(AwakeFromLoadMode mode)
{
    // The base class goes first; the cache is then built from the mesh references that have just
    // been loaded.
    Super::WakeAfterLoad(mode);
    RebuildMeshCache();
}

void ParticleSystemRenderer::ForgetMesh(Mesh*)
{
    // The deletion message does not say which mesh goes: every link is
    // dropped and the next mesh draw rebuilds from the stored references.
    for (int i = 0; i < kMeshSlots; ++i)
    {
        // Pairs with the AddUser call in RebuildMeshCache, one for each filled cache entry.
        if (m_CachedMeshes[i] != nullptr)
            m_CachedMeshes[i]->RemoveUser(this);
        m_CachedMeshes[i] = nullptr;
        m_CachedTriangles[i].clear();
    }
}

void CopyParticleMeshTriangles(const std::uint16_t* indices, size_t count, int topology, std::uint32_t vertexCount,
                               std::vector<std::uint16_t>& out)
{
    out.clear();
    auto add = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c)
    {
        // A triangle naming a vertex the mesh does not have is never read.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            return;
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    };
    if (topology == kPrimitiveTriangles)
    {
        // Comparing i + 2 with count avoids count - 2, which would wrap around for fewer than two
        // indices. Leftover indices are ignored: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < count; i += 3)
            add(indices[i], indices[i + 1], indices[i + 2]);
    }
    else if (topology == kPrimitiveTriangleStrip)
    {
        for (size_t i = 0; i + 2 < count; ++i)
        {
            const std::uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a == b || b == c || a == c)
                continue; // the strip's joints
            // Each strip triangle flips the winding, so odd ones swap their first two indices to
            // face the same way as the rest. The strip 0 1 2 3 gives (0, 1, 2) and then (2, 1, 3).
            // Parity comes from the position in the strip, so skipped joints still count towards
            // it.
            if (i & 1)
                add(b, a, c);
            else
                add(a, b, c);
        }
    }
}

// Usable meshes are packed to the front: with slot 0 empty and slot 1 set, the mesh of slot 1
// becomes entry 0. SetMesh changes only the stored reference, so a new mesh takes effect here and
// not before.
void ParticleSystemRenderer::RebuildMeshCache()
{
    // Unregisters from the previously cached meshes first, so that the AddUser calls below do not
    // pile up over repeated rebuilds.
    ForgetMesh(nullptr);
    int packed = 0;
    for (int slot = 0; slot < kMeshSlots; ++slot)
    {
        Mesh* mesh = m_Meshes[slot].Dereference();
        // Only meshes with exactly one submesh are taken; the others leave no gap in the cache.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        const SubMesh& sub = mesh->GetSubMesh(0);
        const dynamic_array<uint8_t>& buffer = mesh->GetIndexBuffer();
        // Limits the copy to whole 16-bit indices that lie inside the buffer. With 20 bytes,
        // firstByte 8 and indexCount 12, just (20 - 8) / 2 = 6 indices are read; a start past the
        // end gives 0 rather than wrapping around.
        const size_t available = buffer.size() >= sub.firstByte ? (buffer.size() - sub.firstByte) / 2 : 0;
        const size_t count = std::min<size_t>(sub.indexCount, available);
        std::vector<std::uint16_t> indices(count);
        if (count > 0)
            std::memcpy(indices.data(), buffer.data() + sub.firstByte, count * 2);
        CopyParticleMeshTriangles(indices.data(), count, sub.topology, mesh->GetVertexCount(),
                                  m_CachedTriangles[packed]);
        // A mesh whose triangles were all dropped still takes an entry here, and GetMeshesInUse
        // stops its list at that entry.
        m_CachedMeshes[packed] = mesh;
        mesh->AddUser(this);
        ++packed;
    }
}

// Visibility is passed on to the system, which may have been culled while its renderer was out of
// view; BecameInvisible is the counterpart.
void ParticleSystemRenderer::BecameVisible()
{
    Super::BecameVisible();
    if (ParticleSystem* system = GetSystem())
        system->Uncull();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    if (ParticleSystem* system = GetSystem())
        system->CullIfInvisible();
}

// The bounds are only stored and flagged here. They reach m_LocalAABB when UpdateLocalAABB runs.
void ParticleSystemRenderer::SetLocalBounds(const AABB& bounds)
{
    m_LocalBounds = bounds;
    MarkBoundsDirty();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_LocalAABB = m_LocalBounds;
}

void ParticleSystemRenderer::RefreshSceneRegistration()
{
    // Flagged before the base call, so the registration step already sees the bounds as out of
    // date.
    MarkBoundsDirty();
    Super::RefreshSceneRegistration();
}

// A snapshot of the values the quad builder needs, without the sort mode, which PrepareQuadDrawSet
// takes separately. A setting added here needs its line in SetQuadSettings as well.
ParticleQuadSettings ParticleSystemRenderer::GetQuadSettings() const
{
    ParticleQuadSettings settings;
    settings.renderMode = m_RenderMode;
    settings.maxParticleSize = m_MaxParticleSize;
    settings.cameraVelocityScale = m_CameraVelocityScale;
    settings.velocityScale = m_VelocityScale;
    settings.lengthScale = m_LengthScale;
    settings.normalDirection = m_NormalDirection;
    return settings;
}

// Values are stored as given; the clamping is done in CheckConsistency.
void ParticleSystemRenderer::SetQuadSettings(const ParticleQuadSettings& settings)
{
    m_RenderMode = settings.renderMode;
    m_MaxParticleSize = settings.maxParticleSize;
    m_CameraVelocityScale = settings.cameraVelocityScale;
    m_VelocityScale = settings.velocityScale;
    m_LengthScale = settings.lengthScale;
    m_NormalDirection = settings.normalDirection;
}

ParticleSystem* ParticleSystemRenderer::GetSystem() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? SystemOf(*go) : nullptr;
}

// Gathers children by the same rule as PrepareQuadDrawSet, so the count matches what the draw
// finds as long as no particles come or go in between. A non-null system implies a game object,
// which is why GetGameObject can be used directly.
int ParticleSystemRenderer::CountParticlesToDraw() const
{
    ParticleSystem* system = GetSystem();
    if (system == nullptr)
        return 0;
    int count = system->GetParticleCount();
    std::vector<ParticleSystem*> children;
    if (Transform* transform = GetGameObject().GetTransform())
        CollectChildSystems(*transform, children);
    for (ParticleSystem* child : children)
        count += child->GetParticleCount();
    return count;
}

namespace
{
// A lone system is drawn from its own storage, without a copy. With children, everything is merged
// into world space so that particles of different systems can be sorted against each other. When
// set.count ends up 0 the source is left unfilled, so callers check the count before using it.
void PrepareQuadDrawSet(ParticleSystem& system, int sortMode, const ParticleCameraValues& camera, QuadDrawSet& set)
{
    std::vector<ParticleSystem*> children;
    if (Transform* transform = system.GetGameObject().GetTransform())
        CollectChildSystems(*transform, children);
    const bool ownLocal = system.GetSettings().moveWithTransform;
    if (children.empty())
    {
        ParticleStorage& storage = system.GetParticles();
        set.count = storage.Count();
        if (set.count == 0)
            return;
        const Matrix4x4f toWorld = SystemToWorld(system);
        if (sortMode != 0)
        {
            Vector3f position = camera.position;
            Vector3f backward = camera.backward;
            // Local particles are sorted in their own space: moving the camera's position and
            // direction there costs one matrix inversion instead of a transform per particle. The
            // direction goes through MultiplyVector3 so that translation does not affect it.
            if (ownLocal)
            {
                Matrix4x4f toLocal;
                Matrix4x4f::InvertAffine(toWorld, toLocal);
                position = toLocal.MultiplyPoint3(position);
                backward = toLocal.MultiplyVector3(backward);
            }
            // This reorders the system's own storage. The render values are prepared only
            // afterwards, so that entry i of the colours and sizes belongs to particle i.
            SortParticles(storage, sortMode, position, backward);
        }
        system.PrepareRenderValues(storage, set.values, 0, set.count);
        set.source.storage = &storage;
        set.source.transformed = ownLocal;
        set.source.toWorld = toWorld;
    }
    else
    {
        // The renderer's own system joins the list, so one loop handles it and its descendants
        // alike.
        children.insert(children.begin(), &system);
        bool sheet = false;
        int total = 0;
        for (ParticleSystem* s : children)
        {
            total += s->GetParticleCount();
            sheet = sheet || s->GetUVModule().enabled;
        }
        set.count = total;
        if (total == 0)
            return;
        set.merged.Reserve(total);
        set.values.Reserve(total);
        // One system with a sheet is enough to give every merged particle a frame; those from
        // systems without one keep the initial 0.
        if (sheet)
            set.values.sheet.resize_initialized(size_t(total), 0.0f);
        // Reused for each system in turn, so the copies below take exactly n entries instead of
        // relying on the size of its arrays.
        ParticleRenderValues own;
        for (ParticleSystem* s : children)
        {
            const ParticleStorage& storage = s->GetParticles();
            const int n = storage.Count();
            if (n == 0)
                continue;
            // The offset of this system's block, read before appending. Systems with 3, 0 and 5
            // particles start at 0, are skipped, and start at 3, for a total of 8.
            const int at = set.merged.Count();
            set.merged.AppendFrom(storage, at, false, false);
            s->PrepareRenderValues(storage, own, 0, n);
            // Only systems that simulate in local space are converted; the others already hold
            // world positions. After this step the whole set is in world space, which is why
            // source.transformed is false below.
            if (s->GetSettings().moveWithTransform)
            {
                const Matrix4x4f toWorld = SystemToWorld(*s);
                for (int i = at; i < at + n; ++i)
                {
                    set.merged.position[i] = toWorld.MultiplyPoint3(set.merged.position[i]);
                    set.merged.velocity[i] = toWorld.MultiplyVector3(set.merged.velocity[i]);
                    set.merged.stepVelocity[i] = toWorld.MultiplyVector3(set.merged.stepVelocity[i]);
                }
            }
            std::copy(own.colors.begin(), own.colors.begin() + n, set.values.colors.begin() + at);
            std::copy(own.sizes.begin(), own.sizes.begin() + n, set.values.sizes.begin() + at);
            if (sheet && own.HasSheet())
                std::copy(own.sheet.begin(), own.sheet.begin() + n, set.values.sheet.begin() + at);
        }
        // Here the render values already exist, so they are handed to the sort along with the
        // particles and have to follow the same reordering.
        SortParticles(set.merged, sortMode, camera.position, camera.backward, set.values.colors.data(),
                      set.values.sizes.data(), sheet ? set.values.sheet.data() : nullptr);
        set.source.storage = &set.merged;
        set.source.transformed = false;
    }
    set.source.colors = set.values.colors.data();
    set.source.sizes = set.values.sizes.data();
    set.source.sheet = set.values.HasSheet() ? set.values.sheet.data() : nullptr;
    // A source carries a single tile grid, taken from the renderer's own system for merged
    // particles as well.
    set.source.tilesX = system.GetTilesX();
    set.source.tilesY = system.GetTilesY();
}
} // namespace

// Builds the same vertices without touching the graphics device. out is cleared first, so it is
// empty whenever 0 is returned.
int ParticleSystemRenderer::BuildQuadVertices(const ParticleCameraValues& camera, std::vector<ParticleQuadVertex>& out)
{
    ParticleSystem* system = GetSystem();
    out.clear();
    if (system == nullptr)
        return 0;
    // Particle storage may only be read once the running jobs have finished, so this precedes
    // PrepareQuadDrawSet.
    ParticleSystem::SyncParticleJobs();
    QuadDrawSet set;
    PrepareQuadDrawSet(*system, m_SortMode, camera, set);
    if (set.count == 0)
        return 0;
    out.resize(size_t(set.count) * 4);
    BuildParticleQuads(set.source, 0, set.count, camera, GetQuadSettings(), out.data());
    s_QuadsBuilt += set.count;
    return set.count;
}

void ParticleSystemRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (m_RenderMode == kParticleMesh)
    {
        DrawMeshParticles(channels);
        return;
    }
    // A single renderer is drawn as a run of one, which keeps one code path for single and batched
    // quads.
    ParticleSystemRenderer* self = this;
    DrawQuadRun(&self, 1, CountParticlesToDraw(), channels);
}

// total is the particle count expected over the run and serves only to size chunks; the loop
// itself follows the counts found in each set. The property block of the first renderer applies to
// the whole run.
void ParticleSystemRenderer::DrawQuadRun(ParticleSystemRenderer* const* renderers, int count, int total,
                                         const VertexChannelBindings& channels)
{
    if (count <= 0 || total <= 0)
        return;
    Camera* cameraObject = CurrentCamera();
    if (cameraObject == nullptr)
        return;
    const ParticleCameraValues camera = ParticleCameraValues::FromCamera(*cameraObject);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    SetProperties(device, *renderers[0]);
    // Quads from several systems share a chunk, so no single object matrix would fit; a local
    // system's matrix goes to the quad builder through its source instead.
    device.SetWorldMatrix(IdentityMatrix());
    VertexDeclaration* declaration = QuadDeclaration(channels.ChannelMask());
    ParticleSystem::SyncParticleJobs();

    // One renderer may need several chunks; a run of small ones shares one.
    int drawn = 0;
    DynamicVBOChunkHandle chunk;
    int chunkUsed = 0;
    int chunkSize = 0;
    // A chunkSize of 0 means no chunk is open. The chunk is released with the vertices really
    // written, four per quad, before it is drawn, so a partly filled one draws no stale data.
    auto flush = [&]()
    {
        if (chunkSize == 0)
            return;
        vbo.ReleaseChunk(chunk, uint32_t(chunkUsed * 4), 0);
        if (chunkUsed > 0)
            vbo.DrawChunk(chunk, channels.ToInputMap(), declaration);
        chunkSize = chunkUsed = 0;
    };
    for (int r = 0; r < count; ++r)
    {
        ParticleSystem* system = renderers[r]->GetSystem();
        if (system == nullptr)
            continue;
        QuadDrawSet set;
        PrepareQuadDrawSet(*system, renderers[r]->m_SortMode, camera, set);
        const ParticleQuadSettings settings = renderers[r]->GetQuadSettings();
        for (int from = 0; from < set.count;)
        {
            if (chunkSize == 0)
            {
                // Never below what this renderer still has: counts taken
                // before the draw cannot stall it.
                chunkSize = std::min(std::max(total - drawn, set.count - from), kMaxParticlesPerQuadChunk);
                if (!vbo.GetChunk(sizeof(ParticleQuadVertex), uint32_t(chunkSize * 4), 0, kPrimitiveQuads, chunk) ||
                    chunk.vertexPointer == nullptr)
                    return; // nothing more is drawn
            }
            // Takes what is left of the renderer or what still fits, whichever is smaller. An open
            // chunk has room for at least one particle, so the loop always advances.
            const int n = std::min(set.count - from, chunkSize - chunkUsed);
            BuildParticleQuads(set.source, from, n, camera, settings,
                               static_cast<ParticleQuadVertex*>(chunk.vertexPointer) + 4 * chunkUsed);
            chunkUsed += n;
            from += n;
            drawn += n;
            s_QuadsBuilt += n;
            if (chunkUsed == chunkSize)
                flush();
        }
    }
    // Draws the last chunk when it was not filled to the end, as happens when fewer particles
    // turned up than total promised.
    flush();
    // Only runs of two or more renderers count as batched. Each quad is 2 triangles and 4
    // vertices, so 150 quads report 300 and 600.
    if (count >= 2)
        device.AddBatchingStats(2 * drawn, 4 * drawn, count);
}

// Collects quad renderers until their particles would no longer fit into one chunk, then draws
// them as a run. Null entries, other renderer types, mesh-mode renderers and those without
// particles are passed over.
void ParticleSystemRenderer::DynamicBatchRender(const BatchInstance* instances, int count,
                                                const VertexChannelBindings& channels, bool)
{
    std::vector<ParticleSystemRenderer*> run;
    int runTotal = 0;
    auto flush = [&]()
    {
        if (!run.empty())
            DrawQuadRun(run.data(), int(run.size()), runTotal, channels);
        run.clear();
        runTotal = 0;
    };
    for (int i = 0; i < count; ++i)
    {
        BaseRenderer* base = instances[i].renderer;
        if (base == nullptr || base->GetRendererType() != kRendererParticleSystem)
            continue;
        ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(base);
        if (renderer->m_RenderMode == kParticleMesh)
            continue;
        const int particles = renderer->CountParticlesToDraw();
        if (particles == 0)
            continue;
        if (particles >= kMaxParticlesPerQuadChunk + 1)
        {
            // Too many to share: drawn by itself, in chunks.
            ParticleSystemRenderer* self = renderer;
            DrawQuadRun(&self, 1, particles, channels);
            continue;
        }
        // The limit itself still fits. With 10 places left, a renderer with 10 particles joins the
        // run, while one with 11 makes the collected run draw first and starts a new one.
        if (runTotal + particles >= kMaxParticlesPerQuadChunk + 1)
            flush();
        run.push_back(renderer);
        runTotal += particles;
    }
    flush();
}

// sources must have room for kMeshSlots entries. If the second of three cached meshes has no
// triangles, the result is 1 and the third is not used either.
int ParticleSystemRenderer::GetMeshesInUse(MeshParticleSource* sources, std::uint32_t passChannels)
{
    if (m_MeshCacheStale)
    {
        m_MeshCacheStale = false;
        RebuildMeshCache();
    }
    int count = 0;
    for (int i = 0; i < kMeshSlots; ++i)
    {
        Mesh* mesh = m_CachedMeshes[i];
        // The first unusable entry ends the list.
        if (mesh == nullptr || mesh->GetVertexCount() == 0 || m_CachedTriangles[i].empty())
            break;
        sources[count++] = MakeMeshParticleSource(*mesh, m_CachedTriangles[i], passChannels);
    }
    return count;
}

// Gives up early, before waiting for the jobs, when there is no system, camera or usable mesh.
void ParticleSystemRenderer::DrawMeshParticles(const VertexChannelBindings& channels)
{
    ParticleSystem* system = GetSystem();
    Camera* cameraObject = CurrentCamera();
    if (system == nullptr || cameraObject == nullptr)
        return;
    const std::uint32_t requested = channels.ChannelMask();
    MeshParticleSource sources[kMeshSlots];
    const int meshCount = GetMeshesInUse(sources, requested);
    if (meshCount == 0)
        return;
    ParticleSystem::SyncParticleJobs();
    const ParticleCameraValues camera = ParticleCameraValues::FromCamera(*cameraObject);
    QuadDrawSet set;
    PrepareQuadDrawSet(*system, m_SortMode, camera, set);
    if (set.count == 0)
        return;
    const MeshParticleLayout layout = ComputeMeshParticleLayout(sources, meshCount, requested);

    // The layout's declaration: the default channel layout with the sets'
    // dimensions.
    std::uint32_t mask = kShaderChannelVertexMask | kShaderChannelColorMask;
    // Position and colour are always present; normals, tangents and texture sets are added only as
    // the layout has them. This mask has to describe the vertices WriteMeshParticle writes, or the
    // declaration would read them at wrong offsets.
    if (layout.normal)
        mask |= kShaderChannelNormalMask;
    if (layout.tangent)
        mask |= kShaderChannelTangentMask;
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    for (int i = 0; i < layout.sets; ++i)
    {
        mask |= 1u << (kShaderChannelTexCoord0 + i);
        formats[kShaderChannelTexCoord0 + i].dimension = std::uint8_t(layout.dimensions[i]);
    }
    ChannelInfoLayout channelLayout;
    BuildDefaultChannelLayout(mask, formats, channelLayout);
    VertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(channelLayout);
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(requested) : nullptr;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    SetProperties(device, *this);
    // A lone local-space system is moved into the world by the device here. Merged sets are
    // already in world space and leave toWorld unset, so transformed decides.
    device.SetWorldMatrix(set.source.transformed ? set.source.toWorld : IdentityMatrix());
    const ParticleStorage& storage = *set.source.storage;
    // Picked once for each particle, because the loop that sizes a chunk and the loop that fills
    // it must agree on the mesh. The choice rests on the particle's seed, not on its place in the
    // draw order.
    std::vector<int> choice(size_t(set.count));
    for (int i = 0; i < set.count; ++i)
        choice[size_t(i)] = PickParticleMesh(storage.randomSeed[i], meshCount);

    for (int first = 0; first < set.count;)
    {
        // As many particles as stay below 65,536 vertices and 32,000
        // indices; the first of a chunk always goes in.
        std::uint32_t vertices = 0, indices = 0;
        int last = first;
        while (last < set.count)
        {
            const MeshParticleSource& mesh = sources[choice[size_t(last)]];
            const std::uint32_t v = vertices + mesh.vertexCount;
            const std::uint32_t k = indices + std::uint32_t(mesh.indices->size());
            // With a mesh of 24 vertices and 36 indices, 888 particles make 31,968 indices and one
            // more would make 32,004, so the chunk closes at 888. Accepting the first particle
            // unconditionally ensures that the outer loop advances.
            if (last > first && (v >= 65536u || k >= 32000u))
                break;
            vertices = v;
            indices = k;
            ++last;
        }
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(std::uint32_t(layout.stride), vertices, indices, kPrimitiveTriangles, chunk) ||
            chunk.vertexPointer == nullptr || chunk.indexPointer == nullptr)
            return;
        std::uint8_t* out = static_cast<std::uint8_t*>(chunk.vertexPointer);
        std::uint16_t* index = static_cast<std::uint16_t*>(chunk.indexPointer);
        std::uint32_t base = 0;
        for (int i = first; i < last; ++i)
        {
            const MeshParticleSource& mesh = sources[choice[size_t(i)]];
            MeshParticleValues values;
            values.position = storage.position[i];
            // Storage without rotation axes passes a zero axis, as the axis array is not to be
            // read then.
            values.rotationAxis = storage.hasRotationAxes ? storage.rotationAxis[i] : Vector3f(0.0f, 0.0f, 0.0f);
            values.rotation = storage.rotation[i];
            values.size = set.source.sizes[i];
            values.color = set.source.colors[i];
            if (set.source.sheet != nullptr)
            {
                values.frame = set.source.sheet[i];
                values.tilesX = set.source.tilesX;
                values.tilesY = set.source.tilesY;
            }
            // base is the number of vertices already in the chunk, which shifts this copy's
            // indices to its own vertices. After copies of 4 and 24 vertices, the third starts at
            // 28.
            WriteMeshParticle(mesh, layout, values, out, index, base);
            out += size_t(layout.stride) * mesh.vertexCount;
            index += mesh.indices->size();
            base += mesh.vertexCount;
        }
        vbo.ReleaseChunk(chunk, vertices, indices);
        vbo.DrawChunk(chunk, channels.ToInputMap(), declaration);
        first = last;
    }
}

int ParticleSystemRenderer::GetQuadsBuiltThisFrame()
{
    return s_QuadsBuilt;
}

int ParticleSystemRenderer::GetQuadsBuiltLastFrame()
{
    return s_QuadsBuiltLastFrame;
}

// The finished count is saved before the counter is cleared, so this belongs at the frame's start,
// once per frame; a second call would overwrite the saved count.
void ParticleSystemRenderer::ResetQuadsBuiltThisFrame()
{
    s_QuadsBuiltLastFrame = s_QuadsBuilt;
    s_QuadsBuilt = 0;
}

int GetParticleRenderMode(const GameObject& gameObject)
{
    const ParticleSystemRenderer* renderer = RendererOf(gameObject);
    return renderer != nullptr ? renderer->GetRenderMode() : 0;
}

// A negative scene handle means the renderer is not registered in the scene.
bool IsParticleRendererInScene(const GameObject& gameObject)
{
    const ParticleSystemRenderer* renderer = RendererOf(gameObject);
    return renderer != nullptr && renderer->GetSceneHandle() >= 0;
}

// Passing InitializeClass as a class callback is what gets the mesh deletion handler registered.
void RegisterParticleRendererClass()
{
    RegisterClassInitCallbacks(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClassWithBases,
                               &ParticleSystemRenderer::InitializeClass, nullptr, nullptr);
}
