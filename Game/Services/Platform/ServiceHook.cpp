/*
 * Carries a web view request from static game code to one component on a game object of its own.
 * Notify fetches or makes that component through GetInstance, then makes a virtual call that
 * WebViewBinding answers by handing the address to the native plug-in.
 */
#include "Game/Services/Platform/ServiceHook.h"

#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSServices.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSWebView.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::ServiceHook, "Dravik", "ServiceHook", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(Notify);
    ZELKOR_METHOD(OnNotify);
}
ZELKOR_REGISTER_CLASS(Dravik::ServiceHookGeneric, "Dravik", "ServiceHookGeneric", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::WebViewBinding, "Dravik", "WebViewBinding", "Game")
{
    ZELKOR_METHOD(OnNotify);
}

namespace Dravik
{

zelkor::EngineRef<ServiceHook> ServiceHook::instance;
zelkor::EngineRef<OrvexEngine::GameObject> ServiceHook::instanceObject;

ServiceHook* ServiceHook::GetInstance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikServiceHook");
    // The field is typed as the base class but the component added is the subclass, which is how
    // the virtual call in Notify reaches the plug-in.
    return GetServiceInstance<ServiceHook, WebViewBinding>(instance, &instanceObject, steps);
}

void ServiceHook::Notify(System::String* url, bool showControls)
{
    zelkor::EngineRef<ServiceHook> hook = GetInstance();
    if (hook)
        hook->OnNotify(url, showControls);
}

// Ignores the request, so a subclass without an override, such as ServiceHookGeneric, opens
// nothing.
void ServiceHook::OnNotify(System::String*, bool) {}

void ServiceHook::ResetForTests()
{
    // Only the references are dropped; the game object itself is not destroyed here.
    instance = nullptr;
    instanceObject = nullptr;
}

void WebViewBinding::OnNotify(System::String* url, bool showControls)
{
    // A null url becomes an empty address. The local string must outlive the call below, which
    // borrows its characters.
    const std::string address = url ? url->ToUtf8() : std::string();
    DravikOSWebView_Show(address.c_str(), showControls);
}

} // namespace Dravik
