#pragma once
// ServiceHook: the front of the in-app web view. Game code calls Notify; on
// this platform WebViewBinding opens the plug-in's web view.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

class ServiceHook : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ServiceHook, OrvexEngine::ZelkorBehaviour)

    static ServiceHook* GetInstance();
    static void Notify(System::String* url, bool showControls);

    virtual void OnNotify(System::String* url, bool showControls);
    void Reserved1() {}
    void Reserved2() {}

    // Forgets the instance (tests start without one).
    static void ResetForTests();

    static zelkor::EngineRef<ServiceHook> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
};

// The subclass for platforms without a web view.
class ServiceHookGeneric : public ServiceHook
{
    ZELKOR_CLASS(ServiceHookGeneric, ServiceHook)
};

class WebViewBinding : public ServiceHook
{
    ZELKOR_CLASS(WebViewBinding, ServiceHook)

    void OnNotify(System::String* url, bool showControls) override;
};

} // namespace Dravik
