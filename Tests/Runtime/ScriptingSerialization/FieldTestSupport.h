#pragma once
// The field serializer's tests: a scripting manager whose common table finds
// the stand-ins, and the transfer kinds run over one script instance.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ScriptingSerialization/FieldTestScripts.h"

#include <cstdio>
#include <memory>
#include <string>

namespace fieldtest
{
using Bytes = dynamic_array<uint8_t>;

void FillTestCommonTable(ScriptingManager& manager);

class ScriptFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<ScriptingManager>();
        FillTestCommonTable(*manager);
        RegisterScriptFieldTransfer();
        FieldTests::CallbackJournal().clear();
    }
    void TearDown() override
    {
        ResetScriptFieldTransferHooks();
        manager.reset();
    }
    std::unique_ptr<ScriptingManager> manager;
};

// A script cache record whose command cache goes with it.
struct ScopedScriptCache
{
    ZelkorScriptCache record;
    ~ScopedScriptCache() { FreeSerializationCommandCache(record.serializationCommandCache.load()); }
};

template <class T> ScriptingClassPtr ClassOfScript()
{
    return zelkor::ClassOf<T>();
}

template <class T> Bytes WriteScript(T* script, ZelkorScriptCache* cache = nullptr)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    GetScriptFieldTransferHooks().streamWrite(transfer, ToScripting(script), ClassOfScript<T>(), cache);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// True when the read stayed inside the data.
template <class Reader, class T> bool ReadScript(Bytes& bytes, T* script, ZelkorScriptCache* cache = nullptr)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    if constexpr (std::is_same_v<Reader, StreamReadTransfer>)
        GetScriptFieldTransferHooks().streamRead(transfer, ToScripting(script), ClassOfScript<T>(), cache);
    else
        GetScriptFieldTransferHooks().swappedStreamRead(transfer, ToScripting(script), ClassOfScript<T>(), cache);
    transfer.GetCachedReader().EndRead();
    return !transfer.DidReadFail();
}

// The tree of a script as a behaviour's root "Base" would hold it.
template <class T> void TreeOfScript(T* script, TypeTree& tree)
{
    TypeTreeTransfer transfer(tree, 0);
    transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, 0);
    GetScriptFieldTransferHooks().typeTree(transfer, ToScripting(script), ClassOfScript<T>(), nullptr);
    transfer.EndTransfer();
}

// One line per node: depth-indented "name type size flags version",
// flags in hex, version only when not 1.
std::string DumpTree(const TypeTree& tree);

// Stored data read into a script with the converting read; true when the
// read stayed inside the data.
template <class Current> bool ConvertBytes(const TypeTree& tree, Bytes& bytes, Current* current, uint32_t options = 0)
{
    MemoryCacheReader source(bytes);
    TypeCheckedReadTransfer transfer(options);
    transfer.SetupRead(tree.Root(), 0, bytes.size(), options, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, true);
    GetScriptFieldTransferHooks().typeCheckedRead(transfer, ToScripting(current), ClassOfScript<Current>(), nullptr);
    transfer.EndTransfer();
    transfer.GetCachedReader().EndRead();
    return !transfer.DidReadFail();
}

// Stored tree and bytes of a script, read back into another with the
// converting read.
template <class Stored, class Current> void ConvertScript(Stored* stored, Current* current, uint32_t options = 0)
{
    TypeTree tree;
    TreeOfScript(stored, tree);
    Bytes bytes = WriteScript(stored);
    MemoryCacheReader source(bytes);
    TypeCheckedReadTransfer transfer(options);
    transfer.SetupRead(tree.Root(), 0, bytes.size(), options, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, true);
    GetScriptFieldTransferHooks().typeCheckedRead(transfer, ToScripting(current), ClassOfScript<Current>(), nullptr);
    transfer.EndTransfer();
    transfer.GetCachedReader().EndRead();
}

std::string Hex(const Bytes& bytes);
Bytes MakeBytes(std::initializer_list<int> values);

template <class T> System::Array<T>* ArrayOf(std::initializer_list<T> values)
{
    System::Array<T>* array = System::Array<T>::New(int32_t(values.size()));
    int32_t i = 0;
    for (const T& value : values)
        (*array)[i++] = value;
    return array;
}
} // namespace fieldtest
