#include "Tests/Runtime/Zelkor/MessageScripts.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

ZELKOR_REGISTER_CLASS(BridgeTests::Relay, "BridgeTests", "Relay", "ZelkorBridgeTests")
{
    ZELKOR_METHOD(Hear);
}

ZELKOR_REGISTER_CLASS(BridgeTests::CollisionListener, "BridgeTests", "CollisionListener", "ZelkorBridgeTests") {}

namespace BridgeTests
{

namespace
{
// Strings as they are, boxed numbers as i<n> and f<n>, arrays in brackets.
std::string Describe(System::Object* value)
{
    if (value == nullptr)
        return "null";
    if (auto* text = zelkor::As<System::String>(value))
        return text->ToUtf8();
    ZelkorClass* klass = zelkor_object_get_class(value);
    ZelkorImage* corlib = zelkor_get_corlib();
    if (klass == zelkor_class_from_name(corlib, "System", "Int32"))
        return "i" + std::to_string(*static_cast<int32_t*>(zelkor_object_unbox(value)));
    if (klass == zelkor_class_from_name(corlib, "System", "Single"))
        return "f" + std::to_string(int(*static_cast<float*>(zelkor_object_unbox(value))));
    if (klass == zelkor_array_class_get(zelkor_class_from_name(corlib, "System", "Object"), 1))
    {
        auto* array = reinterpret_cast<System::Array<System::Object*>*>(value);
        std::string all = "[";
        for (int32_t i = 0; i < array->Length(); ++i)
            all += (i ? "," : "") + Describe((*array)[i]);
        return all + "]";
    }
    return "?";
}
} // namespace

void Relay::Hear(System::Object* value)
{
    const std::string entry = Describe(value);
    Report("Hear " + entry);
    if (entry == "again")
        PostScriptMessage("Relay", "Hear", "later");
}

void CollisionListener::OnCollisionEnter(OrvexEngine::Collision* collision)
{
    if (collision == nullptr)
        return Report("Collision null");
    OrvexEngine::Collider* other = collision->get_collider();
    Report("Collision other " + std::to_string(other ? other->GetInstanceID() : 0) + " contacts " +
           std::to_string(collision->get_contacts()->Length()));
}

void CollisionListener::OnCollisionEnter2D(OrvexEngine::Collision2D* collision)
{
    if (collision == nullptr)
        return Report("Collision2D null");
    OrvexEngine::Collider2D* other = collision->get_collider();
    Report("Collision2D other " + std::to_string(other ? other->GetInstanceID() : 0) + " contacts " +
           std::to_string(collision->get_contacts()->Length()));
}

} // namespace BridgeTests
