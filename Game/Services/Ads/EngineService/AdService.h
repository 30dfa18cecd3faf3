#pragma once
// The engine's advertisement service (image "OrvexEngine.Advertisements.iOS"):
// a static facade over one platform, chosen at first use. On the device the
// platform drives the engine maker's ad client through its native wrapper;
// the client's started and finished notifications reach scripts on the main
// thread through a locked queue a hidden component drains once a frame.
// Elsewhere a stand-by platform answers: not supported, never ready, and
// every show ends at once as failed.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace OrvexEngine::Advertisements
{

// The client's finish state, passed through as the wrapper reports it: a
// value outside these three is possible and stays as it is.
enum class AdShowOutcome : int32_t
{
    Failed = 0,
    Skipped = 1,
    Completed = 2,
};

class AdStartedArgs final : public System::Object
{
    ZELKOR_CLASS(AdStartedArgs, System::Object)

    void Ctor(System::String* placement);

    System::String* placementId;
};

class AdFinishedArgs final : public System::Object
{
    ZELKOR_CLASS(AdFinishedArgs, System::Object)

    void Ctor(System::String* placement, AdShowOutcome result);

    System::String* placementId;
    AdShowOutcome outcome;
};

using AdStartedHandler = System::Delegate<void(System::Object*, AdStartedArgs*)>;
using AdFinishedHandler = System::Delegate<void(System::Object*, AdFinishedArgs*)>;
using AdResultCallback = System::Action<AdShowOutcome>;

// What Show is given: a one-shot result callback and the player's
// identifier, both empty when made.
class AdShowRequest final : public System::Object
{
    ZELKOR_CLASS(AdShowRequest, System::Object)

    void Ctor();

    AdResultCallback* resultCallback;
    System::String* playerId;
};

// One metadata record for the client: a category and its values (strings,
// numbers, booleans, characters, lists, dictionaries, null), sent as JSON.
class AdMetadata final : public System::Object
{
    ZELKOR_CLASS(AdMetadata, System::Object)

    using Values = System::Collections::Generic::Dictionary<System::String*, System::Object*>;

    void Ctor(System::String* name);
    // Replaces the value of a key already present.
    void Set(System::String* key, System::Object* value);
    System::Object* Get(System::String* key);
    System::String* ToJson();

    System::String* category;
    Values* values;
};

// The operations a platform offers, in the order the service knows them.
class AdPlatform : public System::Object
{
    ZELKOR_CLASS(AdPlatform, System::Object)

    void Ctor() { Object::Ctor(); }

    virtual void add_Started(AdStartedHandler* handler);
    virtual void remove_Started(AdStartedHandler* handler);
    virtual void add_Finished(AdFinishedHandler* handler);
    virtual void remove_Finished(AdFinishedHandler* handler);
    virtual bool get_IsSupported();
    virtual System::String* get_Version();
    virtual void set_DebugMode(bool value);
    virtual void Initialize(System::String* gameId, bool testMode);
    // A null placement asks for the client's default placement.
    virtual bool IsReady(System::String* placement);
    virtual void Show(System::String* placement);
    virtual void SetMetadata(AdMetadata* metadata);
};

class AdService final : public System::Object
{
    ZELKOR_CLASS(AdService, System::Object)

    static bool get_IsInitialized();
    // True in the editor; on the iPhone and Android players the platform's
    // answer; false elsewhere.
    static bool get_IsSupported();
    static void set_DebugMode(bool value);
    static System::String* get_Version();
    // The first call sends the framework and adapter records, then
    // initialises the client; later calls do nothing.
    static void Initialize(System::String* gameId, bool testMode);
    // An empty or missing placement asks for the default placement.
    static bool IsReady(System::String* placement);
    // The request's callback (if any) hears the next finished outcome,
    // whatever its placement, once; its player identifier (if any) goes
    // first as a player record.
    static void Show(System::String* placement, AdShowRequest* request);
    static void SetMetadata(AdMetadata* metadata);

    // The platform in use, chosen at the first call.
    static AdPlatform* get_Platform();
    static AdPlatform* CreatePlatform();

    // The texts the records carry.
    static System::String* FrameworkCategory();
    static System::String* AdapterCategory();
    static System::String* PlayerCategory();
    static System::String* NameKey();
    static System::String* VersionKey();
    static System::String* PlayerKey();
    static System::String* FrameworkName();
    static System::String* AdapterName();

    // Back to first use: not initialised, no platform chosen.
    static void ResetForTests();

    static bool isInitialized;
    static AdPlatform* platform;
};

} // namespace OrvexEngine::Advertisements

ZELKOR_ENUM(OrvexEngine::Advertisements::AdShowOutcome);
