#pragma once
// The cloud key-value store: a small string store the platform keeps in
// step across the user's devices. Game code takes the one store object,
// adds a handler to an operation's callback list and runs the operation's
// routine on a component of its own: the routine does the work at once,
// waits a frame and reports (success, value). The base class fails every
// operation; CloudKeyValueStore reaches the cloud plug-in.
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class VersionNumber;

// The completion of one store request: (success, value).
using CloudRequestCallback = System::Delegate<void(bool, System::String*)>;
// A subscriber of the store's availability event.
using CloudStoreEventHandler = System::Delegate<void(bool)>;

class CloudKeyValueStoreBase : public System::Object
{
    ZELKOR_CLASS(CloudKeyValueStoreBase, System::Object)

    using ResultCallback = CloudRequestCallback;
    using AvailabilityCallback = CloudStoreEventHandler;
    using Routine = System::Collections::IEnumerator;

    void Ctor();

    static CloudKeyValueStoreBase* GetInstance();

    bool IsAvailable() { return CheckAvailable(); }
    Routine* IsAvailableAsync() { return CreateIsAvailableRoutine(); }
    Routine* HasKeyAsync(System::String* key) { return CreateHasKeyRoutine(key); }
    Routine* SetStringAsync(System::String* key, System::String* value) { return CreateSetStringRoutine(key, value); }
    Routine* GetStringAsync(System::String* key) { return CreateGetStringRoutine(key); }
    Routine* RemoveKeyAsync(System::String* key) { return CreateRemoveKeyRoutine(key); }

    virtual bool Initialize();
    // Whether this store reaches a cloud at all (the base never does);
    // availability may still come and go.
    virtual bool IsSupported() { return false; }
    virtual bool CheckAvailable();
    virtual Routine* CreateIsAvailableRoutine();
    virtual Routine* CreateHasKeyRoutine(System::String* key);
    virtual Routine* CreateSetStringRoutine(System::String* key, System::String* value);
    virtual Routine* CreateGetStringRoutine(System::String* key);
    virtual Routine* CreateRemoveKeyRoutine(System::String* key);
    virtual void OnAvailabilityChanged(bool available);
    virtual void OnIsAvailableDone(bool success, System::String* value);
    virtual void OnHasKeyDone(bool success, System::String* value);
    virtual void OnSetStringDone(bool success, System::String* value);
    virtual void OnGetStringDone(bool success, System::String* value);
    virtual void OnRemoveKeyDone(bool success, System::String* value);

    static void ResetForTests();

    System::Event<void(bool, System::String*)> onIsAvailableDone;
    System::Event<void(bool, System::String*)> onHasKeyDone;
    System::Event<void(bool, System::String*)> onSetStringDone;
    System::Event<void(bool, System::String*)> onGetStringDone;
    System::Event<void(bool, System::String*)> onRemoveKeyDone;

    static System::String* logTag;
    static CloudKeyValueStoreBase* instance;
    static System::Event<void(bool)> availabilityChanged;

private:
    // The base routines: a frame, then failure.
    static Routine* FailAfterFrame(CloudKeyValueStoreBase* store, int32_t which);
};

class CloudKeyValueStore : public CloudKeyValueStoreBase
{
    ZELKOR_CLASS(CloudKeyValueStore, CloudKeyValueStoreBase)

    void Ctor();

    bool Initialize() override { return true; }
    bool IsSupported() override { return true; }
    bool CheckAvailable() override;
    Routine* CreateIsAvailableRoutine() override;
    Routine* CreateHasKeyRoutine(System::String* key) override;
    Routine* CreateSetStringRoutine(System::String* key, System::String* value) override;
    Routine* CreateGetStringRoutine(System::String* key) override;
    Routine* CreateRemoveKeyRoutine(System::String* key) override;

    bool HasKey(System::String* key);
    bool SetString(System::String* key, System::String* value);
    bool GetString(System::String* key, System::String*& value);
    bool RemoveKey(System::String* key, System::String*& value);

    // "folder/save.txt" and "save.json" are both "save".
    static System::String* ReduceKey(System::String* key);

    VersionNumber* minimumOSVersion;
    VersionNumber* osVersion;

private:
    static Routine* IsAvailableRoutine(CloudKeyValueStore* store);
    static Routine* HasKeyRoutine(CloudKeyValueStore* store, System::String* key);
    static Routine* SetStringRoutine(CloudKeyValueStore* store, System::String* key, System::String* value);
    static Routine* GetStringRoutine(CloudKeyValueStore* store, System::String* key);
    static Routine* RemoveKeyRoutine(CloudKeyValueStore* store, System::String* key);
};

} // namespace Dravik
