/*
 * Stores, reads and removes small texts through the cloud plug-in and reports each result through
 * an event. The base class supplies routines that wait and then fail; the derived class replaces
 * them with routines that call its direct methods first, yield once and then raise the matching
 * Done event. Each direct method passes through CheckAvailable before it touches a key, and keys
 * are shortened by ReduceKey on their way to the plug-in. One store is shared through GetInstance,
 * and its completion events serve all requests made on it.
 */
#include "Game/Services/Cloud/CloudKeyValueStore.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Libraries/Plugins/iOS/DravikCloud/DravikCloud.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <cstdlib>
#include <string>

ZELKOR_REGISTER_CLASS(Dravik::CloudKeyValueStoreBase, "Dravik", "CloudKeyValueStoreBase", "Game")
{
    ZELKOR_FIELD(onIsAvailableDone, Public);
    ZELKOR_FIELD(onHasKeyDone, Public);
    ZELKOR_FIELD(onSetStringDone, Public);
    ZELKOR_FIELD(onGetStringDone, Public);
    ZELKOR_FIELD(onRemoveKeyDone, Public);
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(availabilityChanged, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(IsSupported);
    ZELKOR_METHOD(IsAvailableAsync);
    ZELKOR_METHOD(HasKeyAsync);
    ZELKOR_METHOD(SetStringAsync);
    ZELKOR_METHOD(GetStringAsync);
    ZELKOR_METHOD(RemoveKeyAsync);
}
ZELKOR_REGISTER_CLASS(Dravik::CloudKeyValueStore, "Dravik", "CloudKeyValueStore", "Game")
{
    ZELKOR_FIELD(minimumOSVersion, Private);
    ZELKOR_FIELD(osVersion, Private);
    ZELKOR_METHOD(HasKey);
    ZELKOR_METHOD(SetString);
}

namespace Dravik
{

using System::String;
using Routine = System::Collections::IEnumerator;

// Stays null until CloudTag first runs, so read the tag through that function.
String* CloudKeyValueStoreBase::logTag = nullptr;
CloudKeyValueStoreBase* CloudKeyValueStoreBase::instance;
System::Event<void(bool)> CloudKeyValueStoreBase::availabilityChanged;

namespace
{

String* CloudTag()
{
    if (!CloudKeyValueStoreBase::logTag)
        CloudKeyValueStoreBase::logTag = ZSTR("CloudKeyValueStore");
    return CloudKeyValueStoreBase::logTag;
}

// A null text becomes an empty one. The result is a temporary, so its c_str() is valid only until
// the end of the calling statement, which is enough for a plug-in call.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

// Takes ownership of the plug-in's buffer: the text is copied before the buffer is freed, and the
// caller must not use the pointer again. Null gives an empty string, and freeing null does
// nothing.
String* TakeResult(char* text)
{
    String* value = String::New(text ? text : "");
    std::free(text);
    return value;
}

} // namespace

// Ctor is a plain method and not a C++ constructor, so the virtual Initialize it calls already
// reaches the derived override.
void CloudKeyValueStoreBase::Ctor()
{
    Object::Ctor();
    Initialize();
}

CloudKeyValueStoreBase* CloudKeyValueStoreBase::GetInstance()
{
    if (!instance)
        instance = zelkor::New<CloudKeyValueStore>();
    return instance;
}

bool CloudKeyValueStoreBase::Initialize()
{
    return true;
}

bool CloudKeyValueStoreBase::CheckAvailable()
{
    return false;
}

// The number selects which Done event reports the failure: 0 available, 1 has key, 2 set, 3 get,
// and 4 or anything else remove. It must agree with the Create methods below.
Routine* CloudKeyValueStoreBase::FailAfterFrame(CloudKeyValueStoreBase* store, int32_t which)
{
    co_yield nullptr;
    switch (which)
    {
    case 0:
        store->OnIsAvailableDone(false, String::Empty());
        break;
    case 1:
        store->OnHasKeyDone(false, String::Empty());
        break;
    case 2:
        store->OnSetStringDone(false, String::Empty());
        break;
    case 3:
        store->OnGetStringDone(false, String::Empty());
        break;
    default:
        store->OnRemoveKeyDone(false, String::Empty());
        break;
    }
}

Routine* CloudKeyValueStoreBase::CreateIsAvailableRoutine()
{
    return FailAfterFrame(this, 0);
}

Routine* CloudKeyValueStoreBase::CreateHasKeyRoutine(String*)
{
    return FailAfterFrame(this, 1);
}

Routine* CloudKeyValueStoreBase::CreateSetStringRoutine(String*, String*)
{
    return FailAfterFrame(this, 2);
}

Routine* CloudKeyValueStoreBase::CreateGetStringRoutine(String*)
{
    return FailAfterFrame(this, 3);
}

Routine* CloudKeyValueStoreBase::CreateRemoveKeyRoutine(String*)
{
    return FailAfterFrame(this, 4);
}

// This event is static and shared, whereas the Done events belong to one store object.
void CloudKeyValueStoreBase::OnAvailabilityChanged(bool available)
{
    availabilityChanged.Raise(available);
}

// The Done events carry no key, so a handler that has several requests running must keep track
// itself of which one is being answered.
void CloudKeyValueStoreBase::OnIsAvailableDone(bool success, String* value)
{
    onIsAvailableDone.Raise(success, value);
}

void CloudKeyValueStoreBase::OnHasKeyDone(bool success, String* value)
{
    onHasKeyDone.Raise(success, value);
}

void CloudKeyValueStoreBase::OnSetStringDone(bool success, String* value)
{
    onSetStringDone.Raise(success, value);
}

void CloudKeyValueStoreBase::OnGetStringDone(bool success, String* value)
{
    onGetStringDone.Raise(success, value);
}

void CloudKeyValueStoreBase::OnRemoveKeyDone(bool success, String* value)
{
    onRemoveKeyDone.Raise(success, value);
}

// Dropping the store also drops the handlers on its Done events; the static event has to be
// cleared separately.
void CloudKeyValueStoreBase::ResetForTests()
{
    instance = nullptr;
    availabilityChanged.Set(nullptr);
}

// CloudKeyValueStore

void CloudKeyValueStore::Ctor()
{
    // The store came with this OS version; the fields are set before the
    // base constructor's Initialize.
    minimumOSVersion = zelkor::New<VersionNumber>(ZSTR("5.0"));
    // Created once and filled again by each CheckAvailable, so it holds no version before the
    // first check.
    osVersion = zelkor::New<VersionNumber>();
    CloudKeyValueStoreBase::Ctor();
}

// Only the last extension goes: "a/save.v2.json" becomes "save.v2". Keys that differ just in
// folder or last extension therefore share one cloud entry.
String* CloudKeyValueStore::ReduceKey(String* key)
{
    return System::IO::Path::GetFileNameWithoutExtension(key);
}

// The order matters: the plug-in is asked only after the OS version is known and high enough. On
// 4.3 the comparison with 5.0 fails, a warning is logged and the plug-in is not called.
bool CloudKeyValueStore::CheckAvailable()
{
    if (!DeviceInfo::GetOSVersion(osVersion))
        return false;
    if (!osVersion->IsGreaterOrEqual(minimumOSVersion))
    {
        DravikLog::LogWarning(CloudTag(), ZSTR("The cloud store needs a newer OS than {0}"), osVersion);
        return false;
    }
    return DravikCloud_IsAvailable();
}

// False means either that the key is absent or that the store is unavailable; call CheckAvailable
// to tell them apart.
bool CloudKeyValueStore::HasKey(String* key)
{
    if (!CheckAvailable())
        return false;
    return DravikCloud_HasKey(Utf8(ReduceKey(key)).c_str());
}

bool CloudKeyValueStore::SetString(String* key, String* value)
{
    if (!CheckAvailable())
        return false;
    return DravikCloud_SetString(Utf8(ReduceKey(key)).c_str(), Utf8(value).c_str());
}

// When HasKey fails, value is left as it was. Otherwise it is replaced, and an entry holding an
// empty text still returns false.
bool CloudKeyValueStore::GetString(String* key, String*& value)
{
    if (!HasKey(key))
        return false;
    value = TakeResult(DravikCloud_GetString(Utf8(ReduceKey(key)).c_str()));
    return !String::IsNullOrEmpty(value);
}

bool CloudKeyValueStore::RemoveKey(String* key, String*& value)
{
    if (!HasKey(key))
        return false;
    const std::string reduced = Utf8(ReduceKey(key));
    // The incoming value is a switch: non-null asks for the old text, null skips the read. The
    // read has to come before the removal, which would leave nothing to fetch.
    if (value)
        value = TakeResult(DravikCloud_GetString(reduced.c_str()));
    return DravikCloud_RemoveKey(reduced.c_str());
}

Routine* CloudKeyValueStore::IsAvailableRoutine(CloudKeyValueStore* store)
{
    // The work is done before the yield, so the handler hears the state from before the wait, not
    // the state at the time it runs.
    const bool result = store->CheckAvailable();
    co_yield nullptr;
    store->OnIsAvailableDone(result, String::Empty());
}

Routine* CloudKeyValueStore::HasKeyRoutine(CloudKeyValueStore* store, String* key)
{
    const bool result = store->HasKey(key);
    co_yield nullptr;
    store->OnHasKeyDone(result, String::Empty());
}

Routine* CloudKeyValueStore::SetStringRoutine(CloudKeyValueStore* store, String* key, String* value)
{
    const bool result = store->SetString(key, value);
    co_yield nullptr;
    store->OnSetStringDone(result, String::Empty());
}

Routine* CloudKeyValueStore::GetStringRoutine(CloudKeyValueStore* store, String* key)
{
    // Starts empty so that handlers get an empty text, not null, when the key is missing.
    String* value = String::Empty();
    const bool result = store->GetString(key, value);
    co_yield nullptr;
    store->OnGetStringDone(result, value);
}

Routine* CloudKeyValueStore::RemoveKeyRoutine(CloudKeyValueStore* store, String* key)
{
    // Must not be null here: a non-null start is what makes RemoveKey hand back the removed text.
    String* value = String::Empty();
    const bool result = store->RemoveKey(key, value);
    co_yield nullptr;
    store->OnRemoveKeyDone(result, value);
}

Routine* CloudKeyValueStore::CreateIsAvailableRoutine()
{
    return IsAvailableRoutine(this);
}

Routine* CloudKeyValueStore::CreateHasKeyRoutine(String* key)
{
    return HasKeyRoutine(this, key);
}

Routine* CloudKeyValueStore::CreateSetStringRoutine(String* key, String* value)
{
    return SetStringRoutine(this, key, value);
}

Routine* CloudKeyValueStore::CreateGetStringRoutine(String* key)
{
    return GetStringRoutine(this, key);
}

Routine* CloudKeyValueStore::CreateRemoveKeyRoutine(String* key)
{
    return RemoveKeyRoutine(this, key);
}

} // namespace Dravik
