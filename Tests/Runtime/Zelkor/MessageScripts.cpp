#include "Tests/Runtime/Zelkor/MessageScripts.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Runtime/Zelkor/SendMessageQueue.h"

ZELKOR_REGISTER_CLASS(BridgeTests::Relay, "BridgeTests", "Relay", "ZelkorBridgeTests")
{
    ZELKOR_METHOD(Hear);
}

namespace BridgeTests {

void Relay::Hear(System::Object* value)
{
    System::String* text = zelkor::As<System::String>(value);
    const std::string entry = text ? text->ToUtf8() : std::string("?");
    Report("Hear " + entry);
    if (entry == "again")
        PostScriptMessage("Relay", "Hear", "later");
}

} // namespace BridgeTests
