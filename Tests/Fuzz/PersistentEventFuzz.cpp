// An event's persistent listeners as scene and bundle data hold them: input =
// mode byte, then for the stream reads (modes 0 and 1, native and swapped)
// the holder's bytes, for the converting read (mode 2) a blob-form stored
// tree and the bytes. The event read from any input is invoked: names and
// modes are only lookup keys, so nothing may crash, whatever was read.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace EventFuzz
{

// Gives the generic float event a concrete class, which can be registered by name and used as the
// type of Holder's field.
class FloatEvent final : public OrvexEngine::Events::ScriptEvent<float>
{
    ZELKOR_CLASS(FloatEvent, OrvexEngine::Events::ScriptEvent<float>)
};

// Plays both parts in the test: it owns the event whose listeners are read from the data, and it
// is the target those listeners call. The handlers only store what they are given; the stored
// values are never compared.
class Holder final : public OrvexEngine::Object
{
    ZELKOR_CLASS(Holder, OrvexEngine::Object)
    void OnValue(float value) { m_Last = value; }
    void OnText(System::String* text) { m_Text = text; }
    FloatEvent* onValue;
    float m_Last;
    System::String* m_Text;
};

} // namespace EventFuzz

ZELKOR_REGISTER_CLASS(EventFuzz::FloatEvent, "EventFuzz", "FloatEvent", "PersistentEventFuzz")
{
    b.Serializable();
}

ZELKOR_REGISTER_CLASS(EventFuzz::Holder, "EventFuzz", "Holder", "PersistentEventFuzz")
{
    ZELKOR_FIELD(onValue, Public);
    // The two result fields stay out of serialization, so the stored bytes hold the event alone
    // and do not depend on what a handler stored earlier.
    ZELKOR_FIELD(m_Last, Public).NotSerialized();
    ZELKOR_FIELD(m_Text, Public).NotSerialized();
    // Listeners name their handler as text, so both handlers are registered under their names. The
    // name "Missing" in Filled has no such entry and takes the failed lookup path.
    ZELKOR_METHOD(OnValue);
    ZELKOR_METHOD(OnText);
}

