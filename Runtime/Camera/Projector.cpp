/*
 * Draws a projector's material again over the visible renderers its frustum touches. While
 * registered, the projector waits in the render manager at the queue RenderQueueFor picks, and
 * RenderRenderable hands the camera's cull results to Render. Render builds the world-to-projector
 * matrices once per call, multiplies them by each receiver's world matrix and publishes the
 * products before it sets a pass. ValidateSettings runs from CheckConsistency and keeps the clip
 * range from collapsing, since the matrices divide by it.
 */
#include "Runtime/Camera/Projector.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"

#include <cmath>

namespace
{
constexpr int kGeometryQueue = 2000;
constexpr int kFirstTransparentQueue = 2501;
constexpr TransferMetaFlags kProjectorHiddenFlag = TransferMetaFlags(0x800);

const FastPropertyName& ProjectorName()
{
    static const FastPropertyName name{"_Projector"};
    return name;
}
const FastPropertyName& ProjectorDistanceName()
{
    static const FastPropertyName name{"_ProjectorDistance"};
    return name;
}
const FastPropertyName& ProjectorClipName()
{
    static const FastPropertyName name{"_ProjectorClip"};
    return name;
}

// "_Projector" and its two companions are built-in matrix names: a shader's
// parameters read them from the device's built-in values, never from the
// material, so a draw that only set them on its material would be handed
// zeros.
void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinGlobalMatrix(name, index) && index >= 0 && index < kBuiltinMatrixCount)
        device.GetBuiltinParamValues().matrices[index] = value;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Scaling(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

// Products right to left: Chain({A, B, C}) = A × B × C.
Matrix4x4f Chain(std::initializer_list<Matrix4x4f> factors)
{
    Matrix4x4f result;
    result.SetIdentity();
    for (const Matrix4x4f& factor : factors)
    {
        // The product goes to a separate matrix because result is still being read as an operand.
        Matrix4x4f next;
        MultiplyMatrices4x4(result, factor, next);
        result = next;
    }
    return result;
}

// Keeps the sign of a value too small to divide by.
float AwayFromZero(float value)
{
    if (std::fabs(value) < 1e-8f)
        return value < 0.0f ? -1e-8f : 1e-8f;
    return value;
}

// A missing material, shader or runtime shader counts as not ignoring, so such a slot still
// receives the projection.
bool SlotIgnoresProjectors(const Material* material)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->GetIgnoreProjector();
}
} // namespace

Projector::Projector(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// Data that carries the first spelling loads into the field Transfer names by the second. A
// renamed field in Transfer needs an entry here to keep its stored values.
void Projector::InitializeClass()
{
    RegisterAllowedFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowedFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

// Repeats the defaults of the header's member initialisers, so the two have to change together.
// The material reference is left as it is.
void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    ValidateSettings();
}

// The names and their order are the stored layout, so a change here changes what existing data
// loads as.
template <class TransferFunction> void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kProjectorHiddenFlag);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kProjectorHiddenFlag);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kProjectorHiddenFlag);
    TRANSFER(m_AspectRatio);
    TRANSFER(m_Orthographic);
    // The bool before this takes less than four bytes; aligning puts the next float back on its
    // boundary.
    transfer.Align();
    TRANSFER(m_OrthographicSize);
    transfer.Transfer(m_Material, "m_Material", kProjectorHiddenFlag);
    TRANSFER(m_IgnoreLayers);
}

ORVEX_IMPLEMENT_TRANSFER(Projector)

