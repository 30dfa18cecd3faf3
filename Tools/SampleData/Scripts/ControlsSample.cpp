#include "Tools/SampleData/Scripts/ControlsSample.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/UI/Controls/DefaultControlFactory.h"
#include "ScriptingAPI/UI/Controls/Dropdown.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/InputField.h"
#include "ScriptingAPI/UI/Controls/Mask.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Core/Time.h"
#include "Tools/SampleData/Scripts/SampleLoaded.h"

ZELKOR_REGISTER_CLASS(OrvexSample::ControlsSample, "OrvexSample", "ControlsSample", "OrvexSampleScripts")
{
    ZELKOR_FIELD(field, Public).NotSerialized();
    ZELKOR_FIELD(dropdown, Public).NotSerialized();
    ZELKOR_FIELD(submitted, Public).NotSerialized();
    ZELKOR_METHOD(Submitted);
}

namespace OrvexSample
{
namespace
{
// Every graphic of the tree (its hidden template too) see-through, drawn
// with the sprite material the sample's canvas quads use; the masks off, as
// that material has no stencil to mask with.
void MakeSeeThrough(OrvexEngine::GameObject* root, OrvexEngine::Material* material)
{
    for (OrvexEngine::Graphic* graphic : *root->GetComponentsInChildren<OrvexEngine::Graphic>(true))
    {
        OrvexEngine::Color tint = graphic->get_tintColor();
        tint.a = 0;
        graphic->set_tintColor(tint);
        if (material != nullptr)
            graphic->set_baseMaterial(material);
    }
    for (OrvexEngine::Mask* mask : *root->GetComponentsInChildren<OrvexEngine::Mask>(true))
        mask->set_enabled(false);
}

OrvexEngine::GameObject* Place(OrvexEngine::GameObject* control, OrvexEngine::GameObject* canvas, float x, float y)
{
    OrvexEngine::DefaultControlFactory::AttachToParent(control, canvas);
    auto* rect = zelkor::As<OrvexEngine::RectTransform>(control->get_transform());
    rect->set_anchorMin(OrvexEngine::Vector2(x, y));
    rect->set_anchorMax(OrvexEngine::Vector2(x, y));
    rect->set_anchoredPosition(OrvexEngine::Vector2(0, 0));
    return control;
}
} // namespace

void ControlsSample::Build()
{
    const OrvexEngine::ControlSpriteSet sprites{};
    OrvexEngine::Material* material = FindLoaded<OrvexEngine::Material>(ZSTR("Sprites-Default"));
    OrvexEngine::GameObject* canvas = get_gameObject();

    OrvexEngine::GameObject* fieldRoot =
        Place(OrvexEngine::DefaultControlFactory::BuildInputField(sprites), canvas, kFieldX, kControlsY);
    MakeSeeThrough(fieldRoot, material);
    field = fieldRoot->GetComponent<OrvexEngine::InputField>();
    // A field edits only text it can lay out: the built-in font, so the
    // sample font's glyph counts stay the sample text's.
    field->get_textGraphic()->set_font(FindLoaded<OrvexEngine::Font>(ZSTR("Arial")));
    field->get_onSubmit()->AddListener(OrvexEngine::EndEditEvent::Callback::Bind<&ControlsSample::Submitted>(this));

    OrvexEngine::GameObject* dropdownRoot =
        Place(OrvexEngine::DefaultControlFactory::BuildDropdown(sprites), canvas, kDropdownX, kControlsY);
    MakeSeeThrough(dropdownRoot, material);
    dropdown = dropdownRoot->GetComponent<OrvexEngine::Dropdown>();
}

void ControlsSample::Update()
{
    if (field == nullptr && OrvexEngine::Time::get_frameCount() >= kBuildFrame)
        Build();
    if (field == nullptr)
        return;
    // Nothing of the controls reaches the canvas's batch, the open list
    // and its blocker included: their renderers are culled.
    for (OrvexEngine::GameObject* root : {field->get_gameObject(), dropdown->get_gameObject(), dropdown->get_blocker()})
        if (zelkor::EngineRef<OrvexEngine::GameObject>(root) != nullptr)
            for (OrvexEngine::CanvasRenderer* renderer : *root->GetComponentsInChildren<OrvexEngine::CanvasRenderer>(true))
                renderer->set_cull(true);
}

} // namespace OrvexSample
