#pragma once
// The marketing client's content for the script side: start, milestones,
// the readiness query, present and destroy by scope, over the marketing
// content bridges. The component on "DravikMarketingContentManager" turns
// the plug-in's messages into the three static events.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

class MarketingReward final : public System::Object
{
    ZELKOR_CLASS(MarketingReward, System::Object)

    void Ctor();

    System::String* name;
    int32_t quantity;
    System::String* data;
};

class MarketingContentClient final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MarketingContentClient, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;

    void Ctor() { ZelkorBehaviour::Ctor(); }

    static MarketingContentClient* get_Instance();
    // Once per process; later calls change nothing.
    static void Start();
    static void RecordMilestone(String* scope);
    static bool IsContentReady(String* scope);
    static void PresentContent(String* scope);
    static void DestroyContent(String* scope);

    // The plug-in's messages, delivered by name.
    void OnContentAppeared(String* scope);
    void OnContentDismissed(String* scope);
    // name "<!--!>" quantity "<!--!>" data; any other count is dropped.
    void OnContentReward(String* text);

    static void ResetForTests();

    static zelkor::EngineRef<MarketingContentClient> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static System::Event<void(String*)> ContentAppearedEvent;
    static System::Event<void(String*)> ContentDismissedEvent;
    static System::Event<void(MarketingReward*)> RewardReceivedEvent;
};

} // namespace Dravik
