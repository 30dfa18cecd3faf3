/*
 * Registers the script classes, structs and enums of the field tests with the script runtime and
 * defines their constructors and callbacks. Each registration block gives a type its runtime name
 * and its fields, and the order and attributes of those fields decide what the tests see in
 * command lists, bytes and type trees. Constructors call the base first and then set values that a
 * test can recognise. The callbacks add entries to one shared journal, which the tests read and
 * empty.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestScripts.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"

using namespace FieldTests;

// Uses the member's own name as the registered name, so the two cannot drift apart. It works only
// inside a registration block, which supplies b and ZelkorSelf.
#define FLOATS(...) b.Field(#__VA_ARGS__, &ZelkorSelf::__VA_ARGS__, ::zelkor::Public)

// Has the x, y and z of a vector but must be treated as an ordinary nested type: its fields appear
// in the command list one by one after lookAlike.
ZELKOR_REGISTER_VALUE_TYPE(FieldTests::LookAlike, "FieldTests", "LookAlike", "ScriptFieldTests")
{
    b.Serializable();
    FLOATS(x);
    FLOATS(y);
    FLOATS(z);
}
// Two fields that take 8 bytes in place, with no marker around them.
ZELKOR_REGISTER_VALUE_TYPE(FieldTests::Inline, "FieldTests", "Inline", "ScriptFieldTests")
{
    b.Serializable();
    FLOATS(first);
    FLOATS(second);
}
ZELKOR_REGISTER_ENUM(FieldTests::ByteEnum, "FieldTests", "ByteEnum", "ScriptFieldTests")
{
    b.Value("Low", ByteEnum::Low);
    b.Value("High", ByteEnum::High);
}
ZELKOR_REGISTER_ENUM(FieldTests::IntEnum, "FieldTests", "IntEnum", "ScriptFieldTests")
{
    b.Value("None", IntEnum::None);
    b.Value("Some", IntEnum::Some);
}
// A field of this enum type is reported as unsupported and left out of the command list.
ZELKOR_REGISTER_ENUM(FieldTests::LongEnum, "FieldTests", "LongEnum", "ScriptFieldTests")
{
    b.Value("Big", LongEnum::Big);
}

// Registered under the engine's namespace and not the C++ one. References to it appear in type
// trees as PPtr<$ZelkorBehaviour>.
ZELKOR_REGISTER_CLASS(FieldTests::ZelkorBehaviour, "OrvexEngine", "ZelkorBehaviour", "ScriptFieldTests") {}

ZELKOR_REGISTER_CLASS(FieldTests::Styled, "FieldTests", "Styled", "ScriptFieldTests")
{
    ZELKOR_FIELD(before, Public);
    ZELKOR_FIELD(style, Public);
    ZELKOR_FIELD(styles, Public);
}
ZELKOR_REGISTER_CLASS(FieldTests::OldSkinLayout, "FieldTests", "OldSkinLayout", "ScriptFieldTests")
{
    // The field's name is the point of this class: data stored under it must reach the skin's
    // m_CustomStyles.
    ZELKOR_FIELD(customStyles, Public);
}
ZELKOR_REGISTER_CLASS(FieldTests::EngineValues, "FieldTests", "EngineValues", "ScriptFieldTests")
{
    // Must stay first, because a test expects the default curve in the first 12 bytes of the
    // output.
    ZELKOR_FIELD(curve, Public);
    ZELKOR_FIELD(gradient, Public);
    ZELKOR_FIELD(offsets, Public);
    ZELKOR_FIELD(curves, Public);
    ZELKOR_FIELD(offsetList, Public);
}

ZELKOR_REGISTER_CLASS(FieldTests::Empty, "FieldTests", "Empty", "ScriptFieldTests")
{
    b.Serializable();
}
ZELKOR_REGISTER_CLASS(FieldTests::EmptyHolder, "FieldTests", "EmptyHolder", "ScriptFieldTests")
{
    ZELKOR_FIELD(empties, Public);
}

ZELKOR_REGISTER_CLASS(FieldTests::Stream3, "FieldTests", "Stream3", "ScriptFieldTests")
{
    ZELKOR_FIELD(a, Public);
    ZELKOR_FIELD(b, Public);
    ZELKOR_FIELD(c, Public);
}

ZELKOR_REGISTER_CLASS(FieldTests::Small, "FieldTests", "Small", "ScriptFieldTests")
{
    ZELKOR_FIELD(words, Public);
    ZELKOR_FIELD(packed, Public);
    ZELKOR_FIELD(twice, Public);
    ZELKOR_FIELD(letter, Public);
    ZELKOR_FIELD(octets, Public);
}

// Covers the plain value types, singly and in arrays and lists. It must hold no object reference
// and implement no callbacks: tests expect its remap list to be empty and each of its commands to
// have a field name.
ZELKOR_REGISTER_CLASS(FieldTests::AllKinds, "FieldTests", "AllKinds", "ScriptFieldTests")
{
    ZELKOR_FIELD(flag, Public);
    ZELKOR_FIELD(letter, Public);
    ZELKOR_FIELD(tiny, Public);
    ZELKOR_FIELD(octet, Public);
    ZELKOR_FIELD(shortValue, Public);
    ZELKOR_FIELD(ushortValue, Public);
    ZELKOR_FIELD(number, Public);
    ZELKOR_FIELD(unsignedNumber, Public);
    ZELKOR_FIELD(longValue, Public);
    ZELKOR_FIELD(ulongValue, Public);
    ZELKOR_FIELD(single, Public);
    ZELKOR_FIELD(twice, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(uv, Public);
    ZELKOR_FIELD(tangent, Public);
    ZELKOR_FIELD(area, Public);
    ZELKOR_FIELD(rotation, Public);
    ZELKOR_FIELD(matrix, Public);
    ZELKOR_FIELD(bounds, Public);
    ZELKOR_FIELD(tint, Public);
    ZELKOR_FIELD(packed, Public);
    ZELKOR_FIELD(mask, Public);
    ZELKOR_FIELD(byteEnum, Public);
    ZELKOR_FIELD(intEnum, Public);
    ZELKOR_FIELD(numbers, Public);
    ZELKOR_FIELD(flags, Public);
    ZELKOR_FIELD(words, Public);
    ZELKOR_FIELD(points, Public);
    ZELKOR_FIELD(matrices, Public);
    ZELKOR_FIELD(intList, Public);
    ZELKOR_FIELD(floatList, Public);
    ZELKOR_FIELD(bytes, Public);
    ZELKOR_FIELD(shorts, Public);
    ZELKOR_FIELD(colours, Public);
    ZELKOR_FIELD(masks, Public);
}

ZELKOR_REGISTER_CLASS(FieldTests::TreeSample, "FieldTests", "TreeSample", "ScriptFieldTests")
{
    ZELKOR_FIELD(a, Public);
    ZELKOR_FIELD(b, Public);
    ZELKOR_FIELD(c, Public);
    ZELKOR_FIELD(d, Public);
}

// Fields of the base are listed before those of the derived class, so fromBase opens the list of
// RuleSample.
ZELKOR_REGISTER_CLASS(FieldTests::RuleBase, "FieldTests", "RuleBase", "ScriptFieldTests")
{
    ZELKOR_FIELD(fromBase, Public);
}

int32_t RuleSample::s_Static = 0;

ZELKOR_REGISTER_CLASS(FieldTests::RuleSample, "FieldTests", "RuleSample", "ScriptFieldTests")
{
    b.Serializable();
    // Registered as static, so it belongs to no instance and is not serialized.
    b.StaticField("s_Static", &RuleSample::s_Static, zelkor::Public);
    ZELKOR_FIELD(visible, Public);
    ZELKOR_FIELD(readOnly, Public).ReadOnly();
    ZELKOR_FIELD(notSerialized, Public).NotSerialized();
    // Registered by hand because a C++ member cannot have a dot in its name. Such a field does not
    // appear in the list.
    b.Field("dotted.name", &ZelkorSelf::dotted, zelkor::Public);
    ZELKOR_FIELD(callback, Public);
    // Refers to the sample's own class. As an engine object it is stored as a reference, so it
    // does not nest without end.
    ZELKOR_FIELD(selfLink, Public);
    ZELKOR_FIELD(lookAlike, Public);
    ZELKOR_FIELD(jagged, Public);
    ZELKOR_FIELD(listOfLists, Public);
    ZELKOR_FIELD(longEnum, Public);
    // Private without an attribute, so it is left out; the next field is private as well but is
    // kept through SerializeField.
    ZELKOR_FIELD(m_Hidden, Private);
    ZELKOR_FIELD(m_Shown, Private).Attribute<OrvexEngine::SerializeField>();
}

ZELKOR_REGISTER_CLASS(FieldTests::PrivateSample, "FieldTests", "PrivateSample", "ScriptFieldTests")
{
    // Applies to the private fields of the whole class, so m_Kept needs no attribute.
    b.Attribute<OrvexEngine::SerializePrivateVariables>();
    ZELKOR_FIELD(m_Kept, Private);
}

// CycleA and CycleB form a chain through next that has no end of its own. The depth limit ends it,
// after valueB has appeared eight times in the tree of CycleRoot.
ZELKOR_REGISTER_CLASS(FieldTests::CycleA, "FieldTests", "CycleA", "ScriptFieldTests")
{
    b.Serializable();
    ZELKOR_FIELD(valueA, Public);
    ZELKOR_FIELD(next, Public);
}
ZELKOR_REGISTER_CLASS(FieldTests::CycleB, "FieldTests", "CycleB", "ScriptFieldTests")
{
    b.Serializable();
    ZELKOR_FIELD(valueB, Public);
    ZELKOR_FIELD(next, Public);
}
// Offers two ways into the cycle, yet building its tree must log the depth message once.
ZELKOR_REGISTER_CLASS(FieldTests::CycleRoot, "FieldTests", "CycleRoot", "ScriptFieldTests")
{
    ZELKOR_FIELD(first, Public);
    ZELKOR_FIELD(second, Public);
}

ZELKOR_REGISTER_CLASS(FieldTests::Reporter, "FieldTests", "Reporter", "ScriptFieldTests")
{
    b.Serializable();
    // Puts a callback command before and after the fields of this class wherever it is nested.
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(value, Public);
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
}
ZELKOR_REGISTER_CLASS(FieldTests::CallbackScript, "FieldTests", "CallbackScript", "ScriptFieldTests")
{
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_FIELD(value, Public);
    ZELKOR_FIELD(single, Public);
    ZELKOR_FIELD(several, Public);
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
}
// Without fields, its list consists of the two callback commands alone.
ZELKOR_REGISTER_CLASS(FieldTests::CallbackOnly, "FieldTests", "CallbackOnly", "ScriptFieldTests")
{
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
}

// Takes 24 bytes when written: 4 for inner, 8 for pair and 12 for the reference target.
ZELKOR_REGISTER_CLASS(FieldTests::Nested, "FieldTests", "Nested", "ScriptFieldTests")
{
    b.Serializable();
    ZELKOR_FIELD(inner, Public);
    ZELKOR_FIELD(pair, Public);
    ZELKOR_FIELD(target, Public);
}
ZELKOR_REGISTER_CLASS(FieldTests::References, "FieldTests", "References", "ScriptFieldTests")
{
    ZELKOR_FIELD(before, Public);
    ZELKOR_FIELD(single, Public);
    ZELKOR_FIELD(array, Public);
    ZELKOR_FIELD(list, Public);
    ZELKOR_FIELD(behaviour, Public);
    ZELKOR_FIELD(nested, Public);
    ZELKOR_FIELD(nestedArray, Public);
    // This field and the next must stay last, in this order: a test compares the final 12 bytes
    // with their values 2, 3 and 4.
    ZELKOR_FIELD(inlined, Public);
    ZELKOR_FIELD(after, Public);
}

ZELKOR_REGISTER_CLASS(FieldTests::Converted, "FieldTests", "Converted", "ScriptFieldTests")
{
    ZELKOR_FIELD(mask, Public);
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(missing, Public);
    ZELKOR_FIELD(missingText, Public);
    ZELKOR_FIELD(widened, Public);
    // Lets the read fall back on data stored as "oldName", so the 42 written there arrives here.
    ZELKOR_FIELD(renamed, Public).Attribute<OrvexEngine::FormerlySerializedAsAttribute>("oldName");
    ZELKOR_FIELD(numbers, Public);
    ZELKOR_FIELD(keptNumbers, Public);
}
// Shares only widened and numbers with Converted by name. The other fields of that class have to
// be found under an earlier name or keep what they had.
ZELKOR_REGISTER_CLASS(FieldTests::ConvertedOld, "FieldTests", "ConvertedOld", "ScriptFieldTests")
{
    ZELKOR_FIELD(widened, Public);
    ZELKOR_FIELD(oldName, Public);
    ZELKOR_FIELD(numbers, Public);
}

namespace FieldTests
{

// The vector is created on the first call and lives until the program ends, so entries stay until
// a caller clears them.
std::vector<std::string>& CallbackJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

void AllKinds::Ctor()
{
    ZelkorBehaviour::Ctor();
}

// The name must not be null, since both callbacks use it without a check. An object made by
// default reports itself as "reporter".
void Reporter::Ctor()
{
    Object::Ctor();
    name = System::String::New("reporter");
}
void Reporter::OnBeforeSerialize()
{
    CallbackJournal().push_back("before " + name->ToUtf8());
}
// Uses the name that has just been read. The entry "after one" thus also proves that the fields
// were filled before this call; otherwise it would show the earlier name.
void Reporter::OnAfterDeserialize()
{
    CallbackJournal().push_back("after " + name->ToUtf8());
}

// A fixed text, so the script's entry can be found in the journal whatever its fields contain.
void CallbackScript::OnBeforeSerialize()
{
    CallbackJournal().push_back("before script");
}
void CallbackScript::OnAfterDeserialize()
{
    CallbackJournal().push_back("after script");
}

// The 5 marks an object that went through its constructor. The tests look for it in the objects
// that a write creates for null fields and elements.
void Nested::Ctor()
{
    Object::Ctor();
    inner = 5;
}

// These values differ from zero, so a field the read left alone can be told from one that was
// cleared: y stays 2 and missing stays 77, while widened changes from -1 to 5. The strings and
// arrays are not set here.
void Converted::Ctor()
{
    ZelkorBehaviour::Ctor();
    position = OrvexEngine::Vector3(1, 2, 3);
    missing = 77;
    widened = -1;
}

} // namespace FieldTests
