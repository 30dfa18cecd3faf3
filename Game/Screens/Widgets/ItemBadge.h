#pragma once
// ItemBadge: a badge with two markers that its host shows and hides; a
// marker that is not wired is skipped.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class ItemBadge : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ItemBadge, OrvexEngine::ZelkorBehaviour)

    void ShowMarkerA(bool visible);
    void ShowMarkerB(bool visible);

    zelkor::EngineRef<OrvexEngine::Component> markerA;
    zelkor::EngineRef<OrvexEngine::Component> markerB;
};

} // namespace Quenmoor
