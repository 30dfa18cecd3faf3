/*
 * Passes script calls to the native marketing content bridge as UTF-8 text and raises static
 * events for the messages that come back. Start creates the singleton component through
 * get_Instance before it starts the plug-in, because the plug-in's messages are delivered to that
 * component by name. The handlers run on the component, but subscribers attach to static events
 * and so need no instance. Appeared and dismissed messages pass straight through, while a reward
 * message is split and parsed first.
 */
#include "Game/Services/Ads/Clients/MarketingContentClient.h"

#include "Game/Services/Platform/PluginText.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikMarketingContent/DravikMarketingContent.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::MarketingReward, "Dravik", "MarketingReward", "Game")
{
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(quantity, Public);
    ZELKOR_FIELD(data, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::MarketingContentClient, "Dravik", "MarketingContentClient", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(ContentAppearedEvent, Public);
    ZELKOR_STATIC_FIELD(ContentDismissedEvent, Public);
    ZELKOR_STATIC_FIELD(RewardReceivedEvent, Public);
    ZELKOR_METHOD(OnContentAppeared);
    ZELKOR_METHOD(OnContentDismissed);
    ZELKOR_METHOD(OnContentReward);
}

namespace Dravik
{

using System::String;

zelkor::EngineRef<MarketingContentClient> MarketingContentClient::instance;
zelkor::EngineRef<OrvexEngine::GameObject> MarketingContentClient::instanceObject;
System::Event<void(String*)> MarketingContentClient::ContentAppearedEvent;
System::Event<void(String*)> MarketingContentClient::ContentDismissedEvent;
System::Event<void(MarketingReward*)> MarketingContentClient::RewardReceivedEvent;

namespace
{
// Turns null into an empty string, so the bridge gets a valid C string in either case. The
// returned temporary lives until the end of the calling statement, which keeps c_str() valid for
// the bridge call and no longer.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}
} // namespace

void MarketingReward::Ctor()
{
    Object::Ctor();
    name = String::Empty();
    quantity = 0;
    data = String::Empty();
}

MarketingContentClient* MarketingContentClient::get_Instance()
{
    ServiceSingletonSteps steps;
    // The object's name is the address the plug-in posts to, so it has to stay equal to the name
    // the native side uses.
    steps.objectName = String::New(DravikPlugins::kMarketingContentManager);
    return GetServiceInstance<MarketingContentClient, MarketingContentClient>(instance, &instanceObject, steps);
}

// The component must exist before the plug-in posts to it.
void MarketingContentClient::Start()
{
    get_Instance();
    DravikMarketingContent_Start();
}

void MarketingContentClient::RecordMilestone(String* scope)
{
    DravikMarketingContent_RecordMilestone(Utf8(scope).c_str());
}

bool MarketingContentClient::IsContentReady(String* scope)
{
    return DravikMarketingContent_IsContentReady(Utf8(scope).c_str());
}

void MarketingContentClient::PresentContent(String* scope)
{
    DravikMarketingContent_Present(Utf8(scope).c_str());
}

void MarketingContentClient::DestroyContent(String* scope)
{
    DravikMarketingContent_Destroy(Utf8(scope).c_str());
}

void MarketingContentClient::OnContentAppeared(String* scope)
{
    ContentAppearedEvent.Raise(scope);
}

void MarketingContentClient::OnContentDismissed(String* scope)
{
    ContentDismissedEvent.Raise(scope);
}

void MarketingContentClient::OnContentReward(String* text)
{
    System::Array<String*>* items = PluginText::SplitMessageList(text);
    // Past this check the indexes 0, 1 and 2 below are in range. A dropped message raises no
    // event.
    if (!items || items->Length() != 3)
        return;
    auto* reward = zelkor::New<MarketingReward>();
    reward->name = (*items)[0];
    int32_t quantity = 0;
    // Text that does not parse as a 32-bit integer, such as "abc", gives quantity 0 and the reward
    // is still raised, so subscribers have to expect a zero.
    reward->quantity = System::Int32::TryParse((*items)[1], quantity) ? quantity : 0;
    reward->data = (*items)[2];
    RewardReceivedEvent.Raise(reward);
}

void MarketingContentClient::ResetForTests()
{
    // These statics outlive a single test. Clearing both references makes the next get_Instance
    // start afresh, and clearing the events drops the subscribers of earlier tests.
    instance = nullptr;
    instanceObject = nullptr;
    ContentAppearedEvent.Set(nullptr);
    ContentDismissedEvent.Set(nullptr);
    RewardReceivedEvent.Set(nullptr);
    DravikPlugins::ResetMarketingContentForTests();
}

} // namespace Dravik
