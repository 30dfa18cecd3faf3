/*
 * Builds ad requests, drives the interstitial plug-in through an integer handle per ad, and routes
 * the plug-in's messages back to the right ad. An InterstitialAd gets its handle on construction
 * and enters the listener's static table; Destroy takes it out and sets the handle to 0, which the
 * other methods treat as no ad. The listener's Update runs the plug-in once per call, and each
 * message starts with a handle that AdOf looks up before an event is raised.
 */
#include "Game/Services/Ads/Clients/InterstitialAd.h"

#include "Game/Services/Platform/PluginText.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikInterstitials/DravikInterstitials.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::AdRequest, "Dravik", "AdRequest", "Game")
{
    ZELKOR_FIELD(keywords, Public);
    ZELKOR_FIELD(extraKeys, Public);
    ZELKOR_FIELD(extraValues, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::AdRequestBuilder, "Dravik", "AdRequestBuilder", "Game")
{
    ZELKOR_FIELD(request, Private);
    ZELKOR_METHOD(AddKeyword);
    ZELKOR_METHOD(AddExtra);
    ZELKOR_METHOD(Build);
}

ZELKOR_REGISTER_CLASS(Dravik::InterstitialAd, "Dravik", "InterstitialAd", "Game")
{
    ZELKOR_FIELD(adUnitId, Public);
    ZELKOR_FIELD(handle, Private);
    ZELKOR_FIELD(AdLoaded, Public);
    ZELKOR_FIELD(AdFailedToLoad, Public);
    ZELKOR_FIELD(AdOpening, Public);
    ZELKOR_FIELD(AdClosed, Public);
    ZELKOR_FIELD(AdLeftApplication, Public);
    ZELKOR_METHOD(LoadAd);
    ZELKOR_METHOD(IsLoaded);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Destroy);
}

ZELKOR_REGISTER_CLASS(Dravik::InterstitialAdsListener, "Dravik", "InterstitialAdsListener", "Game")
{
    ZELKOR_STATIC_FIELD(ads, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(OnInterstitialLoaded);
    ZELKOR_METHOD(OnInterstitialFailedToLoad);
    ZELKOR_METHOD(OnInterstitialOpening);
    ZELKOR_METHOD(OnInterstitialClosed);
    ZELKOR_METHOD(OnInterstitialLeftApplication);
}

namespace Dravik
{

using System::String;
using StringList = System::Collections::Generic::List<String*>;

zelkor::EngineRef<InterstitialAdsListener> InterstitialAdsListener::instance;
zelkor::EngineRef<OrvexEngine::GameObject> InterstitialAdsListener::instanceObject;
System::Collections::Generic::Dictionary<int32_t, InterstitialAd*>* InterstitialAdsListener::ads;

namespace
{

std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    // The separator goes before every item except the first, so one item comes out unchanged and
    // an empty list gives empty text.
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? DravikPlugins::kPluginListSeparator : "") + items[i];
    return text;
}

} // namespace

// ------------------------------------------------------------------- requests

void AdRequest::Ctor()
{
    // All three lists are made here, so the builder and LoadAd can use them without null tests.
    Object::Ctor();
    keywords = zelkor::New<StringList>();
    extraKeys = zelkor::New<StringList>();
    extraValues = zelkor::New<StringList>();
}

void AdRequestBuilder::Ctor()
{
    Object::Ctor();
    request = zelkor::New<AdRequest>();
}

AdRequestBuilder* AdRequestBuilder::AddKeyword(String* keyword)
{
    if (keyword)
        request->keywords->Add(keyword);
    return this;
}

AdRequestBuilder* AdRequestBuilder::AddExtra(String* key, String* value)
{
    if (key)
    {
        // The two lists are parallel: the key and value at the same index form a pair. A null key
        // therefore adds to neither, and a null value is stored as empty text to keep the counts
        // equal, which LoadAd relies on.
        request->extraKeys->Add(key);
        request->extraValues->Add(value ? value : String::Empty());
    }
    return this;
}

AdRequest* AdRequestBuilder::Build()
{
    // The finished request is handed over and a new one takes its place, so later additions to
    // this builder do not alter a request already built.
    AdRequest* built = request;
    request = zelkor::New<AdRequest>();
    return built;
}

// ------------------------------------------------------------- interstitials

void InterstitialAd::Ctor(String* unit)
{
    Object::Ctor();
    // Replacing null with empty text lets the next line call ToUtf8 without a test.
    adUnitId = unit ? unit : String::Empty();
    handle = DravikInterstitials_Create(adUnitId->ToUtf8().c_str());
    // A handle of 0 means the plug-in gave no ad. Such an object stays out of the listener's
    // table, its load and show calls return false, and Destroy returns at once.
    if (handle != 0)
        InterstitialAdsListener::Register(this);
}

