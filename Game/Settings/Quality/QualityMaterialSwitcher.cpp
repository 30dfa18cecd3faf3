/*
 * Swaps the materials of a list of renderers, either by detail level or for display in a panel.
 * Both ways walk the same entries, skip those whose renderer or needed material is missing, and
 * report whether at least one renderer was given a material. Nothing changes while the registry
 * has no game controller. The panel way also carries a tint over, chosen from the material the
 * renderer had before the swap.
 */
#include "Game/Settings/Quality/QualityMaterialSwitcher.h"

#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Screens/PanelClippedRenderer.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Utilities/UiFormatUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RendererMaterialEntry, "", "RendererMaterialEntry", "Game")
{
    using Quenmoor::RendererMaterialEntry;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(renderer, Public);
    ZELKOR_FIELD(normalMaterial, Public);
    ZELKOR_FIELD(alternativeMaterial, Public);
    ZELKOR_FIELD(lowMaterial, Public);
    ZELKOR_FIELD(panelMaterial, Public);
    ZELKOR_FIELD(panelAlternativeMaterial, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::QualityMaterialSwitcher, "", "QualityMaterialSwitcher", "Game")
{
    using Quenmoor::QualityMaterialSwitcher;
    ZELKOR_FIELD(entries, Public);
    ZELKOR_METHOD(ApplyMaterials);
    ZELKOR_METHOD(ApplyQualityTo);
    ZELKOR_METHOD(ApplyPanelMaterials);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Material;
using OrvexEngine::Renderer;
using System::String;

namespace
{

struct PanelValues
{
    float a, b, c, d;
};

// The renderer's material keeps the shader of the material just set and
// takes the tint; its panel clipping is set up again (added when missing).
// The four panel values have no reader here: the tint operation takes none.
void TintAndClip(Renderer* renderer, Material* chosen, const Color& tint, const PanelValues&, bool clip)
{
    UiFormatUtil::SetShaderAndTint(chosen->get_shader(), tint, renderer);
    if (!clip)
        return;
    zelkor::EngineRef<PanelClippedRenderer> clipped(renderer->GetComponent<PanelClippedRenderer>());
    if (clipped)
        clipped->Setup();
    else
        renderer->get_gameObject()->AddComponent<PanelClippedRenderer>();
}

} // namespace

String* QualityMaterialSwitcher::PanelKindTag()
{
    return ZSTR("PanelKind");
}

String* QualityMaterialSwitcher::AlternativeKindText()
{
    return ZSTR("Alternative");
}

void QualityMaterialSwitcher::Ctor()
{
    ZelkorBehaviour::Ctor();
    // A new component starts with an empty list; the apply methods still test for null, as the
    // field is public.
    entries = System::Collections::Generic::List<RendererMaterialEntry*>::New();
}

// False means that no renderer was changed.
bool QualityMaterialSwitcher::ApplyMaterials(bool useAlternative, bool highDetail)
{
    if (!GameRegistry::gameController || !entries)
        return false;
    bool any = false;
    const int32_t count = entries->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        RendererMaterialEntry* entry = (*entries)[i];
        if (!entry || !entry->renderer)
            continue;
        Material* chosen = nullptr;
        // An entry without a low material uses the normal one at low detail too. At high detail a
        // missing normal material skips the entry, even if it has a low or an alternative one, and
        // the renderer keeps what it shows.
        if (highDetail || !entry->lowMaterial)
        {
            if (!entry->normalMaterial)
                continue;
            chosen = useAlternative && entry->alternativeMaterial ? entry->alternativeMaterial.Get()
                                                                  : entry->normalMaterial.Get();
        }
        else
        {
            // The alternative wins over the low material, so at low detail a request for the
            // alternative still shows it where it is set.
            chosen = useAlternative && entry->alternativeMaterial ? entry->alternativeMaterial.Get()
                                                                  : entry->lowMaterial.Get();
        }
        // Alive, tested above: no second test on the way in.
        entry->renderer.Get()->set_material(chosen);
        any = true;
    }
    return any;
}

// Reads the current profile at the time of the call, so a later quality change needs another call.
// Any setting other than On counts as low detail.
bool QualityMaterialSwitcher::ApplyQualityTo(bool useAlternative)
{
    return ApplyMaterials(useAlternative, DeviceSettings::GetEffectDetail() == DetailSwitch::On);
}

// Unlike ApplyMaterials, this takes no account of the detail level and never picks the low or the
// plain alternative material.
bool QualityMaterialSwitcher::ApplyPanelMaterials(bool useAlternative, Color normalTint, Color alternativeTint,
                                                  float valueA, float valueB, float valueC, float valueD)
{
    const PanelValues values{valueA, valueB, valueC, valueD};
    if (!GameRegistry::gameController || !entries)
        return false;
    bool any = false;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        RendererMaterialEntry* entry = (*entries)[i];
        if (!entry || !entry->renderer)
            continue;
        Renderer* renderer = entry->renderer.Get();
        zelkor::EngineRef<Material> currentMaterial(renderer->get_sharedMaterial());
        if (!currentMaterial)
            continue;
        // Has to be read before set_material replaces the material that carries the tag.
        String* kind = currentMaterial->GetTagOverload2(PanelKindTag(), false);
        // The old material decides the tint, not useAlternative: a renderer tagged as alternative
        // that now gets panelMaterial keeps alternativeTint. A missing tag gives normalTint.
        const Color tint = kind && kind->Contains(AlternativeKindText()) ? alternativeTint : normalTint;
        // Only the alternative panel material gets panel clipping; the path below passes false for
        // it.
        if (useAlternative && entry->panelAlternativeMaterial)
        {
            renderer->set_material(entry->panelAlternativeMaterial.Get());
            TintAndClip(renderer, entry->panelAlternativeMaterial.Get(), tint, values, true);
            any = true;
            continue;
        }
        // Falls back from the panel material to the normal one. With neither set, the entry is
        // skipped and does not count towards the result.
        Material* chosen = entry->panelMaterial    ? entry->panelMaterial.Get()
                           : entry->normalMaterial ? entry->normalMaterial.Get()
                                                   : nullptr;
        if (!chosen)
            continue;
        renderer->set_material(chosen);
        TintAndClip(renderer, chosen, tint, values, false);
        any = true;
    }
    return any;
}

} // namespace Quenmoor
