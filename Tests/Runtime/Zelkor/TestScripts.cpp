/*
 * Registers Base and Scripted with the script runtime under their namespace, class and image
 * names, listing the methods that can be reached by name.
 */
#include "Tests/Runtime/Zelkor/TestScripts.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(BridgeTests::Base, "BridgeTests", "Base", "ZelkorBridgeTests")
{
    ZELKOR_METHOD(Inherited);
}

ZELKOR_REGISTER_CLASS(BridgeTests::Scripted, "BridgeTests", "Scripted", "ZelkorBridgeTests")
{
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(Throw);
    ZELKOR_METHOD(IsPositive);
    ZELKOR_METHOD(Own);
    ZELKOR_METHOD(Ten);
    ZELKOR_METHOD(ThrowingExtraction);
}
