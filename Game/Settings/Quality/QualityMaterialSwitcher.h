#pragma once
// QualityMaterialSwitcher: gives a list of renderers their normal,
// alternative or low-detail material as the quality's effect detail asks,
// and their panel materials with a tint.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

// Scene data; any reference may be null.
class RendererMaterialEntry final : public System::Object
{
    ZELKOR_CLASS(RendererMaterialEntry, System::Object)

    zelkor::EngineRef<OrvexEngine::Renderer> renderer;
    zelkor::EngineRef<OrvexEngine::Material> normalMaterial;
    zelkor::EngineRef<OrvexEngine::Material> alternativeMaterial;
    zelkor::EngineRef<OrvexEngine::Material> lowMaterial;
    zelkor::EngineRef<OrvexEngine::Material> panelMaterial;
    zelkor::EngineRef<OrvexEngine::Material> panelAlternativeMaterial;
};

class QualityMaterialSwitcher : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(QualityMaterialSwitcher, OrvexEngine::ZelkorBehaviour)

    // The shader tag a panel material's kind is read from, and the text
    // that marks the alternative kind.
    static System::String* PanelKindTag();
    static System::String* AlternativeKindText();

    void Ctor();
    // True when at least one renderer got a material; false without a game
    // controller.
    bool ApplyMaterials(bool useAlternative, bool highDetail);
    bool ApplyQualityTo(bool useAlternative);
    bool ApplyPanelMaterials(bool useAlternative, OrvexEngine::Color normalTint, OrvexEngine::Color alternativeTint,
                             float valueA, float valueB, float valueC, float valueD);

    System::Collections::Generic::List<RendererMaterialEntry*>* entries;
};

} // namespace Quenmoor
