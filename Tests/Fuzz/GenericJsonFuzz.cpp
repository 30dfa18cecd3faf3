// Saves and downloads reach their records through GenericJson: a record
// with every field kind (enumeration, nested record, list, array, map,
// indexed list) read from any text that parses as an object must not raise,
// and what it read writes a text that reads back to the same record (the
// second write equals the first). Every member also goes through the
// converted getter, whose failures are logged, never raised.
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

namespace GenericJsonFuzz
{

// Defines two serialisable classes, Leaf and Record, and drives them with arbitrary text. An input
// is parsed, each top-level member is tried with four conversions, and a Record filled from it is
// written, read into a second Record and written again. The seeds come from the same writer, so
// the search starts from texts that Record itself produces. The enumeration's values leave gaps
// (1, 2 and 4 to 6), so a number between the lowest and the highest need not be a declared one.
enum class Kind : int32_t
{
    Plain = 0,
    Timed = 3,
    Locked = 7,
};

// ToDictionary leaves out a null name and a zero number, and FromDictionary supplies those same
// values for absent members, so an omitted member comes back unchanged. A default changed on one
// side alone would break the round trip: a 0 left out but read back as 1 makes the second text
// differ from the first.
class Leaf final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(Leaf, System::Object)

    bool FromDictionary(Dravik::JsonObject* dictionary) override
    {
        name = Dravik::JsonDict::GetString(dictionary, ZSTR("name"), nullptr);
        number = Dravik::JsonDict::GetLong(dictionary, ZSTR("n"), 0);
        kind = Dravik::GenericJson::GetEnum(dictionary, ZSTR("k"), Kind::Plain);
        return true;
    }
    Dravik::JsonObject* ToDictionary() override
    {
        auto* dictionary = Dravik::JsonObject::New();
        if (name)
            dictionary->Add(ZSTR("name"), name);
        if (number != 0)
            dictionary->Add(ZSTR("n"), zelkor::Box(number));
        Dravik::GenericJson::PutEnumIfChanged(dictionary, ZSTR("k"), kind, Kind::Plain, false);
        return dictionary;
    }

    System::String* name;
    int64_t number;
    Kind kind;
};

class Record final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(Record, System::Object)

    using Leaves = System::Collections::Generic::List<Leaf*>;
    using LeafMap = System::Collections::Generic::Dictionary<System::String*, Leaf*>;

    // Every reference field starts non-null: the seeds add to list, map and indexed straight after
    // creation, and FromDictionary can leave indexed as it was. kind is not set here; Timed is its
    // default only in the reading and writing below.
    void Ctor()
    {
        Object::Ctor();
        nested = zelkor::New<Leaf>();
        list = Leaves::New();
        array = System::Array<Leaf*>::New(0);
        map = LeafMap::New();
        indexed = Leaves::New();
    }
    bool FromDictionary(Dravik::JsonObject* dictionary) override
    {
        using Dravik::GenericJson;
        // Neither found nor the results of the calls below are looked at, because a member that is
        // absent or of the wrong shape is no failure here: the method returns true in any case.
        bool found = false;
        kind = GenericJson::TryGetEnum(dictionary, ZSTR("kind"), found, Kind::Timed);
        GenericJson::TryGetSerializable(dictionary, ZSTR("nested"), nested);
        GenericJson::TryGetList(dictionary, ZSTR("list"), list);
        GenericJson::ReadArray(dictionary, ZSTR("array"), array);
        GenericJson::TryGetSerializableMap(dictionary, ZSTR("map"), map);
        // indexed is replaced only when the member is a dictionary and its conversion gives a
        // list. Otherwise the present list stays, so ToDictionary still has one to write.
        Dravik::JsonObject* index = nullptr;
        if (Dravik::JsonDict::TryGetDictionary(dictionary, ZSTR("indexed"), index) && index)
            if (Leaves* read = GenericJson::FromIndexedDictionary<Leaf>(index))
                indexed = read;
        return true;
    }
    Dravik::JsonObject* ToDictionary() override
    {
        using Dravik::GenericJson;
        auto* dictionary = Dravik::JsonObject::New();
        // The default has to be Timed, as in FromDictionary, and not the Plain that Leaf uses;
        // with two different defaults a kind could change between the first and the second write.
        GenericJson::PutEnumIfChanged(dictionary, ZSTR("kind"), kind, Kind::Timed, true);
        GenericJson::PutSerializable(ZSTR("nested"), nested, dictionary);
        GenericJson::PutList(ZSTR("list"), list, dictionary);
        dictionary->Add(ZSTR("array"), GenericJson::ToJsonArray(array));
        GenericJson::PutSerializableMap(ZSTR("map"), map, dictionary);
        dictionary->Add(ZSTR("indexed"), GenericJson::ToIndexedDictionary(indexed));
        return dictionary;
    }

    Kind kind;
    Leaf* nested;
    Leaves* list;
    System::Array<Leaf*>* array;
    LeafMap* map;
    Leaves* indexed;
};

} // namespace GenericJsonFuzz

