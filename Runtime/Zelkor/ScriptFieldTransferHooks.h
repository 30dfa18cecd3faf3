#pragma once
// Script behaviours transfer their script fields through this table. The
// script-field serializer builds on the bridge, so it fills the table at its
// start-up; until then script fields are skipped (every entry is null).
#include "Runtime/Zelkor/ScriptingRuntime.h"
#include "Runtime/Serialization/Transfer/TransferKinds.h"

struct ZelkorScriptCache;
struct SerializationCommandCache;

struct ScriptFieldTransferHooks
{
    // The fields of `instance` (of script class `klass`) after the
    // behaviour's own fields; `cache` may be null (no cached command lists).
    void (*typeTree)(TypeTreeTransfer&, ScriptingObjectPtr instance, ScriptingClassPtr klass, ZelkorScriptCache* cache);
    void (*typeCheckedRead)(TypeCheckedReadTransfer&, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ZelkorScriptCache* cache);
    void (*streamRead)(StreamReadTransfer&, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                       ZelkorScriptCache* cache);
    void (*swappedStreamRead)(SwappedStreamReadTransfer&, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                              ZelkorScriptCache* cache);
    void (*streamWrite)(StreamWriteTransfer&, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        ZelkorScriptCache* cache);
    void (*pptrRemap)(PPtrRemapTransfer&, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                      ZelkorScriptCache* cache);
    // Frees a published command cache when its script cache record goes.
    void (*freeCommandCache)(SerializationCommandCache* cache);
};

// Never null; all entries null until the serializer installs them.
ScriptFieldTransferHooks& GetScriptFieldTransferHooks();
void ResetScriptFieldTransferHooks();

// Nested serializable classes must come from a script assembly the script
// manager loaded. The script manager installs its test while it hosts the
// runtime and removes it when it stops; without one, every image but the
// core library's counts (the serializer's tests bring no script manager).
using LoadedScriptAssemblyPredicate = bool (*)(ScriptingImagePtr image);
void SetLoadedScriptAssemblyPredicate(LoadedScriptAssemblyPredicate predicate);
// Null while none is installed.
LoadedScriptAssemblyPredicate GetLoadedScriptAssemblyPredicate();
