/*
 * Shortens type names by a known prefix and calls an object's method by its name through the
 * runtime's class data.
 */
#include "Game/Settings/Utilities/UiKitUtil.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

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
    // These are the lengths of "UI" and "OrvexEngine." and must change with those texts. One
    // prefix at most is removed: "UILabel" becomes "Label", but "OrvexEngine.UIThing" becomes
    // "UIThing".
    static constexpr int32_t kKitPrefix = 2;
    static constexpr int32_t kEnginePrefix = 12;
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
    // A named copy, because both lookups below use its characters.
    const std::string name = methodName->ToUtf8();
    auto* object = reinterpret_cast<ZelkorObject*>(target);
    ZelkorClass* klass = zelkor_object_get_class(object);
    // Asks for a method with zero parameters. When there is none, the lookup with -1 accepts other
    // parameter counts and only decides whether a warning is logged; the result is false either
    // way.
    ZelkorMethod* method = zelkor_class_get_method_from_name(klass, name.c_str(), 0, ZELKOR_FIND_INSTANCE_ONLY);
    if (!method)
    {
        // One with parameters would be called with its arguments missing.
        if (zelkor_class_get_method_from_name(klass, name.c_str(), -1, ZELKOR_FIND_INSTANCE_ONLY))
            Dravik::DravikLog::LogWarning(LogTag(), ZSTR("{0}.{1} takes arguments: not called"),
                                          String::New(zelkor_class_get_name(klass)), methodName);
        return false;
    }
    // The method's return value is dropped: true tells the caller that a method was found and
    // invoked, not what it answered.
    zelkor_runtime_invoke(method, target, nullptr, nullptr);
    return true;
}

} // namespace Quenmoor
