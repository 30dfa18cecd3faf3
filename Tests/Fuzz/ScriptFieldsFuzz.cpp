// The script field reads over data from outside, into a class with every
// field kind: input = mode byte, then for the stream reads (modes 0 and 1,
// native and swapped) the object's bytes, for the converting read (modes 2
// and 3, native and swapped) a blob-form stored tree and the bytes. Any input
// must read without crashing, looping or growing beyond the data. The native
// stream read must also end exactly as the same list taken field by field
// (its runs of plain values undone) does.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace FieldsFuzz
{

// A one-byte enum, so the field kinds include one narrower than an int. Only the value 1 has a
// name; 0, like any other byte a read may bring, has none.
enum class Small : uint8_t
{
    One = 1,
};

// The nested class of the two script objects below, held both as a single field and as array
// elements. It mixes a plain value, a reference and a struct, so a read has to handle all three
// inside a nested object as well as at the top level.
class Part : public System::Object
{
    ZELKOR_CLASS(Part, System::Object)
public:
    int32_t count;
    System::String* label;
    OrvexEngine::Vector3 where;
};

// Handles on engine values: the first field points at the value. Nothing
// runs the collector's finalizers between inputs, and a read that fails may
// drop handles it made, so every live handle is listed and the harness frees
// their values after each input.
class Curve;
// Declared ahead because the live lists name both handle types, while the constructors and
// finalizers further down need the lists.
class Colours;
// An entry is added by Ctor and leaves either through Finalize or when ReleaseHandles empties the
// list. Entries do not own the handle, only mark that its engine value still has to be freed.
std::vector<Curve*> g_LiveCurves;
std::vector<Colours*> g_LiveColours;

// Takes the handle off its list by value. A handle that is not listed is no error: a finalizer
// that runs after ReleaseHandles has emptied the list finds nothing to remove.
template <class H> void Forget(std::vector<H*>& live, H* handle)
{
    live.erase(std::remove(live.begin(), live.end(), handle), live.end());
}

// Registered below under the engine's name, OrvexEngine.AnimationCurve, so that the lookup through
// kTable finds this class. It owns the AnimationCurve behind m_Ptr.
class Curve : public System::Object
{
    ZELKOR_CLASS(Curve, System::Object)
public:
    // Makes the engine value at once, so a constructed handle has something to read into, and
    // lists the handle so that ReleaseHandles can free that value before any finalizer runs.
    void Ctor()
    {
        Object::Ctor();
        m_Ptr = new AnimationCurve();
        g_LiveCurves.push_back(this);
    }
    // May run long after ReleaseHandles has freed the value. That is harmless because the pointer
    // is null by then, and deleting null does nothing.
    void Finalize() override
    {
        delete static_cast<AnimationCurve*>(m_Ptr);
        m_Ptr = nullptr;
        Forget(g_LiveCurves, this);
    }
    // Must stay the first field, since a handle is expected to begin with the pointer to its
    // value. Null once the value has been freed.
    void* m_Ptr;
};
// The same ownership scheme as Curve, for a Gradient: made in Ctor, freed by Finalize or
// ReleaseHandles, whichever comes first.
class Colours : public System::Object
{
    ZELKOR_CLASS(Colours, System::Object)
public:
    void Ctor()
    {
        Object::Ctor();
        m_Ptr = new Gradient();
        g_LiveColours.push_back(this);
    }
    void Finalize() override
    {
        delete static_cast<Gradient*>(m_Ptr);
        m_Ptr = nullptr;
        Forget(g_LiveColours, this);
    }
    void* m_Ptr;
};

// Every field kind once.
class Everything : public OrvexEngine::Object
{
    ZELKOR_CLASS(Everything, OrvexEngine::Object)
public:
    // The values from here to twice are 1, 2, 4 and 8 bytes wide and lie side by side, which gives
    // the command list neighbouring plain values to join into runs. Those runs are what the
    // comparison in mode 0 is about.
    bool flag;
    char16_t letter;
    int16_t shortValue;
    int32_t number;
    int64_t longValue;
    float single;
    double twice;
    System::String* text;
    OrvexEngine::Vector3 position;
    OrvexEngine::Color32 packed;
    OrvexEngine::LayerMask mask;
    Small small;
    System::Array<int32_t>* numbers;
    // One-byte elements. Filled gives this array five of them, a size that is no multiple of four,
    // unlike the int array before it.
    System::Array<bool>* flags;
    System::Array<System::String*>* words;
    System::Array<OrvexEngine::Vector3>* points;
    System::Collections::Generic::List<int32_t>* list;
    // Filled leaves this unassigned and gives parts two unassigned slots, so writing the seed has
    // to cope with a missing nested object both as a field and as an element.
    Part* part;
    System::Array<Part*>* parts;
    OrvexEngine::Object* reference;
    System::Array<OrvexEngine::Object*>* references;
    Curve* curve;
    System::Array<Curve*>* curves;
    Colours* gradient;
};

// An older layout: other types under the same names, fields missing.
class Older : public OrvexEngine::Object
{
    // Only its tree and bytes are used: FilledOlder goes through StoredSeed, and the read then
    // targets Everything. Each name below also exists in Everything with another type, so the
    // converting read meets a mismatch at every field.
    ZELKOR_CLASS(Older, OrvexEngine::Object)
public:
    // Four stored bytes here stand against a one-byte bool in Everything.
    int32_t flag;
    // Text against an int: the stored form has a length that varies, while the target field has a
    // fixed size.
    System::String* number;
    float longValue;
    System::Array<float>* numbers;
    System::Array<int32_t>* words;
    int32_t position;
    // This field and the next swap shapes with Everything: part is an array here and a single
    // object there, parts the other way round.
    System::Array<Part*>* part;
    Part* parts;
};

} // namespace FieldsFuzz

