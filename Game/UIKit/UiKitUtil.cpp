/*
 * Does the type-independent work behind the header's templates: shortening type names, calling a
 * method by name through the script runtime, resetting a tween and building object paths for error
 * logs. BeginTween finds or adds a tween and passes it to PrepareTween, or reports through
 * LogTweenNotAdded when adding fails. No state is kept between calls.
 */
#include "Game/UIKit/UiKitUtil.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Debug.h"

#include <cmath>

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::UiKitUtil, "", "UiKitUtil", "Game")
{
    using Quenmoor::UiKitUtil;
    b.Sealed();
    ZELKOR_METHOD(StripTypePrefix);
    ZELKOR_METHOD(InvokeByName);
}

namespace Quenmoor
{

using System::String;

String* UiKitUtil::LogTag()
{
    return ZSTR("UiKitUtil");
}

String* UiKitUtil::StripTypePrefix(String* typeName)
{
    if (!typeName)
        return nullptr;
    static constexpr int32_t kKitPrefix = 2;
    static constexpr int32_t kEnginePrefix = 12;
    // At most one prefix goes: "UILabel" gives "Label" and "OrvexEngine.Camera" gives "Camera".
    if (typeName->StartsWith(ZSTR("UI")))
        return typeName->Substring(kKitPrefix);
    if (typeName->StartsWith(ZSTR("OrvexEngine.")))
        return typeName->Substring(kEnginePrefix);
    return typeName;
}

bool UiKitUtil::InvokeByName(System::Object* target, String* methodName)
{
    if (!target || String::IsNullOrEmpty(methodName))
        return false;
    const std::string name = methodName->ToUtf8();
    auto* object = reinterpret_cast<ZelkorObject*>(target);
    ZelkorClass* klass = zelkor_object_get_class(object);
    // A count of 0 matches only a parameterless method. The second lookup, with -1, accepts any
    // count, so it only tells a method with parameters from a missing one, which returns false
    // without a log line.
    ZelkorMethod* method = zelkor_class_get_method_from_name(klass, name.c_str(), 0, ZELKOR_FIND_INSTANCE_ONLY);
    if (!method)
    {
        // One with parameters would be called with its arguments missing.
        if (zelkor_class_get_method_from_name(klass, name.c_str(), -1, ZELKOR_FIND_INSTANCE_ONLY))
            Dravik::DravikLog::LogWarning(LogTag(), ZSTR("{0}.{1} takes arguments: not called"),
                                          String::New(zelkor_class_get_name(klass)), methodName);
        return false;
    }
    zelkor_runtime_invoke(method, target, nullptr, nullptr);
    return true;
}

void UiKitUtil::PrepareTween(UITweenBase* tween, float duration)
{
    tween->started = false;
    tween->duration = duration;
    tween->factor = 0.0f;
    // A tween that last ran backwards has a negative rate; dropping the sign makes it run forwards
    // from factor 0.
    tween->rate = std::fabs(tween->get_rate());
    tween->loopStyle = TweenLoopStyle::Once;
    tween->curve = UITweenBase::StraightCurve();
    tween->finishReceiver = nullptr;
    tween->finishMessage = nullptr;
    tween->set_enabled(true);
}

String* UiKitUtil::HierarchyPath(OrvexEngine::GameObject* target)
{
    if (!target)
        return String::Empty();
    std::string path = zelkor::NotNull(target->get_name())->ToUtf8();
    // Walks up to the root, prepending each name: "Object", then "Child/Object", then
    // "Root/Child/Object".
    for (OrvexEngine::Transform* parent = zelkor::NotNull(target->get_transform())->get_parent(); parent;
         parent = parent->get_parent())
        path = zelkor::NotNull(parent->get_gameObject()->get_name())->ToUtf8() + "/" + path;
    return String::New(path);
}

void UiKitUtil::LogTweenNotAdded(String* typeName, OrvexEngine::GameObject* target)
{
    OrvexEngine::Debug::LogErrorWithContext(
        String::Concat(ZSTR("Unable to add "), typeName, String::Concat(ZSTR(" to "), HierarchyPath(target))), target);
}

} // namespace Quenmoor
