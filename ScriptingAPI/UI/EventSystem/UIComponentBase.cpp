/*
 * Registers and answers two state tests for UI components: whether one is active and enabled, and
 * whether its engine object is gone.
 */
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::UIComponentBase, "OrvexEngine", "UIComponentBase", "OrvexEngine")
{
    ZELKOR_METHOD(IsActive);
    ZELKOR_METHOD(IsDestroyed);
}

namespace OrvexEngine
{

bool UIComponentBase::IsActive()
{
    return get_isActiveAndEnabled();
}

bool UIComponentBase::IsDestroyed()
{
    return !Object::op_Implicit(this);
}

} // namespace OrvexEngine