ZELKOR_ENUM(FieldsFuzz::Small);

ZELKOR_REGISTER_ENUM(FieldsFuzz::Small, "FieldsFuzz", "Small", "ScriptFieldsFuzz")
{
    b.Value("One", FieldsFuzz::Small::One);
}
// Namespace, class and assembly name must agree with the matching row of kTable, which looks the
// class up by these strings. The same holds for Gradient below.
ZELKOR_REGISTER_CLASS(FieldsFuzz::Curve, "OrvexEngine", "AnimationCurve", "ScriptFieldsFuzz")
{
    ZELKOR_FIELD(m_Ptr, Private);
}
ZELKOR_REGISTER_CLASS(FieldsFuzz::Colours, "OrvexEngine", "Gradient", "ScriptFieldsFuzz")
{
    ZELKOR_FIELD(m_Ptr, Private);
}
ZELKOR_REGISTER_CLASS(FieldsFuzz::Part, "FieldsFuzz", "Part", "ScriptFieldsFuzz")
{
    // Of the classes registered here, Part alone carries this mark. It is the one held as a nested
    // object without being an engine object or a handle known through kTable.
    b.Serializable();
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(where, Public);
}
ZELKOR_REGISTER_CLASS(FieldsFuzz::Everything, "FieldsFuzz", "Everything", "ScriptFieldsFuzz")
{
    // All fields are listed in the order of their declaration. A new field kind needs a line here
    // as well as a member in the class.
    ZELKOR_FIELD(flag, Public);
    ZELKOR_FIELD(letter, Public);
    ZELKOR_FIELD(shortValue, Public);
    ZELKOR_FIELD(number, Public);
    ZELKOR_FIELD(longValue, Public);
    ZELKOR_FIELD(single, Public);
    ZELKOR_FIELD(twice, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(packed, Public);
    ZELKOR_FIELD(mask, Public);
    ZELKOR_FIELD(small, Public);
    ZELKOR_FIELD(numbers, Public);
    ZELKOR_FIELD(flags, Public);
    ZELKOR_FIELD(words, Public);
    ZELKOR_FIELD(points, Public);
    ZELKOR_FIELD(list, Public);
    ZELKOR_FIELD(part, Public);
    ZELKOR_FIELD(parts, Public);
    ZELKOR_FIELD(reference, Public);
    ZELKOR_FIELD(references, Public);
    ZELKOR_FIELD(curve, Public);
    ZELKOR_FIELD(curves, Public);
    ZELKOR_FIELD(gradient, Public);
}
ZELKOR_REGISTER_CLASS(FieldsFuzz::Older, "FieldsFuzz", "Older", "ScriptFieldsFuzz")
{
    ZELKOR_FIELD(flag, Public);
    ZELKOR_FIELD(number, Public);
    ZELKOR_FIELD(longValue, Public);
    ZELKOR_FIELD(numbers, Public);
    ZELKOR_FIELD(words, Public);
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(part, Public);
    ZELKOR_FIELD(parts, Public);
}

namespace
{
using Bytes = dynamic_array<uint8_t>;
using FieldsFuzz::Everything;
using FieldsFuzz::Older;
using FieldsFuzz::Part;

// Installed as the console handler, it drops the messages that malformed input can cause on nearly
// every run.
int Silent(int, const char*, va_list)
{
    return 0;
}

// The classes and methods that the scripting manager resolves by name: assembly, namespace, class,
// then a method, or null where the class itself is meant. The last two rows point at the handle
// classes of this harness instead of OrvexEngine.dll.
const CommonScriptEntry kTable[] = {
    {"OrvexEngine.dll", "OrvexEngine", "Object", nullptr, true},
    {"mscorlib.dll", "System", "Object", nullptr, true},
    {"mscorlib.dll", "System", "MulticastDelegate", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "SerializeField", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "ISerializationCallbackReceiver", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true},
    {"OrvexEngine.dll", "OrvexEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true},
    {"OrvexEngine.dll", "OrvexEngine", "Vector3", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "LayerMask", nullptr, true},
    {"OrvexEngine.dll", "OrvexEngine", "Color32", nullptr, true},
    {"ScriptFieldsFuzz.dll", "OrvexEngine", "AnimationCurve", nullptr, true},
    {"ScriptFieldsFuzz.dll", "OrvexEngine", "Gradient", nullptr, true},
};

// Also tells whether initialization has run: OrvexFuzzSeeds tests it for null before calling
// LLVMFuzzerInitialize.
ScriptingManager* g_Manager = nullptr;
// Handed to TransferScriptFields by the reads, which all target Everything. DescribeInto and
// WriteOf also serve Older and pass null instead.
ZelkorScriptCache* g_Cache = nullptr;

// Builds the type tree by running the ordinary field transfer with a transfer that records nodes
// instead of moving data. Tree and bytes therefore come from the same walk over the class and
// agree in order and type.
template <class T> void DescribeInto(TypeTree& tree)
{
    TypeTreeTransfer transfer(tree, 0);
    transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, 0);
    // The object is null because a description needs the class alone.
    TransferScriptFields(transfer, nullptr, zelkor::ClassOf<T>(), nullptr);
    transfer.EndTransfer();
}

// Writes the script fields in native byte order with no header and no root node. It makes the
// seeds, and it also turns a finished target into bytes that two reads can be compared by.
template <class T> Bytes WriteOf(T* script)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(transfer, ToScripting(script), zelkor::ClassOf<T>(), nullptr);
    // The writer is cached, so the tail of the data may reach the sink only with this call; it has
    // to come before the bytes are returned.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Gives the same content on every call, which the comparison in mode 0 depends on: fields that a
// short input never reaches keep these values in both targets. Used as a read target, it also
// makes the reads replace strings, arrays and handles that already exist.
Everything* Filled()
{
    Everything* e = zelkor::New<Everything>();
    e->flag = true;
    e->letter = u'x';
    e->number = 42;
    e->text = System::String::New("text");
    e->packed = OrvexEngine::Color32(1, 2, 3, 4);
    e->mask = OrvexEngine::LayerMask(0x21);
    e->numbers = System::Array<int32_t>::New(3);
    e->flags = System::Array<bool>::New(5);
    // Only slot 0 gets a string, so the array holds one assigned and one unassigned element.
    e->words = System::Array<System::String*>::New(2);
    (*e->words)[0] = System::String::New("a");
    e->points = System::Array<OrvexEngine::Vector3>::New(1);
    e->list = zelkor::New<System::Collections::Generic::List<int32_t>>();
    e->list->Add(7);
    e->parts = System::Array<Part*>::New(2);
    e->references = System::Array<OrvexEngine::Object*>::New(2);
    e->curve = zelkor::New<FieldsFuzz::Curve>();
    // One key, so that the stored curve has key data for the mutations to work on.
    static_cast<AnimationCurve*>(e->curve->m_Ptr)->AddKey(Keyframe(0.0f, 1.0f));
    e->curves = System::Array<FieldsFuzz::Curve*>::New(2);
    e->gradient = zelkor::New<FieldsFuzz::Colours>();
    return e;
}

// The engine values behind the handles go now, not with their finalizers.
// Frees the values of every handle made so far, reachable from the object
// or not.
void ReleaseHandles()
{
    for (FieldsFuzz::Curve* curve : FieldsFuzz::g_LiveCurves)
    {
        delete static_cast<AnimationCurve*>(curve->m_Ptr);
        // Without this, a later Finalize would delete the same value a second time.
        curve->m_Ptr = nullptr;
    }
    for (FieldsFuzz::Colours* colours : FieldsFuzz::g_LiveColours)
    {
        delete static_cast<Gradient*>(colours->m_Ptr);
        colours->m_Ptr = nullptr;
    }
    // The handles themselves belong to the collector. Objects filled earlier must not be read or
    // written after this point, as their handles now have no value behind them.
    FieldsFuzz::g_LiveCurves.clear();
    FieldsFuzz::g_LiveColours.clear();
}

// Has neither curve nor gradient fields, so unlike Filled it leaves nothing for ReleaseHandles to
// free.
Older* FilledOlder()
{
    Older* o = zelkor::New<Older>();
    o->number = System::String::New("12");
    o->numbers = System::Array<float>::New(2);
    o->words = System::Array<int32_t>::New(3);
    o->part = System::Array<Part*>::New(1);
    return o;
}
} // namespace

// Has to run once only: apart from the domain check nothing here is guarded against a second call,
// which is why OrvexFuzzSeeds looks at g_Manager first.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ScriptFieldsFuzz");
    // The registrations of the attribute classes are reached by name only.
    (void)zelkor::ClassOf<OrvexEngine::SerializeField>();
    (void)zelkor::ClassOf<OrvexEngine::ISerializationCallbackReceiver>();
    // Comes after the two ClassOf calls, since kTable asks for those attribute classes by name.
    g_Manager = new ScriptingManager();
    g_Manager->FillCommonScriptTable(kTable, sizeof(kTable) / sizeof(kTable[0]));
    RegisterScriptFieldTransfer();
    // Needed by modes 2 and 3, where a stored basic type can differ from that of the field, as
    // with the int that Older stores under flag.
    RegisterBasicTypeConverters();
    g_Cache = new ZelkorScriptCache();
    return 0;
}