void Projector::ValidateSettings()
{
    if (m_Orthographic)
    {
        // An orthographic range may be negative or run backwards and only needs a gap of 0.01.
        // With near 5, a far of 5 becomes 5.01 and a far of 4.995 becomes 4.99, which keeps the
        // direction.
        const float depth = m_FarClipPlane - m_NearClipPlane;
        if (std::fabs(depth) < 0.01f)
            m_FarClipPlane = depth < 0.0f ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        // Near is clamped first because far is measured from it: near 0 and far 0 end as 0.01 and
        // 0.02.
        m_NearClipPlane = std::max(m_NearClipPlane, 0.01f);
        m_FarClipPlane = std::max(m_FarClipPlane, m_NearClipPlane + 0.01f);
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

// Only a queue of exactly 2000 is moved, to 2501; a material at 2450 or 3000 keeps its place. No
// material also gives 2501, so the projector can be registered before it has one.
int Projector::RenderQueueFor(const Material* material)
{
    if (material == nullptr)
        return kFirstTransparentQueue;
    const int queue = material->GetActualRenderQueue();
    return queue == kGeometryQueue ? kFirstTransparentQueue : queue;
}

void Projector::RegisterWithManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // Removing first makes a second call move the projector to its present queue instead of
    // listing it twice. The queue is read here only, so a material whose queue changes later takes
    // effect at the next registration.
    manager->RemoveCameraRenderable(this);
    m_RegisteredQueue = RenderQueueFor(m_Material.Dereference());
    manager->AddCameraRenderable(this, m_RegisteredQueue);
}

void Projector::UnregisterFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
    m_RegisteredQueue = -1;
}

void Projector::GetProjectionMatrix(Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        // The size is half the height: size 10 with aspect 2 spans -20 to 20 across and -10 to 10
        // up.
        const float halfWidth = m_OrthographicSize * m_AspectRatio, halfHeight = m_OrthographicSize;
        out.SetOrthographic(-halfWidth, halfWidth, -halfHeight, halfHeight, m_NearClipPlane, m_FarClipPlane);
    }
    else
        out.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
}

// Builds matrices that start from world space; Render adds each receiver's own world matrix on the
// right. Without a game object or transform the projector stands at the world origin.
void Projector::SetupProjectorMatrices(Material* material, ProjectorMatrices& out) const
{
    Matrix4x4f view;
    view.SetIdentity();
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = gameObject->GetTransform())
            transform->GetWorldToLocalMatrixNoScale(view);
    Matrix4x4f projection;
    GetProjectionMatrix(projection);
    // The transform looks along +z while the projection expects the view along -z, so z is negated
    // between the two.
    const Matrix4x4f flip = Scaling(1.0f, 1.0f, -1.0f);
    // R: x takes the distance along the projector's forward axis.
    Matrix4x4f forwardToX;
    forwardToX.SetIdentity();
    // Row 0 becomes (0, 0, 1, 0), so x receives the local z; the other rows stay those of the
    // identity.
    forwardToX.Get(0, 0) = 0.0f;
    forwardToX.Get(0, 2) = 1.0f;
    const float far = m_FarClipPlane, near = m_NearClipPlane;
    const float invRange = 1.0f / (far - near);

    // Halving x and y and then adding 0.5 × w turns the -1 to 1 range into 0 to 1 after the
    // perspective divide: the left edge gives -0.5 + 0.5 = 0, the right edge 1.
    out.projector = Chain({Translation(0.5f, 0.5f, 0.0f), projection, flip, Scaling(0.5f, 0.5f, 1.0f), view});
    // x becomes distance / far: 25 units ahead with far 100 gives 0.25.
    out.projectorDistance = Chain({forwardToX, Scaling(1.0f / far, 1.0f / far, 1.0f / far), view});
    // x becomes (distance - near) / (far - near): with near 10 and far 60, a point 35 units ahead
    // gives 25 / 50 = 0.5. The translation must act before the scale.
    out.projectorClip =
        Chain({forwardToX, Scaling(invRange, invRange, invRange), Translation(-near, -near, -near), view});
    // Leaves out the 0 to 1 remapping, because the frustum planes are extracted from the plain
    // clip-space matrix.
    out.viewProjection = Chain({projection, flip, view});
    out.material = material;
    out.subShaderIndex = 0;
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    // Without a shader the count is 0, and Render's pass loop then draws nothing.
    out.passCount = shader != nullptr ? material->GetPassCount() : 0;
}

