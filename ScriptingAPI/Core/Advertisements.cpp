/*
 * Connects the engine's advertising calls with handlers on the script side. Requests go out
 * through static internal calls such as Init and Show, and events come back through the Call
 * methods, which run the delegate stored for that event. The six delegates are static, so the
 * whole program shares one set of handlers. Handlers have to be added before an event is raised to
 * hear it, since nothing here stores past events.
 */
#include "ScriptingAPI/Core/Advertisements.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

// The class is registered under the nested namespace "OrvexEngine.Advertisements", and the
// internal call names below use the same prefix.
ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::OrvexAdsInternal, "OrvexEngine.Advertisements", "OrvexAdsInternal",
                      "OrvexEngine")
{
    b.Sealed();
    // Each event takes four pieces: this field, an add and a remove method, and a Call method that
    // raises it. A new event also needs its own line in ClearAllEventHandlers.
    ZELKOR_STATIC_FIELD(onCampaignDataDownloaded, Private);
    ZELKOR_STATIC_FIELD(onShow, Private);
    ZELKOR_STATIC_FIELD(onHide, Private);
    ZELKOR_STATIC_FIELD(onVideoStarted, Private);
    ZELKOR_STATIC_FIELD(onVideoCompleted, Private);
    ZELKOR_STATIC_FIELD(onCampaignDataFailed, Private);
    ZELKOR_METHOD(RegisterNative);
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(CanShowAds);
    ZELKOR_METHOD(SetLogLevel);
    ZELKOR_METHOD(SetCampaignDataURL);
    ZELKOR_METHOD(ClearAllEventHandlers);
    ZELKOR_METHOD(add_onCampaignDataDownloaded);
    ZELKOR_METHOD(remove_onCampaignDataDownloaded);
    ZELKOR_METHOD(CallCampaignDataDownloaded);
    ZELKOR_METHOD(add_onShow);
    ZELKOR_METHOD(remove_onShow);
    ZELKOR_METHOD(CallShow);
    ZELKOR_METHOD(add_onHide);
    ZELKOR_METHOD(remove_onHide);
    ZELKOR_METHOD(CallHide);
    ZELKOR_METHOD(add_onVideoStarted);
    ZELKOR_METHOD(remove_onVideoStarted);
    ZELKOR_METHOD(CallVideoStarted);
    ZELKOR_METHOD(add_onVideoCompleted);
    ZELKOR_METHOD(remove_onVideoCompleted);
    ZELKOR_METHOD(CallVideoCompleted);
    ZELKOR_METHOD(add_onCampaignDataFailed);
    ZELKOR_METHOD(remove_onCampaignDataFailed);
    ZELKOR_METHOD(CallCampaignDataFailed);
}