ZELKOR_ENUM(GenericJsonFuzz::Kind);

ZELKOR_REGISTER_ENUM(GenericJsonFuzz::Kind, "GenericJsonFuzz", "Kind", "GenericJsonFuzz")
{
    using GenericJsonFuzz::Kind;
    b.Value("Plain", Kind::Plain).Value("Timed", Kind::Timed).Value("Locked", Kind::Locked);
}

ZELKOR_REGISTER_CLASS(GenericJsonFuzz::Leaf, "GenericJsonFuzz", "Leaf", "GenericJsonFuzz")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(number, Public);
    ZELKOR_FIELD(kind, Public);
}

ZELKOR_REGISTER_CLASS(GenericJsonFuzz::Record, "GenericJsonFuzz", "Record", "GenericJsonFuzz")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(nested, Public);
    ZELKOR_FIELD(list, Public);
    ZELKOR_FIELD(array, Public);
    ZELKOR_FIELD(map, Public);
    ZELKOR_FIELD(indexed, Public);
}

namespace
{

using Dravik::GenericJson;
using Dravik::Json;
using Dravik::JsonObject;
using GenericJsonFuzz::Kind;
using GenericJsonFuzz::Leaf;
using GenericJsonFuzz::Record;
using System::String;

// A null name stays null rather than becoming an empty string, so that a seed can hold a leaf
// whose "name" member is left out.
Leaf* NewLeaf(const char* name, int64_t number, Kind kind)
{
    Leaf* leaf = zelkor::New<Leaf>();
    leaf->name = name ? String::New(name) : nullptr;
    leaf->number = number;
    leaf->kind = kind;
    return leaf;
}

void Seed(OrvexFuzzCorpus* corpus, Record* record)
{
    const std::string text = GenericJson::ToJsonText(record)->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("GenericJsonFuzz");
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Seeds may be asked for before the initialiser has run, and the records below need a running
    // runtime.
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Seed(corpus, zelkor::New<Record>());
    Record* full = zelkor::New<Record>();
    full->kind = Kind::Locked;
    full->nested = NewLeaf("nest", 5, Kind::Timed);
    full->list->Add(NewLeaf("a", 1, Kind::Plain));
    // No name and a negative number: the leaf's text lacks "name" but keeps "n".
    full->list->Add(NewLeaf(nullptr, -9, Kind::Locked));
    full->array = System::Array<Leaf*>::New({NewLeaf("x", 0, Kind::Timed), NewLeaf("y", 2, Kind::Plain)});
    full->map->Add(String::New("one"), NewLeaf("m", 1, Kind::Plain));
    // This leaf sits at all of Leaf's defaults, so the map gets a key whose value has next to
    // nothing to write.
    full->map->Add(String::New("two"), NewLeaf(nullptr, 0, Kind::Plain));
    full->indexed->Add(NewLeaf("i0", 10, Kind::Locked));
    full->indexed->Add(NewLeaf("i1", 11, Kind::Plain));
    Seed(corpus, full);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    JsonObject* dictionary = nullptr;
    // Only the parse is guarded. An exception from any later step leaves this function uncaught
    // and ends the run, which is how a raising conversion or read shows itself.
    try
    {
        dictionary = zelkor::As<JsonObject>(Json::Parse(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return 0; // the reader's own failures
    }
    // Text can parse and still not be an object: "[1]" ends here, as there are no members to read.
    if (!dictionary)
        return 0;
    // Each member is asked for as four types whatever it holds, so most requests do not fit the
    // value. The results are dropped; what matters is that the calls return.
    for (const JsonObject::Member member : *dictionary)
    {
        GenericJson::GetConverted<int32_t>(dictionary, member.Key, 0);
        GenericJson::GetConverted<double>(dictionary, member.Key, 0.0);
        GenericJson::GetConverted<String*>(dictionary, member.Key, nullptr);
        GenericJson::GetConverted<JsonObject*>(dictionary, member.Key, nullptr);
    }
    // The input itself is not compared with what is written, since reading drops unknown members
    // and writing drops defaults: {"nested": {"n": 0}} loses its "n". The first write settles the
    // form, and only from there on must the text stay the same.
    Record* first = zelkor::New<Record>();
    first->FromDictionary(dictionary);
    String* written = GenericJson::ToJsonText(first);
    Record* second = zelkor::New<Record>();
    if (!GenericJson::FromJsonText(written, second))
        std::abort();
    // Comparing whole texts covers every written field at once, including the order of list
    // entries and map keys.
    if (!String::Equals(written, GenericJson::ToJsonText(second)))
        std::abort();
    // Capture is on for the whole run, so the entries this input logged are taken out here instead
    // of piling up over later inputs.
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
