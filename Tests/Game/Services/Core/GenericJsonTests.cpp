/*
 * Checks how GenericJson moves enumerations, records, lists, maps and arrays between typed values
 * and JSON dictionaries. A small enumeration and a small record are registered with the script
 * runtime, then written to a dictionary, often passed through text, and read back. The readers
 * differ in what they do with a bad element (skip it, keep its place or give up the whole read),
 * and the writers differ in whether an existing key is kept or replaced. Log capture is shared
 * state: the fixture drains it around each test, and the error lines are part of what is checked.
 */
#include "Game/Services/Core/GenericJson.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GenericJsonTests
{

// The values leave gaps, so 3 can serve as a number that fits the type but names no member. Green,
// the fallback in the text cases, is neither zero nor the first member.
enum class Colour : int32_t
{
    Red = 0,
    Green = 2,
    Blue = 5,
};

// A small record: a name and a level, written only when set.
class Pet final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(Pet, System::Object)

    bool FromDictionary(Dravik::JsonObject* dictionary) override
    {
        // An absent key leaves its field as it was, so a partial dictionary can be loaded over a
        // filled record: {"name":"rex"} read into a pet of level 1 changes the name and keeps the
        // 1.
        System::Object* value = nullptr;
        if (dictionary->TryGetValue(ZSTR("name"), value))
            name = zelkor::As<System::String>(value);
        // Null is tested before the class is asked for, and the class before unboxing. A level
        // given as text or as a fraction is thus passed over instead of being unboxed as the wrong
        // type.
        if (dictionary->TryGetValue(ZSTR("level"), value) && value && value->GetClass() == zelkor::ClassOf<int64_t>())
            level = zelkor::Unbox<int64_t>(value);
        return true;
    }
    // Leaves out a null name and a level of 0, so an untouched record gives an empty dictionary.
    // PutSerializable writes nothing for such a record, and a reader cannot tell a level of 0 from
    // an absent one.
    Dravik::JsonObject* ToDictionary() override
    {
        auto* dictionary = Dravik::JsonObject::New();
        if (name)
            dictionary->Add(ZSTR("name"), name);
        if (level != 0)
            dictionary->Add(ZSTR("level"), zelkor::Box(level));
        return dictionary;
    }

    // Null stands for no name, which is also how a freshly made record starts out.
    System::String* name;
    int64_t level;
};

} // namespace GenericJsonTests

ZELKOR_ENUM(GenericJsonTests::Colour);

// The names given here are the texts used in JSON: Colour::Blue is written as "Blue" and matched
// against exactly that spelling when read.
ZELKOR_REGISTER_ENUM(GenericJsonTests::Colour, "GenericJsonTests", "Colour", "GenericJsonTests")
{
    using GenericJsonTests::Colour;
    b.Value("Red", Colour::Red).Value("Green", Colour::Green).Value("Blue", Colour::Blue);
}

ZELKOR_REGISTER_CLASS(GenericJsonTests::Pet, "GenericJsonTests", "Pet", "GenericJsonTests")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(level, Public);
}

namespace
{

using Dravik::GenericJson;
using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using GenericJsonTests::Colour;
using GenericJsonTests::Pet;
using System::Object;
using System::String;
using Pets = System::Collections::Generic::List<Pet*>;
using PetMap = System::Collections::Generic::Dictionary<String*, Pet*>;

String* S(const char* utf8)
{
    return String::New(utf8);
}

// Whole numbers parsed here come out boxed as int64_t, the class that Pet::FromDictionary tests
// for.
JsonObject* Read(const char* text)
{
    return Json::DeserializeDictionary(S(text));
}

// The expected strings depend on this form having no spaces and keeping keys in the order they
// were added.
std::string Write(JsonObject* dictionary)
{
    return Json::SerializeWithOption(dictionary, false)->ToUtf8();
}

// A null name stays null instead of becoming a string, so NewPet(nullptr, 0) is the record that
// writes as empty.
Pet* NewPet(const char* name, int64_t level)
{
    Pet* pet = zelkor::New<Pet>();
    pet->name = name ? S(name) : nullptr;
    pet->level = level;
    return pet;
}

// Joins the names with commas and shows a nameless pet as "-", for example "first,a,b". The pets
// themselves must not be null, since each one is dereferenced.
std::string Names(Pets* pets)
{
    std::string names;
    for (Pet* pet : *pets)
        names += (names.empty() ? "" : ",") + (pet->name ? pet->name->ToUtf8() : std::string("-"));
    return names;
}

class GenericJsonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DravikPlugins::SetSystemLogCapture(true);
        // Drops lines captured before the test, so that counts of error lines start from zero.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        DravikPlugins::TakeSystemLogEntries();
        DravikPlugins::SetSystemLogCapture(false);
    }
    // Takes all captured entries and keeps the error ones; lines of other levels are lost with the
    // same call. A second call therefore counts just what was logged in between, and a result
    // needed more than once has to be stored.
    static std::vector<std::string> ErrorLines()
    {
        std::vector<std::string> errors;
        for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
            if (line.find("-Error-") != std::string::npos)
                errors.push_back(line);
        return errors;
    }
};