void Projector::RenderRenderable(Camera& camera)
{
    // Without cull results there is no list of receivers, so nothing is drawn.
    if (const CameraCullOutput* cullResults = camera.GetRenderingCullResults())
        Render(*cullResults, camera);
}

void Projector::Render(const CameraCullOutput& cullResults, Camera& camera)
{
    // Draws with a replacement shader skip projectors, as do cameras whose culling mask lacks the
    // projector's own layer.
    Material* material = m_Material.Dereference();
    if (material == nullptr || cullResults.replacementShaderID != 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || (camera.GetCullingMask() & (1u << (gameObject->GetLayer() & 31u))) == 0)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    ShaderPassContext* context = GetShaderPassContext();
    if (device == nullptr || context == nullptr)
        return;

    // The loop changes the world matrix for each receiver; both matrices go back at the end so
    // later draws start from the state they left.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    ProjectorMatrices block;
    SetupProjectorMatrices(material, block);
    Plane planes[6];
    // The matrix starts from world space, so the planes are in world space too and can be tested
    // against world bounds directly.
    ExtractProjectionPlanes(block.viewProjection, planes);

    for (const VisibleNode& node : cullResults.nodes)
    {
        BaseRenderer* renderer = node.renderer;
        // A set bit in m_IgnoreLayers excludes a layer, the reverse of the camera's culling mask.
        // The & 31 keeps the shift within the 32 bits.
        if (renderer == nullptr || (m_IgnoreLayers.m_Bits & (1u << (uint32_t(renderer->GetLayer()) & 31u))) != 0)
            continue;
        // Refreshes a moved renderer's matrix and bounds and clears its marks.
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        if (!IntersectAABBFrustum(bounds, planes))
            continue;
        Matrix4x4f product;
        // Has to follow GetWorldAABB, which brings m_WorldMatrix up to date. The product takes the
        // renderer's own vertices straight into projector space.
        MultiplyMatrices4x4(block.projector, renderer->m_WorldMatrix, product);
        material->SetMatrix(ProjectorName(), product.GetPtr());
        SetBuiltinMatrix(*device, "_Projector", product);
        MultiplyMatrices4x4(block.projectorDistance, renderer->m_WorldMatrix, product);
        material->SetMatrix(ProjectorDistanceName(), product.GetPtr());
        SetBuiltinMatrix(*device, "_ProjectorDistance", product);
        MultiplyMatrices4x4(block.projectorClip, renderer->m_WorldMatrix, product);
        material->SetMatrix(ProjectorClipName(), product.GetPtr());
        SetBuiltinMatrix(*device, "_ProjectorClip", product);
        SetupWorldMatrix(renderer->m_WorldMatrix, renderer->m_TransformType);

        for (int pass = 0; pass < block.passCount; ++pass)
        {
            // The three matrices must be set by now, since this call prepares the pass for
            // drawing. A null result skips this pass only.
            const VertexChannelBindings* channels = material->SetPass(pass, *context, block.subShaderIndex);
            if (channels == nullptr)
                continue;
            for (int slot = 0, slots = renderer->GetMaterialCount(); slot < slots; ++slot)
            {
                const int slotMaterial = renderer->GetMaterial(slot);
                // An empty slot has no shader to opt out with, so it's drawn like any other.
                if (slotMaterial != 0 &&
                    SlotIgnoresProjectors(PPtr<Material>::FromInstanceID(slotMaterial).Dereference()))
                    continue;
                renderer->Render(renderer->GetSubsetIndex(slot), *channels);
            }
        }
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

// Passing InitializeClass as a callback is what gets the field renames registered.
void RegisterProjectorClass()
{
    RegisterClassInitCallbacks(Projector::kClassID, &Projector::RegisterClassWithBases, &Projector::InitializeClass,
                               nullptr, nullptr);
}