namespace OrvexEngine::Advertisements
{

using System::String;
using zelkor::InternalCall;
using zelkor::kStaticCall;

// Null means that nobody listens. Five events use the plain Handler without arguments, while
// onVideoCompleted uses FinishedHandler because it passes a reward key and a skipped flag.
OrvexAdsInternal::Handler* OrvexAdsInternal::onCampaignDataDownloaded = nullptr;
OrvexAdsInternal::Handler* OrvexAdsInternal::onShow = nullptr;
OrvexAdsInternal::Handler* OrvexAdsInternal::onHide = nullptr;
OrvexAdsInternal::Handler* OrvexAdsInternal::onVideoStarted = nullptr;
OrvexAdsInternal::FinishedHandler* OrvexAdsInternal::onVideoCompleted = nullptr;
OrvexAdsInternal::Handler* OrvexAdsInternal::onCampaignDataFailed = nullptr;

void OrvexAdsInternal::RegisterNative()
{
    static InternalCall<void()> s_Call("OrvexEngine.Advertisements.OrvexAdsInternal::RegisterNative", kStaticCall);
    s_Call();
}

void OrvexAdsInternal::Init(String* gameId, bool testModeEnabled, bool debugModeEnabled, String* url)
{
    static InternalCall<void(String*, bool, bool, String*)> s_Call("OrvexEngine.Advertisements.OrvexAdsInternal::Init",
                                                                   kStaticCall);
    // The strings and flags are handed over unchanged, with no check for a null or empty gameId
    // here.
    s_Call(gameId, testModeEnabled, debugModeEnabled, url);
}

bool OrvexAdsInternal::Show(String* zoneId, String* rewardItemKey, String* options)
{
    static InternalCall<bool(String*, String*, String*)> s_Call("OrvexEngine.Advertisements.OrvexAdsInternal::Show",
                                                                kStaticCall);
    // The result is the engine's own answer. CanShowAds is not consulted first, so a caller that
    // wants to ask beforehand has to do so itself.
    return s_Call(zoneId, rewardItemKey, options);
}

bool OrvexAdsInternal::CanShowAds(String* zoneId)
{
    static InternalCall<bool(String*)> s_Call("OrvexEngine.Advertisements.OrvexAdsInternal::CanShowAds", kStaticCall);
    return s_Call(zoneId);
}

void OrvexAdsInternal::SetLogLevel(int32_t logLevel)
{
    static InternalCall<void(int32_t)> s_Call("OrvexEngine.Advertisements.OrvexAdsInternal::SetLogLevel", kStaticCall);
    s_Call(logLevel);
}

void OrvexAdsInternal::SetCampaignDataURL(String* url)
{
    static InternalCall<void(String*)> s_Call("OrvexEngine.Advertisements.OrvexAdsInternal::SetCampaignDataURL",
                                              kStaticCall);
    s_Call(url);
}

// Drops the handlers of every event, including those added by other code, not just the caller's
// own. Raising an event afterwards does nothing until a handler is added again.
void OrvexAdsInternal::ClearAllEventHandlers()
{
    onCampaignDataDownloaded = nullptr;
    onShow = nullptr;
    onHide = nullptr;
    onVideoStarted = nullptr;
    onVideoCompleted = nullptr;
    onCampaignDataFailed = nullptr;
}

void OrvexAdsInternal::add_onCampaignDataDownloaded(Handler* handler)
{
    // Combine returns the new list and leaves storing it to the caller, so the assignment is what
    // makes the handler count. The other add methods work the same way.
    onCampaignDataDownloaded = Handler::Combine(onCampaignDataDownloaded, handler);
}

void OrvexAdsInternal::remove_onCampaignDataDownloaded(Handler* handler)
{
    // The result replaces the field even when it is null, which the Call method treats as having
    // no handlers.
    onCampaignDataDownloaded = Handler::Remove(onCampaignDataDownloaded, handler);
}

void OrvexAdsInternal::CallCampaignDataDownloaded()
{
    // The field is read once into a local, so the null test and the call use the same delegate
    // even if the field is cleared in between. The other Call methods follow this pattern.
    if (Handler* handlers = onCampaignDataDownloaded)
        handlers->Invoke();
}

void OrvexAdsInternal::add_onShow(Handler* handler)
{
    onShow = Handler::Combine(onShow, handler);
}

void OrvexAdsInternal::remove_onShow(Handler* handler)
{
    onShow = Handler::Remove(onShow, handler);
}

void OrvexAdsInternal::CallShow()
{
    if (Handler* handlers = onShow)
        handlers->Invoke();
}

void OrvexAdsInternal::add_onHide(Handler* handler)
{
    onHide = Handler::Combine(onHide, handler);
}

void OrvexAdsInternal::remove_onHide(Handler* handler)
{
    onHide = Handler::Remove(onHide, handler);
}

void OrvexAdsInternal::CallHide()
{
    if (Handler* handlers = onHide)
        handlers->Invoke();
}

void OrvexAdsInternal::add_onVideoStarted(Handler* handler)
{
    onVideoStarted = Handler::Combine(onVideoStarted, handler);
}

void OrvexAdsInternal::remove_onVideoStarted(Handler* handler)
{
    onVideoStarted = Handler::Remove(onVideoStarted, handler);
}

void OrvexAdsInternal::CallVideoStarted()
{
    if (Handler* handlers = onVideoStarted)
        handlers->Invoke();
}

void OrvexAdsInternal::add_onVideoCompleted(FinishedHandler* handler)
{
    // Has to go through FinishedHandler's own Combine, since the delegate type differs from the
    // one used by the other events.
    onVideoCompleted = FinishedHandler::Combine(onVideoCompleted, handler);
}

void OrvexAdsInternal::remove_onVideoCompleted(FinishedHandler* handler)
{
    onVideoCompleted = FinishedHandler::Remove(onVideoCompleted, handler);
}

void OrvexAdsInternal::CallVideoCompleted(String* rewardItemKey, bool skipped)
{
    // Both values go to the handlers as received. A skipped video also arrives here with skipped
    // set, so a handler that grants a reward has to look at the flag.
    if (FinishedHandler* handlers = onVideoCompleted)
        handlers->Invoke(rewardItemKey, skipped);
}

void OrvexAdsInternal::add_onCampaignDataFailed(Handler* handler)
{
    onCampaignDataFailed = Handler::Combine(onCampaignDataFailed, handler);
}

void OrvexAdsInternal::remove_onCampaignDataFailed(Handler* handler)
{
    onCampaignDataFailed = Handler::Remove(onCampaignDataFailed, handler);
}

void OrvexAdsInternal::CallCampaignDataFailed()
{
    // Failure has an event of its own and carries no reason, so a handler learns just that it
    // happened.
    if (Handler* handlers = onCampaignDataFailed)
        handlers->Invoke();
}

} // namespace OrvexEngine::Advertisements
