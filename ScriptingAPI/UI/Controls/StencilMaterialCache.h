#pragma once
// OrvexEngine.UI.StencilMaterialCache: copies of a base material set up for
// stencil masking, shared by every holder asking for the same setup and
// destroyed when the last holder gives its copy back.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <cstdint>

namespace OrvexEngine
{
class Material;

// The engine's stencil and colour-mask values the cache passes on.
enum class StencilOperation : int32_t
{
    Keep = 0,
    Zero = 1,
    Replace = 2,
};
enum class StencilCompare : int32_t
{
    Equal = 3,
    Always = 8,
};
constexpr int32_t kColorWriteAll = 15;
constexpr int32_t kColorWriteNone = 0;

class StencilCacheEntry final : public System::Object
{
    ZELKOR_CLASS(StencilCacheEntry, System::Object)

    void Ctor();

    zelkor::EngineRef<Material> baseMaterial;
    zelkor::EngineRef<Material> customMaterial;
    int32_t count;
    int32_t stencilId;
    int32_t operation;
    int32_t comparison;
    int32_t readMask;
    int32_t writeMask;
    bool useAlphaClip;
    int32_t colorMask;
};

class StencilMaterialCache final : public System::Object
{
    ZELKOR_CLASS(StencilMaterialCache, System::Object)

    static Material* Add(Material* baseMaterial, int32_t stencilId, StencilOperation operation,
                         StencilCompare comparison, int32_t colorMask, int32_t readMask, int32_t writeMask);
    static Material* Add(Material* baseMaterial, int32_t stencilId, StencilOperation operation,
                         StencilCompare comparison, int32_t colorMask)
    {
        return Add(baseMaterial, stencilId, operation, comparison, colorMask, 255, 255);
    }
    // Deprecated: "Use Material.Add instead."
    static Material* Add(Material* baseMaterial, int32_t stencilId);
    static void Remove(Material* customMaterial);
    // Gives a holder's copy back and empties its slot, so a second release
    // of the same slot cannot take a count another holder still owns.
    static void Release(zelkor::EngineRef<Material>& slot)
    {
        Material* held = slot.Get();
        slot = zelkor::EngineRef<Material>();
        Remove(held);
    }
    // Replaces a holder's copy: the old one goes back before the new is kept.
    static Material* Replace(zelkor::EngineRef<Material>& slot, Material* fresh)
    {
        Release(slot);
        slot = zelkor::EngineRef<Material>(fresh);
        return fresh;
    }
    static void ClearAll();

    // How many holders share a copy; 0 when the cache did not make it.
    static int32_t HolderCount(Material* customMaterial);
    static int32_t get_entryCount();

    // The shader properties the copies set.
    static const char* const kStencilRefProperty;
    static const char* const kStencilOpProperty;
    static const char* const kStencilCompProperty;
    static const char* const kStencilReadMaskProperty;
    static const char* const kStencilWriteMaskProperty;
    static const char* const kColorMaskProperty;
    static const char* const kAlphaClipProperty;

private:
    static System::Collections::Generic::List<StencilCacheEntry*>* Entries();

    static System::Collections::Generic::List<StencilCacheEntry*>* s_Entries;
};

} // namespace OrvexEngine
