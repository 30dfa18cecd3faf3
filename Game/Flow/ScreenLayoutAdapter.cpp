/*
 * Chooses one of three layouts for a panel and writes it into the panel's size and edges. Start
 * calls Apply, which chooses by the editor setting or the platform, and ApplyLayout carries the
 * choice out. Layouts 1 and 2 release the edges and put the panel at its local origin; layout 3
 * ties top and bottom to anchorTarget. The layout record supplies layout 3's height and receives
 * the flags of the layout applied last.
 */
#include "Game/Flow/ScreenLayoutAdapter.h"

#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Vector3.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PanelLayout, "", "PanelLayout", "Game")
{
    using Quenmoor::PanelLayout;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(height, Public);
    ZELKOR_FIELD(flags, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenLayoutAdapter, "", "ScreenLayoutAdapter", "Game")
{
    using Quenmoor::ScreenLayoutAdapter;
    ZELKOR_FIELD(panel, Public);
    ZELKOR_FIELD(anchorTarget, Public);
    ZELKOR_FIELD(layout, Public);
    ZELKOR_FIELD(keepExtras, Public);
    ZELKOR_FIELD(extraA, Public);
    ZELKOR_FIELD(extraB, Public);
    ZELKOR_FIELD(editorLayout, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_METHOD(Apply);
    ZELKOR_METHOD(ApplyLayout);
}

namespace Quenmoor
{

using System::String;

void ScreenLayoutAdapter::Ctor()
{
    ZelkorBehaviour::Ctor();
    // ApplyLayout reads and writes the record without a null test, so it has to exist from
    // construction on.
    layout = zelkor::New<PanelLayout>();
    label = ZSTR("Screen layout");
}

void ScreenLayoutAdapter::Start()
{
    Apply();
}

void ScreenLayoutAdapter::Apply()
{
    if (OrvexEngine::Application::get_isEditor())
    {
        // A value outside 1 to 3 leaves the panel as the scene has it. The return below also skips
        // the extras' deactivation, so the editor changes them only through ApplyLayout.
        if (editorLayout >= 1 && editorLayout <= 3)
            ApplyLayout(editorLayout);
        return;
    }
    // Comes before the platform choice, so the extras go inactive even on a platform that gets no
    // layout.
    if (!keepExtras)
        DeactivateExtras();
    const int32_t platform = OrvexEngine::Application::get_platform();
    if (platform == kIPhonePlatform)
    {
        const int32_t generation = OrvexEngine::iOS::Device::get_generation();
        String* name = Dravik::DeviceInfo::GetDeviceGeneration(platform);
        const bool excluded =
            name && name->StartsWith(ExcludedGenerationPrefix(), System::StringComparison::OrdinalIgnoreCase);
        // Layout 2 needs one of the two generations and a name without the prefix, in either case
        // of letters. A null name does not exclude: generation 8 without a name gives layout 2,
        // generation 9 gives 3.
        ApplyLayout((generation == kTallGenerationA || generation == kTallGenerationB) && !excluded ? 2 : 3);
    }
    else if (platform == kOtherHandheldPlatform)
        ApplyLayout(3);
}

void ScreenLayoutAdapter::SetExtras(bool enabled, bool active)
{
    for (OrvexEngine::Behaviour* extra : {extraA.Get(), extraB.Get()})
        if (OrvexEngine::Object::op_Implicit(extra))
        {
            extra->set_enabled(enabled);
            extra->get_gameObject()->SetActive(active);
        }
}

void ScreenLayoutAdapter::DeactivateExtras()
{
    // Unlike SetExtras, this leaves each component's enabled flag as it was.
    for (OrvexEngine::Behaviour* extra : {extraA.Get(), extraB.Get()})
        if (OrvexEngine::Object::op_Implicit(extra))
            extra->get_gameObject()->SetActive(false);
}

void ScreenLayoutAdapter::BasicLayout()
{
    panel->aspectLock = AspectLock(kSizeMode);
    panel->aspectRatio = 1.0f;
}

void ScreenLayoutAdapter::ApplyLayout(int32_t which)
{
    if (which == 1 || which == 2)
    {
        BasicLayout();
        // Layout 1 has the fixed height of 964; layout 2 takes whatever the root scaler reports
        // for the panel's object.
        panel->set_height(which == 1 ? kFixedHeight : UIRootScaler::GetActiveHeight(panel->get_gameObject()));
        for (int32_t side = 0; side < UIElement::kSides; ++side)
            panel->Edge(side)->Assign(nullptr, 0.0f, 0.0f);
        panel->get_transform()->set_localPosition(OrvexEngine::Vector3{0.0f, 0.0f, 0.0f});
        layout->flags = 0;
        // Layout 1 disables the components as well as their objects. Both layouts do this even
        // with keepExtras set.
        if (which == 1)
            SetExtras(false, false);
        else
            DeactivateExtras();
        return;
    }
    // Any other number returns before the panel, the flags or the extras are touched.
    if (which != 3)
        return;
    BasicLayout();
    panel->set_height(layout->height);
    // Only sides 0 and 1 are released here; the top and bottom edges are assigned by name below,
    // with a null target if anchorTarget is empty.
    for (int32_t side = 0; side < 2; ++side)
        panel->Edge(side)->Assign(nullptr, 0.0f, 0.0f);
    OrvexEngine::Transform* target = anchorTarget.Get() ? anchorTarget->get_transform() : nullptr;
    panel->topEdge->Assign(target, 1.0f, 0.0f);
    panel->bottomEdge->Assign(target, 0.0f, 0.0f);
    layout->flags = kAnchoredFlags;
    if (keepExtras)
        SetExtras(true, true);
}

} // namespace Quenmoor
