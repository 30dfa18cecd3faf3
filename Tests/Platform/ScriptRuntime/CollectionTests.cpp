/*
 * Exercises the script runtime's arrays, lists, dictionaries, hashtable and array list: lookup,
 * ordering, growth, argument checks and enumeration. Lookups are made with freshly made strings
 * and boxes, so they succeed only if elements and keys are compared by value instead of by
 * address. Several tests change a collection while it is being enumerated and expect
 * InvalidOperationException. The Hashtable and ArrayList tests also go through the runtime's C
 * interface, where methods are found by name, values come back boxed and exceptions arrive through
 * an out parameter.
 */
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

using System::String;
using System::Collections::ArrayList;
using System::Collections::Hashtable;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

// Shorthand for a script string; tests call it again for the same text to get a separate but equal
// key.
String* S(const char* text)
{
    return String::New(text);
}

// Copies a range through its own iterators, so a comparison with a V checks the enumeration order
// as well as the contents.
template <class Range> std::vector<int32_t> Ints(const Range& range)
{
    std::vector<int32_t> out;
    for (int32_t value : range)
        out.push_back(value);
    return out;
}

using V = std::vector<int32_t>;

TEST(Collections, ArrayIndexOfComparesWithEquals)
{
    auto* words = System::Array<String*>::New({S("apple"), nullptr, S("pear")});
    EXPECT_EQ(words->IndexOf(S("pear")), 2); // another string of the same text
    EXPECT_EQ(words->IndexOf(nullptr), 1);
    EXPECT_EQ(words->IndexOf(S("plum")), -1);
    auto* objects = System::Array<System::Object*>::New({S("one"), zelkor::Box<int32_t>(2), zelkor::Box<float>(0.5f)});
    EXPECT_EQ(objects->IndexOf(zelkor::Box<int32_t>(2)), 1); // an equal boxed value
    EXPECT_EQ(objects->IndexOf(zelkor::Box<float>(0.5f)), 2);
    EXPECT_EQ(objects->IndexOf(zelkor::Box<int64_t>(2)), -1); // another value type
    EXPECT_EQ(objects->IndexOf(S("one")), 0);
    // NaN is not equal to itself under ==, so finding it at index 1 shows that the search uses
    // Equals, which treats two NaNs as equal.
    auto* numbers = System::Array<float>::New({1.0f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(numbers->IndexOf(std::numeric_limits<float>::quiet_NaN()), 1);
}

TEST(Collections, ArrayCopyOfReferencesIntoAnArrayOfABaseClass)
{
    using System::ArgumentException;
    using System::ArgumentNullException;
    // ArgumentNullException derives from ArgumentException, so each reference fits the wider
    // array. The null in the middle must be carried over as well.
    auto* narrow = System::Array<ArgumentNullException*>::New(
        {zelkor::New<ArgumentNullException>(), nullptr, zelkor::New<ArgumentNullException>()});
    auto* wide = System::Array<ArgumentException*>::New(3);
    System::ArrayBase::Copy(narrow, wide, 3);
    EXPECT_EQ(wide->Data()[0], narrow->Data()[0]);
    EXPECT_EQ(wide->Data()[1], nullptr);
    EXPECT_EQ(wide->Data()[2], narrow->Data()[2]);

    auto* objects = System::Array<System::Object*>::New(4);
    auto* words = System::Array<String*>::New({S("a"), S("b")});
    // The arguments are source, source index, destination, destination index and count: "a" and
    // "b" land in slots 2 and 3.
    System::ArrayBase::Copy(words, 0, objects, 2, 2);
    EXPECT_EQ(objects->Data()[2], words->Data()[0]);
    EXPECT_EQ(objects->Data()[3], words->Data()[1]);

    // The other way, and across value types, stays refused.
    EXPECT_THROW(System::ArrayBase::Copy(objects, words, 2), zelkor::Thrown<ArgumentException>);
    // Refused although wide[0] does hold an ArgumentNullException: the element types of the arrays
    // decide, not the objects in them.
    EXPECT_THROW(System::ArrayBase::Copy(wide, narrow, 1), zelkor::Thrown<ArgumentException>);
    auto* ints = System::Array<int32_t>::New({1, 2});
    // Even a widening from int32_t to int64_t is refused; values are not converted, and in the
    // next two lines they are not boxed or unboxed either.
    EXPECT_THROW(System::ArrayBase::Copy(ints, System::Array<int64_t>::New(2), 2), zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(System::ArrayBase::Copy(ints, objects, 2), zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(System::ArrayBase::Copy(words, ints, 1), zelkor::Thrown<ArgumentException>);
    // Two elements from index 1 would run one past the end of the two-element source, which is a
    // range error instead of a type error.
    EXPECT_THROW(System::ArrayBase::Copy(words, 1, objects, 0, 2), zelkor::Thrown<System::ArgumentOutOfRangeException>);
}

TEST(Collections, ListBasics)
{
    auto* list = List<int32_t>::New();
    // A new list has no storage; the first addition makes room for four, so three additions leave
    // the capacity at 4.
    EXPECT_EQ(list->get_Capacity(), 0);
    for (int32_t value : {5, 3, 8})
        list->Add(value);
    EXPECT_EQ(list->get_Capacity(), 4);
    list->Insert(0, 9);
    // The list holds four elements here, and an index equal to the count is allowed: it appends.
    list->Insert(4, 1);
    EXPECT_EQ(Ints(*list), (V{9, 5, 3, 8, 1}));
    EXPECT_TRUE(list->Remove(3));
    EXPECT_FALSE(list->Remove(42));
    list->RemoveAt(0);
    EXPECT_EQ(Ints(*list), (V{5, 8, 1}));
    EXPECT_EQ(list->IndexOf(8), 1);
    // The list is {5, 8, 1}, so the first value below 5 sits at index 2.
    EXPECT_EQ(list->FindIndex([](int32_t v) { return v < 5; }), 2);
    // Returns how many were removed: 5 and 8 go, 1 stays.
    EXPECT_EQ(list->RemoveAll([](int32_t v) { return v > 4; }), 2);
    EXPECT_EQ(Ints(*list), (V{1}));
    EXPECT_THROW((*list)[1], zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // With one element left, index 1 would still be a valid place to insert, but 3 is past it.
    // Likewise RemoveRange below asks for two elements where there is one.
    EXPECT_THROW(list->Insert(3, 0), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(list->RemoveRange(0, 2), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->ToArray()->Length(), 0);
}

TEST(Collections, ListSortIsStableAndEqualityFollowsTheElement)
{
    auto* words = List<String*>::New();
    for (const char* w : {"pear", "fig", "apple", "kiwi", "date"})
        words->Add(S(w));
    // By length; equal lengths keep their order.
    words->Sort([](String* a, String* b) { return a->Length() - b->Length(); });
    std::string joined;
    for (String* w : *words)
        joined += w->ToUtf8() + " ";
    // Pear, kiwi and date all have length 4 and appear in the order they were added; an unstable
    // sort could swap them.
    EXPECT_EQ(joined, "fig pear kiwi date apple ");
    // Without a comparison the strings sort by their text: apple, date, fig, kiwi, pear. That puts
    // pear at index 4 below.
    words->Sort();
    EXPECT_EQ((*words)[0]->ToUtf8(), "apple");
    EXPECT_TRUE(words->Contains(S("kiwi"))); // a different string object, same text
    EXPECT_EQ(words->IndexOf(S("pear")), 4);

    auto* numbers = List<double>::New();
    numbers->AddRange(std::vector<double>{2.5, -1.0, 0.0});
    numbers->Sort();
    EXPECT_EQ((*numbers)[0], -1.0);
    numbers->Reverse();
    EXPECT_EQ((*numbers)[0], 2.5);
}

TEST(Collections, ChangingAListWhileEnumeratingRaises)
{
    // The change happens once, at value 1, with another element still to visit, so the loop has to
    // step on after the list has changed.
    auto* list = List<int32_t>::New();
    list->Add(1);
    list->Add(2);
    EXPECT_THROW(
        {
            for (int32_t value : *list)
                if (value == 1)
                    list->Add(3);
        },
        zelkor::Thrown<System::InvalidOperationException>);
}

TEST(Collections, DictionaryKeepsInsertionOrderWhileNothingIsRemoved)
{
    auto* ages = Dictionary<String*, int32_t>::New();
    ages->Add(S("zoe"), 30);
    ages->Add(S("adam"), 41);
    ages->Add(S("mia"), 7);
    for (int i = 0; i < 40; ++i) // past several resizes
        ages->Add(String::Format(ZSTR("k{0}"), i), i);
    std::vector<std::string> keys;
    for (String* key : ages->Keys())
        keys.push_back(key->ToUtf8());
    ASSERT_EQ(keys.size(), 43u);
    EXPECT_EQ(keys[0], "zoe");
    EXPECT_EQ(keys[1], "adam");
    EXPECT_EQ(keys[2], "mia");
    // Three names come first, so k39 is at index 3 + 39 = 42; growing the table has not reordered
    // anything.
    EXPECT_EQ(keys[42], "k39");

    // A duplicate key raises and leaves the stored value alone, as the 41 on the next line shows.
    EXPECT_THROW(ages->Add(S("adam"), 1), zelkor::Thrown<System::ArgumentException>);
    EXPECT_EQ((*ages)[S("adam")], 41); // looked up by text
    EXPECT_THROW((*ages)[S("nobody")], zelkor::Thrown<System::Collections::Generic::KeyNotFoundException>);
    // Set to -1 so that the 0 below proves a failed lookup overwrites the out argument with the
    // default value.
    int32_t age = -1;
    EXPECT_FALSE(ages->TryGetValue(S("nobody"), age));
    EXPECT_EQ(age, 0);
    EXPECT_TRUE(ages->TryGetValue(S("mia"), age));
    EXPECT_EQ(age, 7);
    // Set replaces the value of an existing key, where Add would raise.
    ages->Set(S("mia"), 8);
    EXPECT_EQ((*ages)[S("mia")], 8);
    EXPECT_TRUE(ages->ContainsValue(41));
    EXPECT_THROW(ages->Add(nullptr, 1), zelkor::Thrown<System::ArgumentNullException>);

    // After a removal the freed entry takes the next addition.
    EXPECT_TRUE(ages->Remove(S("adam")));
    EXPECT_FALSE(ages->Remove(S("adam")));
    ages->Add(S("new"), 1);
    // "adam" was the second entry, so its replacement is found one step after "zoe" and not at the
    // end. The count is back at 43.
    auto first = ages->begin();
    ++first;
    EXPECT_EQ((*first).Key->ToUtf8(), "new");
    EXPECT_EQ(ages->Count(), 43);
    EXPECT_THROW(
        {
            for (auto pair : *ages)
                ages->Remove(pair.Key);
        },
        zelkor::Thrown<System::InvalidOperationException>);
}

TEST(Collections, DictionaryOfValuesAndObjects)
{
    auto* squares = Dictionary<int32_t, double>::New();
    for (int32_t i = 0; i < 10; ++i)
        squares->Add(i, i * i);
    EXPECT_EQ((*squares)[7], 49.0);
    squares->Clear();
    EXPECT_EQ(squares->Count(), 0);
    EXPECT_FALSE(squares->ContainsKey(7));
    squares->Add(7, 1.0);
    // Only the key added after Clear is enumerated; none of the ten earlier ones reappears.
    EXPECT_EQ(Ints(squares->Keys()), (V{7}));

    // Boxed keys compare by value.
    auto* boxed = Dictionary<System::Object*, int32_t>::New();
    boxed->Add(zelkor::Box<int32_t>(3), 1);
    EXPECT_TRUE(boxed->ContainsKey(zelkor::Box<int32_t>(3)));
    // The same number boxed as another type is a different key.
    EXPECT_FALSE(boxed->ContainsKey(zelkor::Box<int64_t>(3)));
}

TEST(Collections, HashtableThroughTheMethodsTheEngineCallsByName)
{
    Hashtable* table = Hashtable::New();
    table->Add(S("one"), zelkor::Box<int32_t>(1));
    table->set_Item(S("two"), zelkor::Box<int32_t>(2));
    // A missing key reads as null here, whereas the generic Dictionary raises
    // KeyNotFoundException.
    EXPECT_EQ(table->get_Item(S("missing")), nullptr);
    EXPECT_THROW(table->Add(S("one"), nullptr), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(table->Add(nullptr, nullptr), zelkor::Thrown<System::ArgumentNullException>);

    ZelkorClass* klass = zelkor_object_get_class(table);
    ZelkorObject* exception = nullptr;
    ZelkorObject* enumerator = zelkor_runtime_invoke(zelkor_class_get_method_from_name(klass, "GetEnumerator", 0, 0),
                                                     table, nullptr, &exception);
    ASSERT_NE(enumerator, nullptr);
    // The methods are looked up on the class of the returned object, so the test needs no C++ type
    // for the enumerator.
    ZelkorClass* enumeratorClass = zelkor_object_get_class(enumerator);
    ZelkorMethod* moveNext = zelkor_class_get_method_from_name(enumeratorClass, "MoveNext", 0, 0);
    ZelkorMethod* getKey = zelkor_class_get_method_from_name(enumeratorClass, "get_Key", 0, 0);
    ZelkorMethod* getValue = zelkor_class_get_method_from_name(enumeratorClass, "get_Value", 0, 0);
    std::string seen;
    // Invoke returns an object, so the bool and the int values have to be unboxed, while the
    // string key is used as it is.
    while (zelkor::Unbox<bool>(zelkor_runtime_invoke(moveNext, enumerator, nullptr, &exception)))
    {
        auto* key = static_cast<String*>(zelkor_runtime_invoke(getKey, enumerator, nullptr, &exception));
        int32_t value = zelkor::Unbox<int32_t>(zelkor_runtime_invoke(getValue, enumerator, nullptr, &exception));
        seen += key->ToUtf8() + "=" + std::to_string(value) + " ";
    }
    EXPECT_EQ(seen, "one=1 two=2 ");
    // MoveNext has returned false, so there is no current entry: the call returns null and the
    // raised exception is stored in the out parameter instead of being thrown.
    EXPECT_EQ(zelkor_runtime_invoke(getKey, enumerator, nullptr, &exception), nullptr); // past the end
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::InvalidOperationException>());

    int32_t count = 0;
    for (System::Collections::DictionaryEntry entry : *table)
        count += zelkor::Unbox<int32_t>(entry.get_Value());
    EXPECT_EQ(count, 3);
    // The same table through its interface: removing "one" leaves just "two".
    System::Collections::IDictionary* dictionary = table;
    dictionary->Remove(S("one"));
    EXPECT_EQ(dictionary->get_Count(), 1);
}

TEST(Collections, ArrayList)
{
    ArrayList* list = zelkor::New<ArrayList>();
    // Add returns the index at which the element was placed.
    EXPECT_EQ(list->Add(S("a")), 0);
    EXPECT_EQ(list->Add(zelkor::Box<int32_t>(2)), 1);
    EXPECT_TRUE(list->Contains(zelkor::Box<int32_t>(2)));
    EXPECT_EQ(list->IndexOf(S("a")), 0);
    System::Collections::IEnumerator* enumerator = list->GetEnumerator();
    int32_t count = 0;
    while (enumerator->MoveNext())
        ++count;
    EXPECT_EQ(count, 2);
    // Null is a valid element. The enumerator had already reached its end, yet MoveNext raises
    // instead of returning false again, because the list has changed since.
    list->Add(nullptr);
    EXPECT_THROW(enumerator->MoveNext(), zelkor::Thrown<System::InvalidOperationException>);
    ZelkorObject* exception = nullptr;
    int32_t index = 0;
    // Value arguments are passed as pointers to them, one array slot per parameter.
    void* arguments[] = {&index};
    ZelkorObject* first =
        zelkor_runtime_invoke(zelkor_class_get_method_from_name(zelkor_object_get_class(list), "get_Item", 1, 0), list,
                              arguments, &exception);
    EXPECT_EQ(static_cast<String*>(first)->ToUtf8(), "a");
}

} // namespace
