// The screen manager's device variants: which atlas and font each reference
// points at on this device.
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Graphics/Graphics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AtlasVariant, "", "AtlasVariant", "Game")
{
    using Quenmoor::AtlasVariant;
    b.Sealed();
    // The runtime knows a field by the name registered here, so renaming a member in the header
    // also renames it for whatever data fills these entries.
    b.Serializable();
    ZELKOR_FIELD(atlas, Public);
    ZELKOR_FIELD(standardPath, Public);
    ZELKOR_FIELD(highResolutionPath, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::FontVariant, "", "FontVariant", "Game")
{
    using Quenmoor::FontVariant;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(font, Public);
    ZELKOR_FIELD(secondPath, Public);
    ZELKOR_FIELD(replacementPath, Public);
    ZELKOR_FIELD(checkHeight, Public);
    ZELKOR_FIELD(checkWidth, Public);
    ZELKOR_FIELD(minHeight, Public);
    ZELKOR_FIELD(minWidth, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DisplayRequirement, "", "DisplayRequirement", "Game")
{
    using Quenmoor::DisplayRequirement;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(checkHeight, Public);
    ZELKOR_FIELD(checkWidth, Public);
    ZELKOR_FIELD(minHeight, Public);
    ZELKOR_FIELD(minWidth, Public);
    ZELKOR_FIELD(minMemory, Public);
}

namespace Quenmoor
{

namespace
{
// The game object prefab at path; null when there is none.
OrvexEngine::GameObject* LoadPrefab(System::String* path)
{
    // An asset of another type comes out of As as null. The second test uses the engine's own
    // conversion rather than the pointer, so an object the engine no longer holds also counts as
    // missing.
    OrvexEngine::GameObject* prefab = zelkor::As<OrvexEngine::GameObject>(
        Dravik::ResourceUtil::LoadOfType(path, System::Type::Of<OrvexEngine::GameObject>()));
    return OrvexEngine::Object::op_Implicit(prefab) ? prefab : nullptr;
}
} // namespace

// Memory is a strict bound, the sizes are inclusive. With minMemory 1024, minHeight 1536 and only
// checkHeight set, a device reading 1024 fails at any height, while one reading 1025 with a height
// of 1536 qualifies.
bool ScreenManagerBase::QualifiesForHighResolution()
{
    DisplayRequirement* requirement = zelkor::NotNull(atlasRequirement);
    // 64-bit against the unsigned fields: a negative reading fails.
    int64_t memory = OrvexEngine::SystemInfo::get_systemMemorySize();
    if (memory <= static_cast<int64_t>(requirement->minMemory))
        return false;
    // With neither size checked the answer is no, so memory alone does not qualify a device.
    if (!requirement->checkHeight && !requirement->checkWidth)
        return false;
    if (requirement->checkHeight &&
        static_cast<int64_t>(OrvexEngine::Screen::get_height()) < static_cast<int64_t>(requirement->minHeight))
        return false;
    if (requirement->checkWidth &&
        static_cast<int64_t>(OrvexEngine::Screen::get_width()) < static_cast<int64_t>(requirement->minWidth))
        return false;
    return true;
}

void ScreenManagerBase::ApplyAtlasVariants()
{
    for (AtlasVariant* variant : *zelkor::NotNull(atlasVariants))
        ApplyAtlasVariant(variant);
}

void ScreenManagerBase::ApplyAtlasVariant(AtlasVariant* variant)
{
    zelkor::NotNull(variant);
    // The requirement is evaluated again for each variant, and one path is chosen without trying
    // the other: if the chosen prefab is missing, the atlas keeps the replacement it had.
    System::String* path = QualifiesForHighResolution() ? variant->highResolutionPath : variant->standardPath;
    OrvexEngine::GameObject* prefab = LoadPrefab(path);
    if (!prefab)
        return;
    // Cleared first, so a prefab without an atlas leaves none.
    variant->atlas->set_replacement(nullptr);
    variant->atlas->set_replacement(prefab->GetComponent<UIAtlas>());
}

void ScreenManagerBase::ApplyFontVariants()
{
    for (FontVariant* variant : *zelkor::NotNull(fontVariants))
        ApplyFontVariant(variant);
}

// Independent of atlasRequirement: each variant carries its own limits, and memory plays no part.
// Every size that is checked must be reached. With both checks on, minHeight 1536 and minWidth
// 2048, a screen 1536 high and 2000 wide leaves the font as it is.
void ScreenManagerBase::ApplyFontVariant(FontVariant* variant)
{
    zelkor::NotNull(variant);
    if (!variant->checkHeight && !variant->checkWidth)
        return;
    if (variant->checkHeight && OrvexEngine::Screen::get_height() < variant->minHeight)
        return;
    if (variant->checkWidth && OrvexEngine::Screen::get_width() < variant->minWidth)
        return;
    // An entry without a path is left alone before anything is loaded.
    if (System::String::IsNullOrEmpty(variant->replacementPath))
        return;
    OrvexEngine::GameObject* prefab = LoadPrefab(variant->replacementPath);
    if (!prefab)
        return;
    variant->font->set_substitute(prefab->GetComponent<UIFont>());
}

} // namespace Quenmoor
