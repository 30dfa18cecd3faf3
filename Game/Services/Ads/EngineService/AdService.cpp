/*
 * Gives scripts one static entry point to the ad client, together with the records it sends and
 * the platform base class it calls. The operations go through get_Platform, which makes the
 * platform on first use and keeps it in a static. Initialize sends two metadata records and then
 * starts the client. Show can attach a one-shot listener and send a player record before it starts
 * the ad; the outcome comes back later or at once through the platform's finished notification,
 * not as a return value.
 */
#include "Game/Services/Ads/EngineService/AdService.h"

#include "Game/Services/Ads/EngineService/AdJsonWriter.h"
#include "Game/Services/Ads/EngineService/IosAdPlatform.h"
#include "Game/Services/Ads/EngineService/NullAdPlatform.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::Advertisements::AdShowOutcome, "OrvexEngine.Advertisements", "AdShowOutcome",
                     "OrvexEngine.Advertisements.iOS")
{
    using OrvexEngine::Advertisements::AdShowOutcome;
    b.Value("Failed", AdShowOutcome::Failed)
        .Value("Skipped", AdShowOutcome::Skipped)
        .Value("Completed", AdShowOutcome::Completed);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdStartedArgs, "OrvexEngine.Advertisements", "AdStartedArgs",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(placementId, Public);
    b.Constructor<System::String*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdFinishedArgs, "OrvexEngine.Advertisements", "AdFinishedArgs",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(placementId, Public);
    ZELKOR_FIELD(outcome, Public);
    b.Constructor<System::String*, OrvexEngine::Advertisements::AdShowOutcome>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdShowRequest, "OrvexEngine.Advertisements", "AdShowRequest",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(resultCallback, Public);
    ZELKOR_FIELD(playerId, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdMetadata, "OrvexEngine.Advertisements", "AdMetadata",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(category, Public);
    ZELKOR_FIELD(values, Private);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(Set);
    ZELKOR_METHOD(Get);
    ZELKOR_METHOD(ToJson);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdPlatform, "OrvexEngine.Advertisements", "AdPlatform",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_METHOD(add_Started);
    ZELKOR_METHOD(remove_Started);
    ZELKOR_METHOD(add_Finished);
    ZELKOR_METHOD(remove_Finished);
    ZELKOR_METHOD(get_IsSupported);
    ZELKOR_METHOD(get_Version);
    ZELKOR_METHOD(set_DebugMode);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(IsReady);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(SetMetadata);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdService, "OrvexEngine.Advertisements", "AdService",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_STATIC_FIELD(isInitialized, Private);
    ZELKOR_STATIC_FIELD(platform, Private);
    ZELKOR_METHOD(get_IsInitialized);
    ZELKOR_METHOD(get_IsSupported);
    ZELKOR_METHOD(set_DebugMode);
    ZELKOR_METHOD(get_Version);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(IsReady);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(SetMetadata);
}

namespace OrvexEngine::Advertisements
{

using System::String;

// The one-shot listener a show's result callback rides on: it answers the
// first finished notification it hears and is deaf from then on, also to
// notifications queued before it could unsubscribe.
class AdResultListener final : public System::Object
{
    ZELKOR_CLASS(AdResultListener, System::Object)

    void Ctor(AdPlatform* owner, AdResultCallback* callback)
    {
        Object::Ctor();
        platform = owner;
        resultCallback = callback;
        // Show fills this in after construction, because the delegate can only be bound once the
        // listener exists.
        handler = nullptr;
        answered = false;
    }

    void OnFinished(System::Object*, AdFinishedArgs* args)
    {
        if (answered)
            return;
        // Set before the callback runs, so a finished notification raised from inside the callback
        // is not answered a second time.
        answered = true;
        // Unsubscribes with the same delegate that was added, and before the callback, so a
        // callback that calls Show again does not find this listener still attached.
        platform->remove_Finished(handler);
        // A notification without arguments counts as a failed show. Otherwise the outcome goes on
        // unchanged, even if it is none of the named values.
        resultCallback->Invoke(args ? args->outcome : AdShowOutcome::Failed);
    }

    AdPlatform* platform;
    AdResultCallback* resultCallback;
    AdFinishedHandler* handler;
    bool answered;
};

} // namespace OrvexEngine::Advertisements

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdResultListener, "OrvexEngine.Advertisements", "AdResultListener",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(platform, Private);
    ZELKOR_FIELD(resultCallback, Private);
    ZELKOR_FIELD(handler, Private);
    ZELKOR_FIELD(answered, Private);
    b.Constructor<OrvexEngine::Advertisements::AdPlatform*, OrvexEngine::Advertisements::AdResultCallback*>();
    ZELKOR_METHOD(OnFinished);
}