bool InterstitialAd::LoadAd(AdRequest* request)
{
    if (handle == 0)
        return false;
    std::vector<std::string> keywords;
    std::vector<std::string> extras;
    // A null request is allowed and loads with no keywords or extras.
    if (request)
    {
        for (String* keyword : *request->keywords)
            keywords.push_back(Utf8(keyword));
        for (int32_t i = 0; i < request->extraKeys->Count(); ++i)
        {
            // Extras are flattened with key and value alternating: the pairs (a, 1) and (b, 2)
            // become a, 1, b, 2 before joining.
            extras.push_back(Utf8((*request->extraKeys)[i]));
            extras.push_back(Utf8((*request->extraValues)[i]));
        }
    }
    return DravikInterstitials_Load(handle, Join(keywords).c_str(), Join(extras).c_str());
}

bool InterstitialAd::IsLoaded()
{
    return handle != 0 && DravikInterstitials_IsLoaded(handle);
}

bool InterstitialAd::Show()
{
    return handle != 0 && DravikInterstitials_Show(handle);
}

void InterstitialAd::Destroy()
{
    if (handle == 0)
        return;
    // Unregister finds the table entry by the handle, so it must run before the handle is cleared.
    // Once it has run, messages for this handle find no ad and are dropped. Clearing the handle
    // last makes a second Destroy return at once.
    InterstitialAdsListener::Unregister(this);
    DravikInterstitials_Destroy(handle);
    handle = 0;
}

// ------------------------------------------------------------------ listener

void InterstitialAdsListener::Ctor()
{
    ZelkorBehaviour::Ctor();
}

InterstitialAdsListener* InterstitialAdsListener::get_Instance()
{
    ServiceSingletonSteps steps;
    steps.objectName = String::New(DravikPlugins::kInterstitialsManager);
    // The same class is given for both type parameters, so the listener does not vary by platform.
    return GetServiceInstance<InterstitialAdsListener, InterstitialAdsListener>(instance, &instanceObject, steps);
}

void InterstitialAdsListener::Register(InterstitialAd* ad)
{
    // Called for its effect: the component has to exist to receive messages and to run Update. The
    // result is not needed because the table is static.
    get_Instance();
    if (!ads)
        ads = zelkor::New<System::Collections::Generic::Dictionary<int32_t, InterstitialAd*>>();
    ads->Set(ad->handle, ad);
}

void InterstitialAdsListener::Unregister(InterstitialAd* ad)
{
    if (ads)
        ads->Remove(ad->handle);
}

void InterstitialAdsListener::Update()
{
    DravikInterstitials_Update();
}

InterstitialAd* InterstitialAdsListener::AdOf(String* text)
{
    System::Array<String*>* items = PluginText::SplitMessageList(text);
    int32_t handle = 0;
    InterstitialAd* ad = nullptr;
    // The order of the tests matters: the length is checked before item 0 is read, and the lookup
    // uses a handle only after it has parsed. Text starting with 7 finds the ad registered under
    // 7, or gives null once that ad is destroyed.
    if (!ads || !items || items->Length() == 0 || !System::Int32::TryParse((*items)[0], handle) ||
        !ads->TryGetValue(handle, ad))
        return nullptr;
    return ad;
}

void InterstitialAdsListener::OnInterstitialLoaded(String* text)
{
    if (InterstitialAd* ad = AdOf(text))
        ad->AdLoaded.Raise();
}

void InterstitialAdsListener::OnInterstitialFailedToLoad(String* text)
{
    InterstitialAd* ad = AdOf(text);
    if (!ad)
        return;
    // Split a second time because AdOf returns only the ad. No null test is needed: AdOf has
    // already read a first item from this same text. A message with just the handle raises the
    // event with empty text.
    System::Array<String*>* items = PluginText::SplitMessageList(text);
    ad->AdFailedToLoad.Raise(items->Length() > 1 ? (*items)[1] : String::Empty());
}

void InterstitialAdsListener::OnInterstitialOpening(String* text)
{
    if (InterstitialAd* ad = AdOf(text))
        ad->AdOpening.Raise();
}

void InterstitialAdsListener::OnInterstitialClosed(String* text)
{
    if (InterstitialAd* ad = AdOf(text))
        ad->AdClosed.Raise();
}

void InterstitialAdsListener::OnInterstitialLeftApplication(String* text)
{
    if (InterstitialAd* ad = AdOf(text))
        ad->AdLeftApplication.Raise();
}

void InterstitialAdsListener::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    ads = nullptr;
    // The plug-in's state is reset along with the table, so neither side keeps handles that the
    // other has forgotten.
    DravikPlugins::ResetInterstitialsForTests();
}

} // namespace Dravik
