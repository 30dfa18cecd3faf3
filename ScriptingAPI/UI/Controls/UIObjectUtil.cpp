/*
 * Destroys UI objects by one of two engine calls, chosen by whether the application is playing or
 * is the editor, and ignores null.
 */
#include "ScriptingAPI/UI/Controls/UIObjectUtil.h"

#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Core/Transform.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::UIObjectUtil, "OrvexEngine", "UIObjectUtil", "OrvexEngine") {}

namespace OrvexEngine
{

void UIObjectUtil::Destroy(OrvexEngine::Object* object)
{
    if (zelkor::EngineRef<OrvexEngine::Object>(object) == nullptr)
        return;
    if (Application::get_isPlaying())
    {
        // Destruction waits for the end of the frame, so without detaching, the parent would still
        // count this child until then.
        if (auto* gameObject = zelkor::As<GameObject>(object))
            gameObject->get_transform()->set_parent(nullptr);
        OrvexEngine::Object::DestroyNow(object);
    }
    else
        OrvexEngine::Object::DestroyImmediateKeepAssets(object);
}

void UIObjectUtil::DestroyImmediate(OrvexEngine::Object* object)
{
    if (zelkor::EngineRef<OrvexEngine::Object>(object) == nullptr)
        return;
    // Tests for the editor, not for play mode: in the editor, even a playing application destroys
    // at once here.
    if (Application::get_isEditor())
        OrvexEngine::Object::DestroyImmediateKeepAssets(object);
    else
        OrvexEngine::Object::DestroyNow(object);
}

} // namespace OrvexEngine
