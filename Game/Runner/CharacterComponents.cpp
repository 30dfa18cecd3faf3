/*
 * Registers a few small helper classes and, in RootComponentLink, finds the character's animation
 * when the object wakes.
 */
#include "Game/Runner/CharacterComponents.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RootComponentLink, "", "RootComponentLink", "Game")
{
    using Quenmoor::RootComponentLink;
    ZELKOR_FIELD(linked, Public);
    ZELKOR_METHOD(GetLinked);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MarkerComponent, "", "MarkerComponent", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::EmptyRecord, "", "EmptyRecord", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::InitialisedObject, "", "InitialisedObject", "Game") {}

namespace Quenmoor
{

void RootComponentLink::Awake()
{
    // The search starts at the top of the hierarchy, so the animation may sit on a different
    // branch from this component.
    OrvexEngine::Transform* root = get_transform()->get_root();
    linked = root->GetComponentInChildren<OrvexEngine::Animation>();
    // A failed search is only logged; linked stays empty, so users of GetLinked must expect null.
    if (!OrvexEngine::Object::op_Implicit(linked.Get()))
        Dravik::DravikLog::LogError(QMGameRunner::LogTag(), ZSTR("No animation under the character's root"));
}

} // namespace Quenmoor