TEST_F(GenericJsonTest, EnumerationsReadOnlyExactMemberNamesAndDefinedValues)
{
    struct Case
    {
        const char* text;
        // Tells whether the key is present, not whether its value named a member: {"c":null}
        // counts as found and still yields the fallback.
        bool found;
        Colour expected;
    };
    const Case cases[] = {
        {R"({"c":"Blue"})", true, Colour::Blue},       {R"({"c":"blue"})", true, Colour::Green}, // other letter case
        {R"({"c":null})", true, Colour::Green},                                                  // present, no member
        {R"({"c":5})", true, Colour::Green},                                                     // a JSON number
        {R"({"c":"5"})", true, Colour::Green},                                                   // numeric text
        {R"({"c":"Red, Blue"})", true, Colour::Green},                                           // a list of names
        {R"({"c":" Blue"})", true, Colour::Green},     {R"({"c":{"Blue":1}})", true, Colour::Green},
        {R"({"d":"Blue"})", false, Colour::Green},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected answer, so a call that never sets it fails the
        // check.
        bool found = !c.found;
        EXPECT_EQ(GenericJson::TryGetEnum(Read(c.text), S("c"), found, Colour::Green), c.expected) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(GenericJson::GetEnum(Read(c.text), S("c"), Colour::Green), c.expected) << c.text;
    }
    EXPECT_TRUE(ErrorLines().empty());

    // Boxed values placed directly in the dictionary are judged by type and definition. A boxed
    // Blue is taken, 3 is an undefined value and gives the fallback Red, and an int32_t of 2
    // matches the underlying type and gives Green. The number 5 in the text cases was refused
    // although Blue is 5.
    JsonObject* boxed = JsonObject::New();
    boxed->Add(S("member"), zelkor::Box(Colour::Blue));
    boxed->Add(S("undefined"), zelkor::Box(static_cast<Colour>(3)));
    boxed->Add(S("underlying"), zelkor::Box(int32_t{2}));
    EXPECT_EQ(GenericJson::GetEnum(boxed, S("member"), Colour::Red), Colour::Blue);
    EXPECT_EQ(GenericJson::GetEnum(boxed, S("undefined"), Colour::Red), Colour::Red);
    EXPECT_EQ(GenericJson::GetEnum(boxed, S("underlying"), Colour::Red), Colour::Green);
}