namespace
{
// The stream-read list of Everything with each run taken apart again.
const SerializationCommandQueue& FieldByFieldList()
{
    // Built on first use and kept for the life of the process. It is a list of its own, so the
    // edits below do not touch the commands used by the ordinary read.
    static const SerializationCommandQueue* s_List = []
    {
        SerializationCommandQueue* list = new SerializationCommandQueue();
        BuildSerializationCommandsForClass<StreamReadTransfer>(zelkor::ClassOf<Everything>(), *list);
        // A nonzero runCount marks a command whose step handles a run of values. Putting fieldStep
        // in its place makes that command handle its own field alone.
        for (SerializationCommand& command : list->commands)
            if (command.runCount != 0)
                command.step = command.fieldStep;
        return list;
    }();
    return *s_List;
}

// What the merged and the field-by-field read must agree on.
struct StreamOutcome
{
    bool failed;
    // The reader's position when reading ended. A run that consumed too much or too little shows
    // here even if the fields happen to match.
    size_t end;
    // The target written out again. The two reads fill separate objects, so their pointers differ
    // and only the written values can be compared.
    Bytes fields;
};

// Reads the bytes once into a fresh target, by the ordinary path or by the list with its runs
// undone. Source, target and transfer are all new, so nothing carries over between the two calls.
// The target's handles stay listed until the caller's ReleaseHandles.
StreamOutcome ReadNative(Bytes& bytes, bool fieldByField)
{
    MemoryCacheReader source(bytes);
    Everything* target = Filled();
    StreamReadTransfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    if (fieldByField)
        RunSerializationCommands(FieldByFieldList().commands.begin(), FieldByFieldList().commands.end(), &transfer,
                                 ScriptFieldValueLocation{true, reinterpret_cast<char*>(ToScripting(target)),
                                                          zelkor::ClassOf<Everything>()});
    else
        TransferScriptFields(transfer, ToScripting(target), zelkor::ClassOf<Everything>(), g_Cache);
    StreamOutcome outcome;
    outcome.end = transfer.GetCachedReader().EndRead();
    outcome.failed = transfer.DidReadFail();
    // Done for failed reads too: what was filled in before the failure must also be the same on
    // both paths.
    outcome.fields = WriteOf(target);
    return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Any first byte selects a mode: 6 gives 2, the native converting read. Seeds store the mode
    // itself, which the remainder leaves unchanged.
    const uint8_t mode = data[0] % 4;
    const uint8_t* cursor = data + 1;
    TypeTree tree;
    // The tree is taken from the front and the cursor moves on to the object's bytes. A malformed
    // tree ends the input here, before Filled has made any handles to release.
    if (mode >= 2 && !ReadTypeTreeBlob(tree, cursor, data + size, false))
        return 0;
    Bytes bytes;
    bytes.assign(cursor, data + size);
    MemoryCacheReader source(bytes);
    Everything* target = Filled();
    ScriptingClassPtr klass = zelkor::ClassOf<Everything>();
    if (mode == 0)
    {
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        TransferScriptFields(transfer, ToScripting(target), klass, g_Cache);
        transfer.GetCachedReader().EndRead();
        // Both calls start again from the first byte with targets of their own; the read above
        // does not affect them.
        const StreamOutcome merged = ReadNative(bytes, false);
        const StreamOutcome alone = ReadNative(bytes, true);
        // The sizes are compared before memcmp, so its length holds for both buffers.
        if (merged.failed != alone.failed || merged.end != alone.end || merged.fields.size() != alone.fields.size() ||
            std::memcmp(merged.fields.data(), alone.fields.data(), merged.fields.size()) != 0)
            std::abort();
    }
    else if (mode == 1)
    {
        // Swapped reads are only required to finish; there is no second read to compare with.
        SwappedStreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        TransferScriptFields(transfer, ToScripting(target), klass, g_Cache);
        transfer.GetCachedReader().EndRead();
    }
    else
    {
        // The same options go to the constructor and to SetupRead, so both see the byte order that
        // the mode asks for.
        const uint32_t options = mode == 3 ? uint32_t(OptionSwapBytes) : 0u;
        TypeCheckedReadTransfer transfer(options);
        transfer.SetupRead(tree.Root(), 0, bytes.size(), options, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        // Opens the root under the name and type that DescribeInto gives it; the script fields are
        // read below that node.
        transfer.BeginTransfer("Base", "ZelkorBehaviour", nullptr, true);
        TransferScriptFields(transfer, ToScripting(target), klass, g_Cache);
        transfer.EndTransfer();
        transfer.GetCachedReader().EndRead();
    }
    // Covers the target above, the two that ReadNative makes in mode 0, and listed handles that a
    // read made and then dropped.
    ReleaseHandles();
    return 0;
}

// A converting-read input: the tree in blob form, then the bytes.
template <class T> std::vector<uint8_t> StoredSeed(T* script, bool swap)
{
    TypeTree tree;
    DescribeInto<T>(tree);
    Bytes data = WriteOf(script);
    // WriteOf knows only native order, so the bytes are swapped afterwards in place. The tree is
    // needed to tell how wide each value is.
    if (swap)
        SwapStreamDataBytes(tree, data.data(), data.size());
    dynamic_array<uint8_t, 1> blob;
    // The mode byte comes first, so the tree must be added after it: 3 for swapped bytes, 2 for
    // native ones.
    blob.push_back(swap ? 3 : 2);
    WriteTypeTreeBlob(tree, blob, false);
    std::vector<uint8_t> input(blob.begin(), blob.end());
    // Follows the tree without a gap or a length, since the reader takes everything behind the
    // tree as the object's bytes.
    input.insert(input.end(), data.begin(), data.end());
    return input;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The seeds may be asked for before the fuzzer's own initialization has run.
    if (g_Manager == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Everything* filled = Filled();
    const Bytes own = WriteOf(filled);
    ReleaseHandles();
    // Both modes get the same native bytes. Mode 1 reads them swapped, so the 42 in number (0x2A)
    // arrives as 0x2A000000, or 704643072; lengths grow in the same way and test the bounds.
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        std::vector<uint8_t> seed(own.size() + 1, mode);
        // An empty array may have a null data pointer, which memcpy must not be given.
        if (own.size() != 0)
            std::memcpy(seed.data() + 1, own.data(), own.size());
        OrvexFuzzAddSeed(corpus, seed);
    }
    for (bool swap : {false, true})
    {
        // A new object each time round, because ReleaseHandles has taken the engine values from
        // the previous one.
        filled = Filled();
        OrvexFuzzAddSeed(corpus, StoredSeed(filled, swap));
        ReleaseHandles();
        OrvexFuzzAddSeed(corpus, StoredSeed(FilledOlder(), swap));
    }
    // The behaviours of the compiled content trees: each one's stored tree
    // and bytes, for the converting read.
    for (const std::vector<uint8_t>& file : fuzzcontent::SerializedFiles())
    {
        auto* view = new SerializedFileView();
        // A result of 0 means the file opened. Files without stored type trees are passed over, as
        // a converting-read input has to begin with one.
        if (view->OpenForReadingFromMemory(file.data(), file.size(), 0) == 0 &&
            view->GetTypeTreeFlag() == 1)
        {
            for (const SerializedObjectEntry& entry : view->GetObjects())
            {
                auto stored = view->GetStoredTypes().find(entry.typeID);
                // The lookup is tested against end before the tree behind it is touched, and the
                // object's range is checked against the file before it is copied below.
                if (entry.classID != 114 || stored == view->GetStoredTypes().end() || stored->second.tree == nullptr ||
                    size_t(entry.dataStart) + entry.dataSize > file.size())
                    continue;
                dynamic_array<uint8_t, 1> blob;
                blob.push_back(2);
                WriteTypeTreeBlob(*stored->second.tree, blob, false);
                std::vector<uint8_t> input(blob.begin(), blob.end());
                // Copies the bytes into the seed, so it no longer depends on the view or the file.
                input.insert(input.end(), file.begin() + entry.dataStart, file.begin() + entry.dataStart + entry.dataSize);
                OrvexFuzzAddSeed(corpus, input);
            }
        }
        view->ReleaseReference();
    }
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 10000;
}
