/*
 * Keeps one static list of entries, each tying a base material and a stencil setup to a configured
 * copy and a holder count. Add either hands the base material back unchanged, raises the count of
 * a matching entry, or builds and lists a new copy. Remove lowers that count and destroys the copy
 * when the last holder leaves, so each Add should be paired with one Remove of the material it
 * returned. ClearAll drops everything whatever the counts say.
 */
#include "ScriptingAPI/UI/Controls/StencilMaterialCache.h"

#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/UI/Controls/UIObjectUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <string>

ZELKOR_REGISTER_CLASS(OrvexEngine::StencilCacheEntry, "OrvexEngine", "StencilCacheEntry", "OrvexEngine")
{
    ZELKOR_FIELD(baseMaterial, Public);
    ZELKOR_FIELD(customMaterial, Public);
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(stencilId, Public);
    ZELKOR_FIELD(operation, Public);
    ZELKOR_FIELD(comparison, Public);
    ZELKOR_FIELD(readMask, Public);
    ZELKOR_FIELD(writeMask, Public);
    ZELKOR_FIELD(useAlphaClip, Public);
    ZELKOR_FIELD(colorMask, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::StencilMaterialCache, "OrvexEngine", "StencilMaterialCache", "OrvexEngine")
{
    ZELKOR_STATIC_FIELD(s_Entries, Private);
}

namespace OrvexEngine
{

const char* const StencilMaterialCache::kStencilRefProperty = "_Stencil";
const char* const StencilMaterialCache::kStencilOpProperty = "_StencilOp";
const char* const StencilMaterialCache::kStencilCompProperty = "_StencilComp";
const char* const StencilMaterialCache::kStencilReadMaskProperty = "_StencilReadMask";
const char* const StencilMaterialCache::kStencilWriteMaskProperty = "_StencilWriteMask";
const char* const StencilMaterialCache::kColorMaskProperty = "_ColorMask";
// Unlike the six names above, this one is not among the properties Add requires, though Add still
// sets it on each new copy.
const char* const StencilMaterialCache::kAlphaClipProperty = "_UseUIAlphaClip";

System::Collections::Generic::List<StencilCacheEntry*>* StencilMaterialCache::s_Entries;

void StencilCacheEntry::Ctor()
{
    Object::Ctor();
    // StencilCompare has no member with value 0, so a new entry starts at Always (8). Add
    // overwrites this before the entry joins the list.
    comparison = static_cast<int32_t>(StencilCompare::Always);
}

// Creates the list on first use. The other methods reach it through here and not through
// s_Entries, so they need no null check even when nothing has been added yet.
System::Collections::Generic::List<StencilCacheEntry*>* StencilMaterialCache::Entries()
{
    if (s_Entries == nullptr)
        s_Entries = System::Collections::Generic::List<StencilCacheEntry*>::New();
    return s_Entries;
}

int32_t StencilMaterialCache::get_entryCount()
{
    return Entries()->Count();
}

int32_t StencilMaterialCache::HolderCount(Material* customMaterial)
{
    auto* entries = Entries();
    // Matches by identity, so a base material gives 0 even while copies of it are in use.
    for (int32_t i = 0; i < entries->Count(); ++i)
        if ((*entries)[i]->customMaterial.Get() == customMaterial)
            return (*entries)[i]->count;
    return 0;
}

Material* StencilMaterialCache::Add(Material* baseMaterial, int32_t stencilId)
{
    (void)baseMaterial;
    (void)stencilId;
    // Both arguments are ignored and the result is null, unlike the full overload, which falls
    // back to the base material.
    return nullptr;
}

Material* StencilMaterialCache::Add(Material* baseMaterial, int32_t stencilId, StencilOperation operation,
                                    StencilCompare comparison, int32_t colorMask, int32_t readMask,
                                    int32_t writeMask)
{
    zelkor::EngineRef<Material> base(baseMaterial);
    // With a stencil id of 0 or less and all colour channels written, a copy would change nothing,
    // so the base itself is returned. Id 0 with colour mask 15 takes this exit, but id 0 with mask
    // 0 goes on to make a copy. A base returned here is not counted, and passing it to Remove
    // later matches no entry.
    if ((stencilId <= 0 && colorMask == kColorWriteAll) || base == nullptr)
        return baseMaterial;

    for (const char* property : {kStencilRefProperty, kStencilOpProperty, kStencilCompProperty, kStencilReadMaskProperty,
                                 kStencilWriteMaskProperty, kColorMaskProperty})
    {
        // The check runs before the cache is searched or changed, so a material lacking a property
        // leaves no entry behind. The first missing property ends the call with one warning, and
        // the caller carries on with the unmasked base.
        if (!base->HasPropertyByName(System::String::New(property)))
        {
            Debug::LogWarningWithContext(
                System::String::Concat(ZSTR("Material "), base->get_name(),
                                       System::String::New(std::string(" doesn't have ") + property +
                                                           " property: it cannot be used for stencil masking")),
                baseMaterial);
            return baseMaterial;
        }
    }

    auto* entries = Entries();
    const int32_t op = static_cast<int32_t>(operation);
    const int32_t comp = static_cast<int32_t>(comparison);
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        StencilCacheEntry* entry = (*entries)[i];
        // All seven inputs must match for a copy to be shared. useAlphaClip is left out because it
        // follows from the operation and the write mask, which are compared already. A new input
        // that affects the copy must be added here too, or holders with different setups would
        // share one material.
        if (entry->baseMaterial.Get() == baseMaterial && entry->stencilId == stencilId && entry->operation == op &&
            entry->comparison == comp && entry->readMask == readMask && entry->writeMask == writeMask &&
            entry->colorMask == colorMask)
        {
            ++entry->count;
            return entry->customMaterial.Get();
        }
    }

    auto* entry = zelkor::New<StencilCacheEntry>();
    entry->count = 1;
    entry->baseMaterial = base;
    Material* custom = zelkor::New<Material>(baseMaterial);
    custom->set_hideFlags(static_cast<HideFlags>(61));
    entry->customMaterial = zelkor::EngineRef<Material>(custom);
    entry->stencilId = stencilId;
    entry->operation = op;
    entry->comparison = comp;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorMask;
    // Alpha clipping is turned on only for copies that write to the stencil. Replace (2) with
    // write mask 255 gives true; Keep (0), or a write mask of 0, gives false.
    entry->useAlphaClip = op != 0 && writeMask >= 1;

    // Spells the setup out in the material's name, with enums as numbers: id 1, Replace, Always
    // and the default masks give "Stencil Id:1, Op:2, Comp:8, WriteMask:255, ReadMask:255,
    // ColorMask:15, AlphaClip:True" and then the base name in brackets.
    const std::string name = "Stencil Id:" + std::to_string(stencilId) + ", Op:" + std::to_string(op) +
                             ", Comp:" + std::to_string(comp) + ", WriteMask:" + std::to_string(writeMask) +
                             ", ReadMask:" + std::to_string(readMask) + ", ColorMask:" + std::to_string(colorMask) +
                             ", AlphaClip:" + (entry->useAlphaClip ? "True" : "False") + " (" +
                             base->get_name()->ToUtf8() + ")";
    custom->set_name(System::String::New(name));

    custom->SetIntByName(System::String::New(kStencilRefProperty), stencilId);
    custom->SetIntByName(System::String::New(kStencilOpProperty), op);
    custom->SetIntByName(System::String::New(kStencilCompProperty), comp);
    custom->SetIntByName(System::String::New(kStencilReadMaskProperty), readMask);
    custom->SetIntByName(System::String::New(kStencilWriteMaskProperty), writeMask);
    custom->SetIntByName(System::String::New(kColorMaskProperty), colorMask);
    custom->SetIntByName(System::String::New(kAlphaClipProperty), entry->useAlphaClip ? 1 : 0);

    // Listed last, once the copy is fully set up, so a later Add with the same inputs finds a
    // finished material.
    entries->Add(entry);
    return custom;
}

void StencilMaterialCache::Remove(Material* customMaterial)
{
    if (zelkor::EngineRef<Material>(customMaterial) == nullptr)
        return;
    auto* entries = Entries();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        StencilCacheEntry* entry = (*entries)[i];
        if (entry->customMaterial.Get() != customMaterial)
            continue;
        // The count only ever reaches 0 once: the entry leaves the list then,
        // so a holder giving back more than it took cannot destroy a copy a
        // later request made anew.
        if (--entry->count > 0)
            return;
        // Reached by the last holder only: with three holders the count goes 3, 2, 1 and the copy
        // survives, and the third Remove destroys it.
        UIObjectUtil::DestroyImmediate(entry->customMaterial.Get());
        entry->baseMaterial = zelkor::EngineRef<Material>();
        // Removing shifts the later entries down, which does no harm here because the loop is left
        // at once.
        entries->RemoveAt(i);
        return;
    }
}

// Ignores the counts, so holders may still refer to copies destroyed here. A Remove they make
// afterwards finds no entry and does nothing.
void StencilMaterialCache::ClearAll()
{
    auto* entries = Entries();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        StencilCacheEntry* entry = (*entries)[i];
        UIObjectUtil::DestroyImmediate(entry->customMaterial.Get());
        entry->baseMaterial = zelkor::EngineRef<Material>();
    }
    entries->Clear();
}

} // namespace OrvexEngine