TEST_F(GenericJsonTest, ANonEnumerationTypeIsAnArgumentFailureAndANullDictionaryANullReference)
{
    JsonObject* dictionary = Read(R"({"c":"Blue"})");
    bool found = false;
    // The template compiles for a type that is no enumeration and refuses it when called, even
    // though the dictionary and the key are fine.
    EXPECT_THROW(GenericJson::GetEnum<int32_t>(dictionary, S("c"), 0), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(GenericJson::TryGetEnum<int32_t>(dictionary, S("c"), found, 0),
                 zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(GenericJson::GetEnum(nullptr, S("c"), Colour::Red), zelkor::Thrown<System::NullReferenceException>);
    Pet* pet = NewPet("a", 1);
    EXPECT_THROW(GenericJson::TryGetSerializable<Pet>(nullptr, S("p"), pet),
                 zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(GenericJson::PutSerializable<Pet>(S("p"), nullptr, dictionary),
                 zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GenericJsonTest, PutEnumIfChangedSkipsTheDefaultUnlessForcedAndNeverReplacesAKey)
{
    JsonObject* dictionary = JsonObject::New();
    GenericJson::PutEnumIfChanged(dictionary, S("a"), Colour::Red, Colour::Red, false);
    EXPECT_EQ(dictionary->Count(), 0);
    // The value still equals the default; it is the force flag alone that gets it written.
    GenericJson::PutEnumIfChanged(dictionary, S("a"), Colour::Red, Colour::Red, true);
    GenericJson::PutEnumIfChanged(dictionary, S("b"), Colour::Blue, Colour::Red, false);
    // Neither a changed value nor the force flag replaces what is there: "b" stays Blue in the
    // text below.
    GenericJson::PutEnumIfChanged(dictionary, S("b"), Colour::Green, Colour::Red, true);
    GenericJson::PutEnumIfChanged<int32_t>(dictionary, S("c"), 4, 0, true); // no enumeration: nothing
    EXPECT_EQ(Write(dictionary), R"({"a":"Red","b":"Blue"})");
    // What it wrote reads back.
    EXPECT_EQ(GenericJson::GetEnum(Read(Write(dictionary).c_str()), S("b"), Colour::Red), Colour::Blue);
}

TEST_F(GenericJsonTest, GetConvertedReturnsTheValueItselfConvertsOrLogsAndDefaults)
{
    // "nul" is present with a null value, which the calls below treat differently from "absent", a
    // key that does not exist.
    JsonObject* dictionary = Read(R"({"n":"12","d":7.0,"nul":null,"bad":"twelve","o":{"x":1}})");
    EXPECT_EQ(GenericJson::GetConverted<int32_t>(dictionary, S("n"), -1), 12);
    EXPECT_EQ(GenericJson::GetConverted<int32_t>(dictionary, S("d"), -1), 7);
    // Null is a legitimate String*, so it is returned as found and the default is not used. For
    // int32_t the same null cannot be converted and ends as a logged failure further down.
    EXPECT_EQ(GenericJson::GetConverted<String*>(dictionary, S("nul"), S("default")), nullptr);
    EXPECT_EQ(GenericJson::GetConverted<Object*>(dictionary, S("o"), nullptr), dictionary->Get(S("o")));
    // An absent key and a null dictionary both give the default quietly; nothing was there to
    // convert, so no error is logged.
    EXPECT_EQ(GenericJson::GetConverted<int32_t>(dictionary, S("absent"), -1), -1);
    EXPECT_EQ(GenericJson::GetConverted<int32_t>(nullptr, S("n"), -1), -1);
    EXPECT_TRUE(ErrorLines().empty());

    EXPECT_EQ(GenericJson::GetConverted<int32_t>(dictionary, S("bad"), -1), -1);
    EXPECT_EQ(GenericJson::GetConverted<int32_t>(dictionary, S("nul"), -1), -1);
    EXPECT_EQ(GenericJson::GetConverted<Colour>(dictionary, S("n"), Colour::Blue), Colour::Blue);
    EXPECT_EQ(GenericJson::GetConverted<JsonObject*>(dictionary, S("n"), nullptr), nullptr);
    // Stored once because taking the lines empties the capture. Four failed conversions leave
    // eight lines, two for each, so index 1 belongs to "bad" and index 3 to "nul".
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 8u);
    EXPECT_NE(errors[1].find("bad"), std::string::npos);
    EXPECT_NE(errors[1].find("System.String"), std::string::npos);
    EXPECT_NE(errors[3].find("null"), std::string::npos);
}

TEST_F(GenericJsonTest, SingleRecordsLoadIntoTheCallersRecordAndEmptyOnesAreNotWritten)
{
    Pet* pet = NewPet("old", 1);
    // Both a missing key and a list in place of an object answer false. The pet survives them, as
    // the level of 1 checked below shows.
    EXPECT_FALSE(GenericJson::TryGetSerializable(Read(R"({"q":{}})"), S("p"), pet));
    EXPECT_FALSE(GenericJson::TryGetSerializable(Read(R"({"p":[1]})"), S("p"), pet));
    EXPECT_TRUE(GenericJson::TryGetSerializable(Read(R"({"p":{"name":"rex"}})"), S("p"), pet));
    EXPECT_EQ(pet->name->ToUtf8(), "rex");
    EXPECT_EQ(pet->level, 1);

    JsonObject* dictionary = JsonObject::New();
    // A record that turns into an empty dictionary gets no key at all, not an empty object.
    GenericJson::PutSerializable(S("empty"), NewPet(nullptr, 0), dictionary);
    EXPECT_EQ(dictionary->Count(), 0);
    GenericJson::PutSerializable(S("p"), NewPet("a", 0), dictionary);
    EXPECT_TRUE(ErrorLines().empty());
    // A second put under the same key replaces the first record and logs one error line, unlike
    // PutEnumIfChanged, which keeps the first value.
    GenericJson::PutSerializable(S("p"), NewPet("b", 2), dictionary);
    EXPECT_EQ(Write(dictionary), R"({"p":{"name":"b","level":2}})");
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(GenericJsonTest, ListsAppendToTheCallersListAndSkipWhatIsNoObject)
{
    Pets* pets = Pets::New();
    pets->Add(NewPet("first", 0));
    // Of the five elements two are objects; 7, null and "x" are passed over without failing the
    // read. The two are added behind the pet already in the list.
    EXPECT_TRUE(GenericJson::TryGetList(Read(R"({"l":[{"name":"a"},7,null,"x",{"name":"b"}]})"), S("l"), pets));
    EXPECT_EQ(Names(pets), "first,a,b");
    EXPECT_FALSE(GenericJson::TryGetList(Read(R"({"l":{"name":"c"}})"), S("l"), pets));
    EXPECT_FALSE(GenericJson::TryGetList(Read(R"({})"), S("l"), pets));
    EXPECT_EQ(pets->get_Count(), 3);

    Pets* made = nullptr;
    // A null JSON list leaves the target null, whereas an empty one makes a new list with no
    // elements. The result tells the two apart.
    EXPECT_FALSE(GenericJson::FromJsonList<Pet>(nullptr, made));
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(GenericJson::FromJsonList(JsonList::New(), made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_Count(), 0);

    JsonObject* dictionary = JsonObject::New();
    // Putting a null list adds no key, which is why "none" does not appear in the text below.
    GenericJson::PutList<Pet>(S("none"), nullptr, dictionary);
    EXPECT_EQ(GenericJson::ToJsonList<Pet>(nullptr), nullptr);
    GenericJson::PutList(S("l"), pets, dictionary);
    EXPECT_EQ(Write(dictionary), R"({"l":[{"name":"first"},{"name":"a"},{"name":"b"}]})");
    // Writing is stricter than reading: a null element raises here, while a null in the JSON was
    // skipped.
    pets->Add(nullptr);
    EXPECT_THROW(GenericJson::ToJsonList(pets), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GenericJsonTest, MapsRoundTripSkipOtherValuesAndOverwriteWithALineNamingTheOuterKey)
{
    PetMap* written = PetMap::New();
    written->Add(S("x"), NewPet("rex", 3));
    written->Add(S("y"), NewPet("tom", 0));
    JsonObject* dictionary = JsonObject::New();
    GenericJson::PutSerializableMap(S("pets"), written, dictionary);
    EXPECT_EQ(Write(dictionary), R"({"pets":{"x":{"name":"rex","level":3},"y":{"name":"tom"}}})");

    PetMap* read = PetMap::New();
    // The key "x" is already taken, so reading it overwrites an entry and logs the one error line
    // expected below. "y" is new and "z" holds a number, which is skipped, leaving two entries.
    read->Add(S("x"), NewPet("old", 0));
    JsonObject* text = Read(R"({"pets":{"x":{"name":"rex","level":3},"y":{"name":"tom"},"z":4}})");
    EXPECT_TRUE(GenericJson::TryGetSerializableMap(text, S("pets"), read));
    EXPECT_EQ(read->get_Count(), 2);
    EXPECT_EQ((*read)[S("x")]->name->ToUtf8(), "rex");
    EXPECT_EQ((*read)[S("x")]->level, 3);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // The line names "pets", the key of the whole map, and not necessarily the inner key that
    // clashed.
    EXPECT_NE(errors[0].find("pets"), std::string::npos);

    EXPECT_FALSE(GenericJson::TryGetSerializableMap(Read(R"({"pets":[]})"), S("pets"), read));
    EXPECT_FALSE(GenericJson::TryGetSerializableMap(Read(R"({})"), S("pets"), read));
}

TEST_F(GenericJsonTest, IndexedListsRoundTripAndOneBadElementSpoilsTheRead)
{
    Pets* pets = Pets::New();
    pets->Add(NewPet("a", 1));
    pets->Add(NewPet("b", 2));
    JsonObject* indexed = GenericJson::ToIndexedDictionary(pets);
    // Goes through text before reading, so the count and the element keys are tested in the form a
    // parser delivers.
    Pets* back = GenericJson::FromIndexedDictionary<Pet>(Read(Write(indexed).c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Names(back), "a,b");

    // One element that is no object turns the whole result into null. TryGetList would have
    // skipped it and kept the rest.
    indexed->Set(GenericJson::ElementKey(0), S("not an object"));
    EXPECT_EQ(GenericJson::FromIndexedDictionary<Pet>(indexed), nullptr);
    struct Case
    {
        const char* text;
        int32_t count; // -1: null
    };
    // The keys are asked from GenericJson instead of being spelled out, so the cases stay valid if
    // their spelling changes.
    const std::string key0 = GenericJson::ElementKey(0)->ToUtf8();
    const std::string count = GenericJson::CountKey()->ToUtf8();
    // Pairs a text with the size of the list it should give, or "null" for a refused read. A
    // dictionary without a count is an empty list, but a count that is negative or has no elements
    // to back it refuses the read.
    const std::string cases[][2] = {
        {"{}", "0"},
        {"{\"" + count + "\":-1}", "null"},
        {"{\"" + count + "\":-5}", "null"},
        {"{\"" + count + "\":2147483647}", "null"},            // no room made for an outside count
        {"{\"" + count + "\":2,\"" + key0 + "\":{}}", "null"}, // element 1 missing
        {"{\"" + count + "\":1,\"" + key0 + "\":{}}", "1"},
    };
    for (const auto& c : cases)
    {
        Pets* read = GenericJson::FromIndexedDictionary<Pet>(Read(c[0].c_str()));
        EXPECT_EQ(read ? std::to_string(read->get_Count()) : std::string("null"), c[1]) << c[0];
    }
}

TEST_F(GenericJsonTest, ReadArrayKeepsTheCallersArrayUnlessTheListHasElements)
{
    auto* array = System::Array<Pet*>::New({NewPet("kept", 0)});
    auto* original = array;
    // None of the four texts supplies an element: an empty list, an object, no key and a string.
    // The pointer itself is compared, so even an equal copy would fail.
    for (const char* text : {R"({"a":[]})", R"({"a":{}})", R"({})", R"({"a":"x"})"})
    {
        JsonObject* dictionary = Read(text);
        GenericJson::ReadArray(dictionary, S("a"), array);
        EXPECT_EQ(array, original) << text;
    }
    // The 3 is no object but keeps its place as a blank record, so the array is as long as the
    // JSON list. TryGetList would have dropped it.
    JsonObject* dictionary = Read(R"({"a":[{"name":"one","level":1},3]})");
    GenericJson::ReadArray(dictionary, S("a"), array);
    ASSERT_EQ(array->get_Length(), 2);
    EXPECT_EQ((*array)[0]->name->ToUtf8(), "one");
    ASSERT_NE((*array)[1], nullptr); // a record, left as made
    EXPECT_EQ((*array)[1]->name, nullptr);
    // The blank record writes as {}, so positions are also kept on the way out.
    EXPECT_EQ(Json::SerializeList(GenericJson::ToJsonArray(array), false)->ToUtf8(),
              R"([{"name":"one","level":1},{}])");
}

TEST_F(GenericJsonTest, TextFormsRoundTripAndAnythingButAnObjectLeavesTheRecord)
{
    EXPECT_EQ(GenericJson::ToJsonText(NewPet("rex", 2))->ToUtf8(), R"({"name":"rex","level":2})");
    Pet* pet = NewPet("old", 0);
    // Covers a list, empty text, a number, an object cut short and text that is not JSON. Each
    // answers false, and none raises or touches the record.
    for (const char* text : {"[1,2]", "", "7", "{\"name\":", "not json"})
    {
        EXPECT_FALSE(GenericJson::FromJsonText(S(text), pet)) << text;
        EXPECT_EQ(pet->name->ToUtf8(), "old") << text;
    }
    EXPECT_TRUE(GenericJson::FromJsonText(S(R"({"name":"rex"})"), pet));
    EXPECT_EQ(pet->name->ToUtf8(), "rex");
}

// Kept at namespace scope because the delegate is bound to a plain function, which has no object
// to store results in.
int32_t s_RaisedValue = 0;
int32_t s_RaisedCount = 0;
void OnRaised(int32_t value)
{
    s_RaisedValue = value;
    ++s_RaisedCount;
}

TEST_F(GenericJsonTest, RaiseEventHandsTheValueToASetCallbackAndPrintsNothing)
{
    // The counter outlives the test, so it is cleared before counting.
    s_RaisedCount = 0;
    DravikPlugins::TakeSystemLogEntries();
    // With a null callback the call goes through quietly and raises nothing.
    GenericJson::RaiseEvent<int32_t>(nullptr, S("Counted"), nullptr, 4);
    EXPECT_EQ(s_RaisedCount, 0);
    GenericJson::RaiseEvent<int32_t>(nullptr, S("Counted"), System::Delegate<void(int32_t)>::Bind(&OnRaised), 7);
    EXPECT_EQ(s_RaisedCount, 1);
    EXPECT_EQ(s_RaisedValue, 7);
    // Looks at all captured lines, not just the error ones that ErrorLines() would keep.
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
}

} // namespace