namespace
{
using Bytes = dynamic_array<uint8_t>;
using EventFuzz::Holder;
using namespace OrvexEngine::Events;

int Silent(int, const char*, va_list)
{
    return 0;
}

// Rows with a null fourth column name a class. The last two name a method of the interface listed
// just before them.
const CommonScriptEntry kTable[] = {
    {"OrvexEngine.dll", "OrvexEngine", "Object", nullptr, true},
    {"mscorlib.dll", "System", "Object", nullptr, true},
    {"mscorlib.dll", "System", "MulticastDelegate", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "SerializeField", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "ISerializationCallbackReceiver", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true},
    {"OrvexEngine.dll", "OrvexEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true},
};

// Both are made once in LLVMFuzzerInitialize and kept for the whole process. A null g_Manager also
// tells OrvexFuzzSeeds that the set-up has not run yet.
ScriptingManager* g_Manager = nullptr;
ZelkorScriptCache* g_Cache = nullptr;

// Builds a holder with five listeners that all target the holder itself. It serves as the source
// of the seeds and as the object each input is read over, so a read meets existing records rather
// than empty fields.
Holder* Filled()
{
    Holder* holder = zelkor::New<Holder>();
    holder->onValue = zelkor::New<EventFuzz::FloatEvent>();
    const char* names[] = {"OnValue", "OnText", "OnValue", "Missing", ""};
    const int32_t modes[] = {0, 5, 4, 1, 9};
    for (size_t i = 0; i < 5; ++i)
    {
        auto* listener = zelkor::New<PersistentListener>();
        listener->m_Target = holder;
        listener->m_HandlerName = System::String::New(names[i]);
        listener->m_ArgumentMode = static_cast<ListenerArgumentMode>(modes[i]);
        // The remainder spreads the activation values over the listeners: 0, 1, 2, 0, 1.
        listener->m_Activation = static_cast<int32_t>(i % 3);
        listener->m_ArgumentValues->m_StringValue = System::String::New("text");
        listener->m_ArgumentValues->m_FloatValue = 2.5f;
        // The type name is the class's full name, a comma and the assembly, matching the strings
        // Holder is registered with above.
        listener->m_ArgumentValues->m_ObjectTypeName = System::String::New("EventFuzz.Holder, PersistentEventFuzz");
        holder->onValue->get_persistentListeners()->m_Entries->Add(listener);
    }
    return holder;
}

// Records the layout of Holder's fields from the class alone, with no instance. The root names
// must agree with those the converting read passes to BeginTransfer.
void DescribeInto(TypeTree& tree)
{
    TypeTreeTransfer transfer(tree, 0);
    transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, 0);
    TransferScriptFields(transfer, nullptr, zelkor::ClassOf<Holder>(), nullptr);
    transfer.EndTransfer();
}

Bytes WriteOf(Holder* holder)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(transfer, ToScripting(holder), zelkor::ClassOf<Holder>(), nullptr);
    // The writer is cached, so it has to be completed before the bytes are returned; otherwise the
    // end of the data could still be in the cache.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    RegisterAllInternalCalls();
    // The runtime is started only if no domain exists yet, and before the first ClassOf call,
    // which needs it.
    if (zelkor_domain_get() == nullptr)
        zelkor_init("PersistentEventFuzz");
    (void)zelkor::ClassOf<OrvexEngine::SerializeField>();
    (void)zelkor::ClassOf<OrvexEngine::ISerializationCallbackReceiver>();
    g_Manager = new ScriptingManager();
    g_Manager->FillCommonScriptTable(kTable, sizeof(kTable) / sizeof(kTable[0]));
    RegisterScriptFieldTransfer();
    RegisterBasicTypeConverters();
    g_Cache = new ZelkorScriptCache();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The remainder maps every byte to a mode, so no input is wasted on an unknown one: 5 gives 2,
    // the converting read.
    const uint8_t mode = data[0] % 3;
    const uint8_t* cursor = data + 1;
    TypeTree tree;
    // Reading the blob moves the cursor past the tree, so what is left is the holder's data. An
    // input whose tree cannot be read ends here.
    if (mode == 2 && !ReadTypeTreeBlob(tree, cursor, data + size, false))
        return 0;
    Bytes bytes;
    // The rest may be empty, as with a one-byte input in mode 0; the read then starts with no
    // bytes at all.
    bytes.assign(cursor, data + size);
    MemoryCacheReader source(bytes);
    Holder* holder = Filled();
    // A live target whatever the data's references resolve to: binding runs.
    holder->m_CachedPtr = holder;
    ScriptingClassPtr klass = zelkor::ClassOf<Holder>();
    if (mode == 0)
    {
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        TransferScriptFields(transfer, ToScripting(holder), klass, g_Cache);
        transfer.GetCachedReader().EndRead();
    }
    else if (mode == 1)
    {
        // Reverses each value's bytes, so a 32-bit 5 written in native order is read as 83886080.
        // Counts in the native seed turn into huge ones this way.
        SwappedStreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        TransferScriptFields(transfer, ToScripting(holder), klass, g_Cache);
        transfer.GetCachedReader().EndRead();
    }
    else
    {
        TypeCheckedReadTransfer transfer(0);
        // The stored tree, which comes from the input, describes the bytes here, so it may
        // disagree with Holder's real fields in names, types or order.
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, true);
        TransferScriptFields(transfer, ToScripting(holder), klass, g_Cache);
        transfer.EndTransfer();
        transfer.GetCachedReader().EndRead();
    }
    // Whatever was read: bind again (data may have replaced the records) and invoke.
    if (holder->onValue)
    {
        // The group, its list and each entry are tested for null before use, because the read may
        // have replaced any of them. Targets are set before OnAfterDeserialize so that the binding
        // finds them.
        PersistentListenerGroup* group = holder->onValue->get_persistentListeners();
        if (group && group->m_Entries)
            for (int32_t i = 0; i < group->m_Entries->Count(); ++i)
                if (PersistentListener* entry = (*group->m_Entries)[i])
                    entry->m_Target = holder;
        holder->onValue->OnAfterDeserialize();
        // A script exception is an accepted result of invoking a listener with odd data. Only that
        // is caught, so a crash or an abort still ends the run.
        try
        {
            holder->onValue->Invoke(1.0f);
        }
        catch (const zelkor::Thrown<System::Exception>&)
        {
        }
    }
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (g_Manager == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const Bytes own = WriteOf(Filled());
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        // The vector is filled with the mode and one byte longer than the data. The copy then
        // overwrites all but the first byte, which stays as the mode.
        std::vector<uint8_t> seed(own.size() + 1, mode);
        if (own.size() != 0)
            std::memcpy(seed.data() + 1, own.data(), own.size());
        OrvexFuzzAddSeed(corpus, seed);
    }
    TypeTree tree;
    DescribeInto(tree);
    dynamic_array<uint8_t, 1> blob;
    // The parts follow the order in which the input is taken apart: the mode byte 2, the tree
    // blob, then the holder's bytes.
    blob.push_back(2);
    WriteTypeTreeBlob(tree, blob, false);
    std::vector<uint8_t> input(blob.begin(), blob.end());
    input.insert(input.end(), own.begin(), own.end());
    OrvexFuzzAddSeed(corpus, input);
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 4000;
}
