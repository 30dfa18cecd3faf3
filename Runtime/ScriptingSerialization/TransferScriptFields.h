#pragma once
// The fields of a script instance through every transfer kind. Behaviours
// reach these through the hook table (Runtime/Zelkor/ScriptFieldTransferHooks.h)
// once RegisterScriptFieldTransfer has run.
#include "Runtime/ScriptingSerialization/SerializationCommand.h"
#include "Runtime/Serialization/Transfer/TransferKinds.h"

struct ZelkorScriptCache;

// One instance per kind; cache may be null (the list is built for this call).
template <class TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          ZelkorScriptCache* cache);

// Fills the behaviours' hook table.
void RegisterScriptFieldTransfer();

// The list of a class for (kind, references-only); null without a record or
// for a key with no entry. Builds and publishes the class's cache first.
// The record carries no class of its own here, so the class comes along.
const SerializationCommandQueue* GetSerializationCommands(ZelkorScriptCache* record, ScriptingClassPtr klass,
                                                          uint8_t kind, uint8_t referencesOnly, bool& depthError);
SerializationCommandCache* BuildSerializationCommandCache(ScriptingClassPtr klass, bool& depthError);
const SerializationCommandQueue* FindSerializationCommands(const SerializationCommandCache* cache, uint8_t kind,
                                                           uint8_t referencesOnly);
void AssignSerializationCommands(SerializationCommandQueue& queue, const SerializationCommand* first,
                                 const SerializationCommand* last);
void FreeSerializationCommandCache(SerializationCommandCache* cache);

// The list of a class for one kind, built into queue (depth 0).
template <class TransferFunction>
void BuildSerializationCommandsForClass(ScriptingClassPtr klass, SerializationCommandQueue& queue);