namespace OrvexEngine::Advertisements
{

// Records that Initialize was called on the facade, not that the client has finished starting.
bool AdService::isInitialized = false;
AdPlatform* AdService::platform = nullptr;

// ---- records -------------------------------------------------------------------

void AdStartedArgs::Ctor(String* placement)
{
    Object::Ctor();
    placementId = placement;
}

void AdFinishedArgs::Ctor(String* placement, AdShowOutcome result)
{
    Object::Ctor();
    placementId = placement;
    outcome = result;
}

void AdShowRequest::Ctor()
{
    Object::Ctor();
    resultCallback = nullptr;
    playerId = nullptr;
}

void AdMetadata::Ctor(String* name)
{
    Object::Ctor();
    category = name;
    // Made up front so that Set, Get and ToJson can use it without a null check. A record with
    // nothing set serializes as {}.
    values = zelkor::New<Values>();
}

void AdMetadata::Set(String* key, System::Object* value)
{
    values->set_Item(key, value);
}

System::Object* AdMetadata::Get(String* key)
{
    System::Object* value = nullptr;
    // A null key is answered here without a lookup. A missing key and a key stored with null both
    // give null, so the caller cannot tell them apart.
    return key && values->TryGetValue(key, value) ? value : nullptr;
}

String* AdMetadata::ToJson()
{
    return AdJsonWriter::Serialize(values);
}

// ---- the platform's defaults: nothing happens ----------------------------------

void AdPlatform::add_Started(AdStartedHandler*) {}
void AdPlatform::remove_Started(AdStartedHandler*) {}
void AdPlatform::add_Finished(AdFinishedHandler*) {}
void AdPlatform::remove_Finished(AdFinishedHandler*) {}
bool AdPlatform::get_IsSupported()
{
    return false;
}
String* AdPlatform::get_Version()
{
    // Null stands for an unknown version. Initialize stores it in the adapter record as it is, and
    // ToJson then writes "version":null.
    return nullptr;
}
void AdPlatform::set_DebugMode(bool) {}
void AdPlatform::Initialize(String*, bool) {}
bool AdPlatform::IsReady(String*)
{
    return false;
}
void AdPlatform::Show(String*) {}
void AdPlatform::SetMetadata(AdMetadata*) {}

// ---- the facade ----------------------------------------------------------------

namespace
{
// The player codes of the iPhone and Android players.
constexpr int32_t kIPhonePlayer = 8;
constexpr int32_t kAndroidPlayer = 11;

// Folds empty text into null, the one form that the platform methods read as a request for the
// default placement. An empty string passed on would be taken as a placement's name.
String* PlacementOrDefault(String* placement)
{
    return String::IsNullOrEmpty(placement) ? nullptr : placement;
}
} // namespace

String* AdService::FrameworkCategory()
{
    return ZSTR("mediation");
}
String* AdService::AdapterCategory()
{
    return ZSTR("adapter");
}
String* AdService::PlayerCategory()
{
    return ZSTR("player");
}
String* AdService::NameKey()
{
    return ZSTR("name");
}
String* AdService::VersionKey()
{
    return ZSTR("version");
}
String* AdService::PlayerKey()
{
    return ZSTR("server_id");
}
String* AdService::FrameworkName()
{
    return ZSTR("Orvex");
}
String* AdService::AdapterName()
{
    return ZSTR("Orvex");
}

AdPlatform* AdService::CreatePlatform()
{
    try
    {
        // Making the device platform can throw. A script exception is caught below, so the caller
        // still gets a platform and the game runs on without ads.
        return zelkor::New<IosAdPlatform>();
    }
    catch (const zelkor::Thrown<System::Exception>& thrown)
    {
        Debug::LogError(ZSTR("Advertisements: the device platform could not be made; ads are off"));
        Debug::Internal_LogException(thrown.Exception(), nullptr);
        // get_Platform keeps whatever is returned here, so after one failure the stand-by platform
        // stays in use and the device platform is not tried again until a reset.
        return zelkor::New<NullAdPlatform>();
    }
}

// Callers use the result without a null check, which holds because CreatePlatform returns a
// platform on both of its paths.
AdPlatform* AdService::get_Platform()
{
    if (!platform)
        platform = CreatePlatform();
    return platform;
}

bool AdService::get_IsInitialized()
{
    // The result is not needed: the call makes sure the platform exists, so even this query counts
    // as first use.
    get_Platform();
    return isInitialized;
}

bool AdService::get_IsSupported()
{
    // Fetched before the editor check, so the platform is created in the editor too, although its
    // answer is not used there.
    AdPlatform* current = get_Platform();
    if (Application::get_isEditor())
        return true;
    const int32_t code = Application::get_platform();
    // The platform is asked only when the code matches. With code 8 or 11 its answer decides; with
    // any other code the result is false without a call.
    return (code == kIPhonePlayer || code == kAndroidPlayer) && current->get_IsSupported();
}

void AdService::set_DebugMode(bool value)
{
    get_Platform()->set_DebugMode(value);
}

String* AdService::get_Version()
{
    return get_Platform()->get_Version();
}

void AdService::Initialize(String* gameId, bool testMode)
{
    AdPlatform* current = get_Platform();
    if (isInitialized)
        return;
    // Set before the calls below, so a nested Initialize made while they run returns early instead
    // of sending the records twice.
    isInitialized = true;
    // Both records go out before the client is initialized, so it already knows the framework and
    // adapter when it starts. The text of this one has the form {"name":"Orvex","version":"..."}.
    auto* framework = zelkor::New<AdMetadata>(FrameworkCategory());
    framework->Set(NameKey(), FrameworkName());
    framework->Set(VersionKey(), Application::get_orvexVersion());
    current->SetMetadata(framework);
    auto* adapter = zelkor::New<AdMetadata>(AdapterCategory());
    adapter->Set(NameKey(), AdapterName());
    // The adapter's version comes from the platform, whereas the framework record above carries
    // the engine's version.
    adapter->Set(VersionKey(), current->get_Version());
    current->SetMetadata(adapter);
    current->Initialize(gameId, testMode);
}

bool AdService::IsReady(String* placement)
{
    return get_Platform()->IsReady(PlacementOrDefault(placement));
}

void AdService::Show(String* placement, AdShowRequest* request)
{
    // One local is used throughout, so the listener subscribes to, and later unsubscribes from,
    // the same platform that runs the show.
    AdPlatform* current = get_Platform();
    if (request && request->resultCallback)
    {
        auto* listener = zelkor::New<AdResultListener>(current, request->resultCallback);
        // Stored in the listener because OnFinished needs this delegate again to unsubscribe.
        listener->handler = AdFinishedHandler::Bind<&AdResultListener::OnFinished>(listener);
        // Has to come before the show starts: the stand-by platform reports failure at once, and a
        // later subscription would miss it.
        current->add_Finished(listener->handler);
    }
    if (request && !String::IsNullOrEmpty(request->playerId))
    {
        // Sent ahead of the show so that the client has the identifier when the ad starts. For the
        // player "p42" the record's text is {"server_id":"p42"}. Without an identifier no record
        // is sent, and one sent earlier is not cleared here.
        auto* player = zelkor::New<AdMetadata>(PlayerCategory());
        player->Set(PlayerKey(), request->playerId);
        current->SetMetadata(player);
    }
    current->Show(PlacementOrDefault(placement));
}

void AdService::SetMetadata(AdMetadata* metadata)
{
    get_Platform()->SetMetadata(metadata);
}

void AdService::ResetForTests()
{
    // Both statics are cleared together: a new platform with the flag still set would never be
    // initialized, as Initialize would return early.
    isInitialized = false;
    platform = nullptr;
    IosAdPlatform::ResetForTests();
}

} // namespace OrvexEngine::Advertisements
