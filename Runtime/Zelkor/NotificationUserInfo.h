#pragma once
// Notification user information between the platform's property-list
// values and script objects: strings, booleans, numbers by their type
// code, dates, byte data, lists (ArrayList) and dictionaries (Hashtable).
// The platform side comes from outside: an unknown kind, a key that is not
// a string or nesting deeper than kUserInfoMaxDepth raises
// OrvexEngine.OrvexException with "Invalid key/value type.", which unwinds
// into the calling script code.
#include "Runtime/Zelkor/ScriptingRuntime.h"

struct OSNotificationValue;

// Deep enough for any real payload; a script dictionary that holds itself
// reaches it too, so a cycle is refused instead of recursing for ever.
constexpr int kUserInfoMaxDepth = 32;

// A new Hashtable with an entry per entry of the platform dictionary; a
// key met twice keeps its last value.
ScriptingObjectPtr PlatformDictionaryToScript(const OSNotificationValue& dictionary);
ScriptingObjectPtr PlatformValueToScript(const OSNotificationValue& value);
// The entries of a script dictionary (any System.Collections.IDictionary);
// a null value converts to nothing and its pair is left out.
OSNotificationValue ScriptDictionaryToPlatform(ScriptingObjectPtr dictionary);
// False for null (nothing to convert).
bool ScriptValueToPlatform(ScriptingObjectPtr value, OSNotificationValue& out);
