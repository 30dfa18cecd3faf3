#pragma once
// A camera's post-processing chain: behaviours with "OnRenderImage" on the
// camera's game object, each reading the image so far and writing the next,
// the last one into the camera's real target. Also the blit that draws a
// texture through a material into another, which filters, command buffers
// and scripts use to copy images. Main thread.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>

class Behaviour;
class Material;
class RenderTexture;
class Texture;

// Invokes the behaviour's "OnRenderImage" with (source, destination).
using ImageFilterFunction = void (*)(Behaviour* behaviour, RenderTexture* source, RenderTexture* destination);

struct ImageEffectEntry
{
    Behaviour* behaviour;
    ImageFilterFunction function;
    uint8_t transformsToLDR;
    uint8_t afterOpaque;
};

class ImageEffectChain
{
public:
    ImageEffectChain() = default;
    ~ImageEffectChain();
    ImageEffectChain(const ImageEffectChain&) = delete;
    ImageEffectChain& operator=(const ImageEffectChain&) = delete;

    // Keeps each array in the order of the behaviours on their game object,
    // whatever the order they were enabled in.
    void Add(const ImageEffectEntry& filter);
    void Remove(Behaviour* behaviour, ImageFilterFunction function);

    void Prepare(bool hasImageFilters, bool hdr, int antiAliasing);
    RenderTexture* GetFirstTarget() const { return m_FirstTarget; }
    RenderTexture* GetTargetAfterOpaque(bool forceLDR, int renderingPath) const;
    // Null: the back buffer.
    RenderTexture* GetLastDestination() const { return m_LastDestination; }

    void DoImageFilters(RenderTexture* destination, bool forceCopy, bool opaqueOnly, bool keepHDR, bool hdr);

    const dynamic_array<ImageEffectEntry>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const dynamic_array<ImageEffectEntry>& GetFinalFilters() const { return m_FinalFilters; }
    bool IsEmpty() const { return m_OpaqueFilters.empty() && m_FinalFilters.empty(); }
    // Both targets back to the pool (a render that ends early).
    void ReleaseTargets();

private:
    dynamic_array<ImageEffectEntry> m_OpaqueFilters;
    dynamic_array<ImageEffectEntry> m_FinalFilters;
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_LastDestination = nullptr;
};

// A temporary of the current camera's size (halved on request) named
// "ImageEffects Temp", upright. Null when the pool cannot give one.
RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, int antiAliasing, bool halfWidth = false,
                                       bool halfHeight = false);

// True while a filter of a chain runs.
bool IsInsideImageFilter();

namespace ImageFilters
{
// Draws source through the material's pass (-1: every pass in order) as a
// full-screen quad into destination (null: the back buffer). An invalid pass
// logs and draws nothing.
void Blit(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget = true,
          int cubeFace = -1);
// Made once from "Hidden/BlitCopy"; null, with an error, before the shader
// is there.
Material* GetBlitCopyMaterial();
void ForgetBlitCopyMaterial();
void CopyTexture(Texture* source, RenderTexture* destination);
} // namespace ImageFilters

// Gives the command buffers of the meshes library the current camera's
// built-in textures, the blit and mesh drawing.
void InstallCommandBufferHooks();
