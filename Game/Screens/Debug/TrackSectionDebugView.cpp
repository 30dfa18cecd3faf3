/*
 * Registers the debug overlay with the script runtime and drives its labels and section buttons.
 * Show lets the base open the overlay, then switches off the objects behind hiddenOnShow. The
 * numbered counter setters share SetCounter, and the numbered section methods share
 * SwitchToSection, which searches the active track pieces before it asks for a zone change.
 */
#include "Game/Screens/Debug/TrackSectionDebugView.h"

#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TrackSectionDebugView, "", "TrackSectionDebugView", "Game")
{
    using Quenmoor::TrackSectionDebugView;
    ZELKOR_FIELD(hiddenOnShow, Public);
    ZELKOR_FIELD(counterLabel1, Public);
    ZELKOR_FIELD(counterLabel2, Public);
    ZELKOR_FIELD(counterLabel3, Public);
    ZELKOR_METHOD(SetCounter1);
    ZELKOR_METHOD(SetCounter2);
    ZELKOR_METHOD(SetCounter3);
    ZELKOR_METHOD(SwitchToSection);
    ZELKOR_METHOD(SwitchToSection0);
    ZELKOR_METHOD(SwitchToSection1);
    ZELKOR_METHOD(SwitchToSection2);
    ZELKOR_METHOD(SwitchToSection3);
    ZELKOR_METHOD(SwitchToSection4);
    ZELKOR_METHOD(SwitchToSection5);
    ZELKOR_METHOD(SwitchToSection6);
    ZELKOR_METHOD(SwitchToSection7);
}

namespace Quenmoor
{

void TrackSectionDebugView::Ctor()
{
    OverlayPanel::Ctor();
    // Made here so that Show, which insists on a list, finds an empty one when nothing has filled
    // it.
    hiddenOnShow = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Component>>::New();
}

void TrackSectionDebugView::Show()
{
    OverlayPanel::Show();
    for (const auto& component : *zelkor::NotNull(hiddenOnShow))
        if (component)
            Dravik::GameObjectUtil::SetActive(component->get_gameObject(), false);
}

void TrackSectionDebugView::SetCounter(UILabel* label, int32_t value)
{
    // A disabled label keeps its old text.
    if (!OrvexEngine::Object::op_Implicit(label) || !label->get_enabled())
        return;
    label->set_text(System::String::Format(CounterFormat(), value));
}

void TrackSectionDebugView::SwitchToSection(int32_t section)
{
    TrackManager* manager = RegionManager::GetTrackManager();
    if (!OrvexEngine::Object::op_Implicit(manager))
        return;
    TrackManager::PieceList* pieces = manager->GetActivePieces();
    if (!pieces)
        return;
    // The first match ends the search: with active zones 2, 3, 3 and section 3, ChangeZone runs
    // once, and the list is not walked any further after the zone has changed. Section 5 would
    // match nothing and change nothing.
    for (const auto& piece : *pieces)
        if (piece && piece->GetZoneId() == section)
        {
            manager->ChangeZone(section);
            return;
        }
}

} // namespace Quenmoor
