/*
 * Runs a camera's image filters and provides the full-screen blits they draw with. A chain keeps
 * two ordered lists, one run after the opaque geometry and one at the end. Prepare takes two
 * temporary targets, DoImageFilters hands the image from filter to filter, and the final run
 * returns the targets to the pool. The source and destination of the running chain sit in one
 * static state, which Blit consults to attach the scene's depth. The end of the code connects
 * command buffers to these blits and to mesh drawing.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Textures/Drawing/GraphicsHelper.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr uint32_t kActivateResolveMultisampled = 2;

// The running chain; saved and put back around each chain so chains nest.
struct ChainState
{
    // True only while a filter function is being called; IsInsideImageFilter reports it.
    bool inside = false;
    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = nullptr;
};

ChainState& State()
{
    static ChainState state;
    return state;
}

// Returned by reference so that GetBlitCopyMaterial can fill the slot and ForgetBlitCopyMaterial
// can empty it.
Material*& BlitCopySlot()
{
    static Material* material = nullptr;
    return material;
}

const FastPropertyName& MainTexName()
{
    static const FastPropertyName name("_MainTex");
    return name;
}

int ComponentPosition(Behaviour* behaviour)
{
    // With no behaviour or no game object the position is -1, which sorts such a filter ahead of
    // the attached ones.
    if (behaviour == nullptr || behaviour->GetGameObjectPtr() == nullptr)
        return -1;
    return behaviour->GetGameObjectPtr()->GetComponentIndex(behaviour);
}

bool SameSize(const RenderTexture* a, const RenderTexture* b)
{
    return a != nullptr && b != nullptr && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

// The final destination of the running chain borrows the chain source's
// depth when the sizes match, so depth-tested filters see the scene's depth.
bool UsesChainSourceDepth(const RenderTexture* destination)
{
    const ChainState& state = State();
    // The order of the tests matters: SameSize fails on a null source, so the depth test after it
    // can use the pointer.
    return destination != nullptr && destination == state.finalDestination && SameSize(destination, state.source) &&
           state.source->GetDepthSurface() != nullptr;
}

void ActivateDestination(RenderTexture* destination, int cubeFace, uint32_t flags)
{
    // The texture must be created before its colour surface is fetched. If that fails, the plain
    // activation below is used, without the borrowed depth.
    if (destination != nullptr && UsesChainSourceDepth(destination) && RenderTexture::EnsureCreated(destination))
    {
        RenderSurfaceBase* color = destination->GetColorSurface();
        RenderTexture::SetActiveMRT(1, &color, State().source->GetDepthSurface(), &destination, 0, cubeFace, flags);
        return;
    }
    RenderTexture::SetActive(destination, 0, cubeFace, flags);
}


void ReleaseTemporary(RenderTexture* texture)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool(); pool != nullptr && texture != nullptr)
        pool->Release(texture);
}
} // namespace

// Returns targets that were prepared but never used up by a final run.
ImageEffectChain::~ImageEffectChain()
{
    ReleaseTargets();
}

void ImageEffectChain::Add(const ImageEffectEntry& filter)
{
    dynamic_array<ImageEffectEntry>& filters = filter.afterOpaque ? m_OpaqueFilters : m_FinalFilters;
    const int position = ComponentPosition(filter.behaviour);
    // Filters run in the order of their components on the game object. The search goes backwards
    // for the last entry that is not after the new one, so equal positions keep the order in which
    // they were added: with 0, 2, 2, 5 a new 2 goes to index 3. If no such entry exists, it goes
    // to the front.
    size_t insertAt = 0;
    for (size_t i = filters.size(); i-- > 0;)
    {
        if (ComponentPosition(filters[i].behaviour) <= position)
        {
            insertAt = i + 1;
            break;
        }
    }
    filters.insert(filters.begin() + insertAt, filter);
}

void ImageEffectChain::Remove(Behaviour* behaviour, ImageFilterFunction function)
{
    // Both lists are searched because the caller does not say which one holds the filter.
    // Behaviour and function must both match, so another function of the same behaviour stays.
    for (dynamic_array<ImageEffectEntry>* filters : {&m_OpaqueFilters, &m_FinalFilters})
    {
        auto end = std::remove_if(filters->begin(), filters->end(),
                                  [&](const ImageEffectEntry& entry)
                                  { return entry.behaviour == behaviour && entry.function == function; });
        filters->erase(end, filters->end());
    }
}

void ImageEffectChain::Prepare(bool hasImageFilters, bool hdr, int antiAliasing)
{
    // hasImageFilters lets the caller ask for targets even though no filter is registered here.
    if (IsEmpty() && !hasImageFilters)
        return;
    if (!RenderTexture::IsEnabled() || GetRenderTextureCaps().npotRenderTextureSupport == 0)
    {
        LogMessageOnce("can't use image filters (npot-RT are not supported or RT are disabled completely)",
                       kLogModeError);
        return;
    }
    // Targets left from an earlier Prepare go back to the pool first; overwriting the pointers
    // would lose them.
    ReleaseTargets();
    // Only the first target has a depth buffer of its own. The second can borrow it while a chain
    // runs.
    m_FirstTarget = GetImageFilterTemporary(true, hdr, antiAliasing);
    bool secondHDR = hdr;
    // One opaque filter that turns the image to LDR is enough, because the image stays LDR for the
    // rest of the chain and the second target receives its end result.
    for (const ImageEffectEntry& entry : m_OpaqueFilters)
        if (entry.transformsToLDR)
            secondHDR = false;
    m_SecondTarget = GetImageFilterTemporary(false, secondHDR, antiAliasing);
}

RenderTexture* ImageEffectChain::GetTargetAfterOpaque(bool forceLDR, int renderingPath) const
{
    // The second target is chosen only if there are opaque filters, and then either when LDR is
    // forced or when final filters exist and the rendering path is not 1. For example, opaque
    // filters alone without forceLDR give the first target.
    if (!m_OpaqueFilters.empty() && (!m_FinalFilters.empty() || forceLDR) && (forceLDR || renderingPath != 1))
        return m_SecondTarget;
    return m_FirstTarget;
}

void ImageEffectChain::ReleaseTargets()
{
    // Once released, a target may be handed to someone else, so the last destination must not keep
    // pointing at it.
    if (m_LastDestination == m_SecondTarget || m_LastDestination == m_FirstTarget)
        m_LastDestination = nullptr;
    ReleaseTemporary(m_FirstTarget);
    ReleaseTemporary(m_SecondTarget);
    m_FirstTarget = nullptr;
    m_SecondTarget = nullptr;
}

void ImageEffectChain::DoImageFilters(RenderTexture* destination, bool forceCopy, bool opaqueOnly, bool keepHDR,
                                      bool hdr)
{
    // Without targets (render textures unusable, or nothing prepared) there
    // is no image to filter.
    if (!RenderTexture::IsEnabled() || m_FirstTarget == nullptr)
        return;
    // The active target counts as the last destination until a filter or a copy has really written
    // to another one.
    m_LastDestination = RenderTexture::GetActive();
    // Decides where the image passes from the opaque run to the final run. When true, the opaque
    // run ends in the second target and the final run starts there; otherwise the final run starts
    // from the first. Both runs must therefore be called with the same forceCopy and keepHDR.
    const bool copyBeforeFinal = forceCopy || (!m_FinalFilters.empty() && !keepHDR);
    RenderTexture* source = nullptr;
    if (opaqueOnly)
    {
        source = m_FirstTarget;
        if (copyBeforeFinal)
            destination = m_SecondTarget;
    }
    else if (m_OpaqueFilters.empty())
        source = m_FirstTarget;
    else
        source = copyBeforeFinal ? m_SecondTarget : m_FirstTarget;

    // A filter may render another camera with its own chain, so the outer state is kept on the
    // stack and restored at the end.
    const ChainState saved = State();
    State().source = source;
    State().finalDestination = destination;

    // Filters may enable or disable others while they run.
    const std::vector<ImageEffectEntry> filters((opaqueOnly ? m_OpaqueFilters : m_FinalFilters).begin(),
                                                (opaqueOnly ? m_OpaqueFilters : m_FinalFilters).end());
    // Intermediate textures taken from the pool and not yet given back.
    std::vector<RenderTexture*> held;
    auto isTarget = [&](const RenderTexture* texture) { return texture == m_FirstTarget || texture == m_SecondTarget; };
    bool currentHDR = hdr;
    RenderTexture* current = source;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageEffectEntry& filter = filters[i];
        // The switch lasts: from this filter on, the intermediate textures use the LDR format,
        // even if later filters do not set the flag.
        if (filter.transformsToLDR)
            currentHDR = false;
        RenderTexture* stepDestination = destination;
        // Only the last filter writes to the destination. With three filters the image goes
        // source, temporary A, temporary B, destination; A is returned after the second filter and
        // B after the third.
        if (i + 1 < filters.size())
        {
            stepDestination = GetImageFilterTemporary(false, currentHDR, 1);
            if (stepDestination != nullptr)
                held.push_back(stepDestination);
        }
        State().inside = true;
        // The filter redraws the whole image, so the old colour is not needed. Depth is kept when
        // it is borrowed from the chain source, since the filter may test against it.
        if (stepDestination != nullptr)
            stepDestination->DiscardContents(true, !UsesChainSourceDepth(stepDestination));
        if (filter.function != nullptr)
            filter.function(filter.behaviour, current, stepDestination);
        State().inside = false;

        // This filter was the last reader of its input, so an intermediate can be reused at once.
        // The chain's own two targets are excepted: ReleaseTargets returns them.
        if (current != nullptr && !isTarget(current))
        {
            auto it = std::find(held.begin(), held.end(), current);
            if (it != held.end())
            {
                ReleaseTemporary(current);
                held.erase(it);
            }
        }
        // Blit decides on a vertical flip by the sign of the texel height, so it is set again
        // before the next filter reads this texture.
        if (stepDestination != nullptr)
            stepDestination->CorrectVerticalTexelSize(true);
        current = stepDestination;
    }

    bool copied = false;
    // Without filters nothing has moved the image yet, so a forced copy has to bring it to the
    // destination.
    if (!opaqueOnly && forceCopy && filters.empty())
    {
        ImageFilters::CopyTexture(source, destination);
        copied = true;
    }
    // Only a destination that received the image takes the depth: an empty
    // opaque chain must leave the camera drawing into its first target.
    if ((!filters.empty() || copied) && source != nullptr && source->GetDepthSurface() != nullptr &&
        destination != nullptr && SameSize(source, destination) && RenderTexture::EnsureCreated(destination) &&
        destination->GetColorSurface() != nullptr)
    {
        // Whatever is drawn next into the destination is then still tested against the scene's
        // depth.
        RenderSurfaceBase* color = destination->GetColorSurface();
        RenderTexture::SetActiveMRT(1, &color, source->GetDepthSurface(), &destination);
    }
    if (!filters.empty() || copied)
        m_LastDestination = destination;
    for (RenderTexture* texture : held)
        if (!isTarget(texture))
            ReleaseTemporary(texture);
    // After an opaque run the targets must stay, because the final run reads its image from one of
    // them.
    if (!opaqueOnly)
        ReleaseTargets();
    // Restored last, since the forced copy above still needs this chain's state to find the
    // borrowed depth.
    State() = saved;
}

RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, int antiAliasing, bool halfWidth, bool halfHeight)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    GfxDevice* device = GetUncheckedGfxDevice();
    // Callers must expect null, here as well as when the pool cannot supply a texture.
    if (pool == nullptr || device == nullptr)
        return nullptr;
    const int format = hdr ? device->GetDefaultHDRRTFormat() : device->GetDefaultRTFormat();
    // The sizes are relative: -1 asks for the full size and -2 for half, separately for width and
    // height.
    RenderTexture* texture =
        pool->Acquire(halfWidth ? -2 : -1, halfHeight ? -2 : -1, depth ? 2 : 0, format, 0, 0, antiAliasing);
    if (texture == nullptr)
        return nullptr;
    texture->CorrectVerticalTexelSize(true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

bool IsInsideImageFilter()
{
    return State().inside;
}

namespace ImageFilters
{
Material* GetBlitCopyMaterial()
{
    Material*& material = BlitCopySlot();
    // One material is shared by all plain copies. A failed shader lookup is not remembered, so a
    // later call can succeed once the shader is there.
    if (material != nullptr)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    if (shader == nullptr)
    {
        LogError("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    material = Material::CreateMaterial(shader, kHideAndDontSave);
    return material;
}

void ForgetBlitCopyMaterial()
{
    // Only drops the pointer and does not destroy the material; the next use creates a new one.
    BlitCopySlot() = nullptr;
}

void Blit(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget, int cubeFace)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const RenderTexture* active = RenderTexture::GetActive();
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    // A multisampled active target has to be resolved before it is left, so the destination is
    // activated in that case even if the caller did not ask for it.
    if (setTarget || activeMultisampled)
        ActivateDestination(destination, cubeFace, activeMultisampled ? kActivateResolveMultisampled : 0);
    // Without a material the call only switches the target.
    if (material == nullptr)
        return;
    const int passCount = material->GetPassCount();
    // -1 stands for all passes, so a material with 3 passes accepts -1 to 2.
    if (pass < -1 || pass >= passCount)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d",
                      pass, material->GetName(), passCount);
        LogError(message, material);
        return;
    }
    ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return;

    bool setMainTex = false;
    float u = 1.0f;
    float v = 1.0f;
    bool flipV = false;
    if (source != nullptr)
    {
        // A render texture that was never drawn to may have no surface yet, and it is about to be
        // sampled.
        if (RenderTexture* renderSource = dynamic_cast<RenderTexture*>(source))
            RenderTexture::EnsureCreated(renderSource);
        if (material->HasProperty(MainTexName()))
        {
            material->SetTexture(MainTexName(), source);
            setMainTex = true;
        }
        // Textures padded to a larger stored size show only their visible part.
        if (source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            // An image 100 wide stored in a texture 128 wide gives u = 0.78125, which leaves the
            // padding out.
            u = float(source->GetDataWidth()) / float(source->GetGLWidth());
            v = float(source->GetDataHeight()) / float(source->GetGLHeight());
        }
        // A negative texel height marks an image stored upside down, which the quad has to turn
        // over.
        flipV = source->GetTexelSizeY() < 0.0f;
    }

    {
        // The block limits the life of the saved matrices: they are put back at its end, after the
        // last pass is drawn.
        DeviceMatricesState savedMatrices;
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f);
        // With 3 passes, -1 runs 0, 1 and 2, while pass 1 runs from 1 up to but not including 2.
        const int first = pass == -1 ? 0 : pass;
        const int last = pass == -1 ? passCount : pass + 1;
        for (int i = first; i < last; ++i)
        {
            const VertexChannelBindings* channels = material->SetPass(i, *context);
            DrawFullscreenTexturedQuad(*device, channels, flipV, u, v);
        }
    }
    // The material outlives the blit and may be shared, so it must not go on referring to the
    // source.
    if (setMainTex)
        material->SetTexture(MainTexName(), nullptr);
}

void CopyTexture(Texture* source, RenderTexture* destination)
{
    // A null source takes this path as well, because the screen path below needs the source's size
    // when there is no camera.
    if (destination != nullptr || source == nullptr)
    {
        if (Material* copy = GetBlitCopyMaterial())
            Blit(source, destination, copy, -1, true, -1);
        return;
    }
    // To the screen: within the current camera's rectangle.
    RenderTexture::SetActive(nullptr);
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const Rectf rect = camera != nullptr
                           ? camera->GetRenderRectangle()
                           : Rectf(0.0f, 0.0f, float(source->GetDataWidth()), float(source->GetDataHeight()));
    // Set after the screen becomes the target, and the blit below passes setTarget false, so that
    // activating the target again does not undo this rectangle.
    SetViewportFromRect(rect);
    if (Material* copy = GetBlitCopyMaterial())
        Blit(source, nullptr, copy, -1, false, -1);
}
} // namespace ImageFilters

namespace
{
RenderTexture* CurrentCameraBuiltinTexture(int type)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr ? camera->GetTargetForBuiltinTexture(type) : nullptr;
}

void CommandBufferBlit(Texture* source, RenderTexture* destination, Material* material, int pass)
{
    // A pass number means nothing without the material it belongs to, so the copy material runs
    // all its passes.
    if (material == nullptr)
    {
        material = ImageFilters::GetBlitCopyMaterial();
        pass = -1;
    }
    if (material != nullptr)
        ImageFilters::Blit(source, destination, material, pass, true, -1);
}

void CommandBufferDrawMesh(const VertexChannelBindings& channels, Mesh& mesh, int subMesh)
{
    DrawUtil::DrawMeshRaw(channels, mesh, subMesh);
}
} // namespace

void InstallCommandBufferHooks()
{
    // Command buffers call through these pointers for the work that depends on the current camera
    // and the drawing helpers.
    CommandBufferHooks hooks;
    hooks.getBuiltinTexture = &CurrentCameraBuiltinTexture;
    hooks.blit = &CommandBufferBlit;
    hooks.drawMesh = &CommandBufferDrawMesh;
    hooks.setupWorldMatrix = &SetupWorldMatrix;
    SetCommandBufferHooks(hooks);
}
