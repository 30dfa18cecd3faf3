#pragma once
// ReachabilityMonitor: whether the internet can be reached and, while anyone
// listens, a check of the engine's reachability once a second with a
// callback on each change. DeviceInfo: the OS version, storage, the vendor
// identifier and the device generation.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{

class VersionNumber;

class ReachabilityMonitor : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ReachabilityMonitor, OrvexEngine::ZelkorBehaviour)

    // (previous, current) engine reachability values; 0 is not reachable.
    using ChangedCallback = System::Delegate<void(int32_t, int32_t)>;

    void Ctor();

    static ReachabilityMonitor* GetInstance();
    static bool IsInternetReachable();
    static void UpdateLastReachability();
    static void Log(System::String* format, System::Array<System::Object*>* args);
    static void add_ReachabilityChanged(ChangedCallback* callback);
    static void remove_ReachabilityChanged(ChangedCallback* callback);
    static void EnsureInitialized() {}

    void Update();

    static void ResetForTests();

    float checkTimer;

    static zelkor::EngineRef<ReachabilityMonitor> instance;
    static System::String* logTag;
    static System::Object* reserved;
    static int32_t lastReachability;
    static System::Event<void(int32_t, int32_t)> reachabilityChanged;

private:
    static void add_reachabilityChangedPlain(ChangedCallback* callback) { reachabilityChanged += callback; }
    static void remove_reachabilityChangedPlain(ChangedCallback* callback) { reachabilityChanged -= callback; }
};

class DeviceInfo final : public System::Object
{
    ZELKOR_CLASS(DeviceInfo, System::Object)

    // v must exist (NullReferenceException); false leaves it unchanged when
    // the OS text has no space.
    static bool GetOSVersion(VersionNumber* v);
    static bool IsOSVersionBelow(VersionNumber* v, bool& result);
    static bool IsOSVersionAbove(VersionNumber* v, bool& result);
    static int64_t GetTotalStorageBytes();
    static int64_t GetFreeStorageBytes();
    static System::String* GetIdentifierForVendor();
    // Null / the empty text on any platform but the iPhone player (8).
    static System::Collections::Generic::List<System::String*>* GetDeviceGenerationNames(int32_t platform);
    static System::String* GetDeviceGeneration(int32_t platform);
    static void Reserved() {}

    static System::String* logTag;
};

} // namespace Dravik
