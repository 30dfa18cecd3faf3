/*
 * Switches two independent markers on and off, each by activating or deactivating the whole object
 * its component sits on.
 */
#include "Game/Screens/Widgets/ItemBadge.h"

#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ItemBadge, "", "ItemBadge", "Game")
{
    using Quenmoor::ItemBadge;
    ZELKOR_FIELD(markerA, Public);
    ZELKOR_FIELD(markerB, Public);
    ZELKOR_METHOD(ShowMarkerA);
    ZELKOR_METHOD(ShowMarkerB);
}

namespace Quenmoor
{

void ItemBadge::ShowMarkerA(bool visible)
{
    // The marker can be a component of whatever type, as only its object is used.
    if (markerA)
        UITools::SetActive(markerA->get_gameObject(), visible);
}

void ItemBadge::ShowMarkerB(bool visible)
{
    if (markerB)
        UITools::SetActive(markerB->get_gameObject(), visible);
}

} // namespace Quenmoor
