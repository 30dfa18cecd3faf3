/*
 * Declares the object layouts that the field serializer's tests fill, store, read back, convert
 * and remap. Behaviour-like scripts derive from ZelkorBehaviour and act as the root of a transfer,
 * while plain data classes derive from System::Object and are held inside them. Field order is
 * part of the test data: the remap tests, for instance, find a record by adding up the sizes of
 * the fields before it. The C++ declarations give only types and order; what a field is to the
 * serializer also depends on how its class is registered.
 */
#pragma once
// Script classes of the field serializer's tests (image "ScriptFieldTests").
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Graphics/Gradient.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <string>
#include <vector>

namespace FieldTests
{

using OrvexEngine::Bounds;
using OrvexEngine::Color;
using OrvexEngine::Color32;
using OrvexEngine::Matrix4x4;
using OrvexEngine::Quaternion;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector4;

// Looks like a Vector3 but is the game's own.
struct LookAlike
{
    float x, y, z;
};
// Held by value in Nested and References, so unlike a nested class it has no null state to handle.
struct Inline
{
    int32_t first;
    int32_t second;
};

enum class ByteEnum : uint8_t
{
    Low = 1,
    // Above the signed byte range: read as int8_t, 200 would come out as -56, so a mistake in
    // signedness shows.
    High = 200,
};
enum class IntEnum : int32_t
{
    None = 0,
    // Needs more than 16 bits: cut to two bytes, 70000 would become 4464.
    Some = 70000,
};
// The 64-bit underlying type is the point here, since the value itself would fit any width.
enum class LongEnum : int64_t
{
    Big = 1,
};

// Stands in for the engine's behaviour class.
class ZelkorBehaviour : public OrvexEngine::Object
{
    ZELKOR_CLASS(ZelkorBehaviour, OrvexEngine::Object)
};

using OrvexEngine::AnimationCurve;
using OrvexEngine::Gradient;

using OrvexEngine::GUIStyle;
using OrvexEngine::RectOffset;

// The handle class appears once alone and once as an array element, after a plain int that shows
// where the handle's data begins.
class Styled : public ZelkorBehaviour
{
    ZELKOR_CLASS(Styled, ZelkorBehaviour)
public:
    int32_t before;
    GUIStyle* style;
    System::Array<GUIStyle*>* styles;
};

// The layout a skin's custom styles were once stored with.
class OldSkinLayout : public ZelkorBehaviour
{
    ZELKOR_CLASS(OldSkinLayout, ZelkorBehaviour)
public:
    System::Array<GUIStyle*>* customStyles;
};

// Engine classes held by pointer in the three shapes a field can take here: alone, in an array and
// in a List.
class EngineValues : public ZelkorBehaviour
{
    ZELKOR_CLASS(EngineValues, ZelkorBehaviour)
public:
    AnimationCurve* curve;
    Gradient* gradient;
    RectOffset* offsets;
    System::Array<AnimationCurve*>* curves;
    System::Collections::Generic::List<RectOffset*>* offsetList;
};

// A serializable class that stores nothing, and an array of it.
class Empty : public System::Object
{
    ZELKOR_CLASS(Empty, System::Object)
};
class EmptyHolder : public ZelkorBehaviour
{
    ZELKOR_CLASS(EmptyHolder, ZelkorBehaviour)
public:
    System::Array<Empty*>* empties;
};

// Order of the callbacks seen by the tests.
std::vector<std::string>& CallbackJournal();

// In memory b ends 5 bytes after the start of a, but c needs a 4-byte boundary and starts at 8.
// Code that walks these fields has to step over the 3 bytes between them.
class Stream3 : public ZelkorBehaviour
{
    ZELKOR_CLASS(Stream3, ZelkorBehaviour)
public:
    int32_t a = 0;
    bool b = false;
    int32_t c = 0;
};

// Mixes elements of 1, 2, 4 and 8 bytes with two arrays of varying length, so a slip in size or
// alignment in one field disturbs the ones after it.
class Small : public ZelkorBehaviour
{
    ZELKOR_CLASS(Small, ZelkorBehaviour)
public:
    System::Array<System::String*>* words;
    Color32 packed;
    double twice;
    char16_t letter;
    System::Array<uint8_t>* octets;
};

// Every element type once, and arrays and lists of some.
class AllKinds : public ZelkorBehaviour
{
    ZELKOR_CLASS(AllKinds, ZelkorBehaviour)
public:
    void Ctor();
    bool flag;
    char16_t letter;
    int8_t tiny;
    uint8_t octet;
    int16_t shortValue;
    uint16_t ushortValue;
    int32_t number;
    uint32_t unsignedNumber;
    int64_t longValue;
    uint64_t ulongValue;
    float single;
    double twice;
    System::String* text;
    OrvexEngine::Vector3 position;
    Vector2 uv;
    Vector4 tangent;
    Rect area;
    Quaternion rotation;
    Matrix4x4 matrix;
    Bounds bounds;
    Color tint;
    Color32 packed;
    OrvexEngine::LayerMask mask;
    // Enums of one and four bytes; the eight-byte LongEnum is a field of RuleSample instead.
    ByteEnum byteEnum;
    IntEnum intEnum;
    System::Array<int32_t>* numbers;
    System::Array<bool>* flags;
    System::Array<System::String*>* words;
    System::Array<OrvexEngine::Vector3>* points;
    System::Array<Matrix4x4>* matrices;
    System::Collections::Generic::List<int32_t>* intList;
    System::Collections::Generic::List<float>* floatList;
    // Elements narrower than four bytes: three octets take 3 bytes and one short takes 2, so the
    // data can end off a four-byte boundary, unlike an int array's.
    System::Array<uint8_t>* bytes;
    System::Array<int16_t>* shorts;
    System::Array<Color32>* colours;
    System::Array<OrvexEngine::LayerMask>* masks;
};

// Two fields of fixed size followed by two whose size depends on their content.
class TreeSample : public ZelkorBehaviour
{
    ZELKOR_CLASS(TreeSample, ZelkorBehaviour)
public:
    int32_t a;
    bool b;
    System::String* c;
    System::Array<float>* d;
};

// Holds a field one level above RuleSample, which a walk of RuleSample meets only if it also
// visits base classes.
class RuleBase : public ZelkorBehaviour
{
    ZELKOR_CLASS(RuleBase, ZelkorBehaviour)
public:
    int32_t fromBase;
};

// Each field tries a different rule for what gets stored. To C++, readOnly, notSerialized and
// dotted are the same kind of public int as visible, so only what is registered for them can set
// them apart.
class RuleSample : public RuleBase
{
    ZELKOR_CLASS(RuleSample, RuleBase)
public:
    // Shared by the whole class, so it is no part of an instance's data.
    static int32_t s_Static;
    int32_t visible;
    int32_t readOnly;
    int32_t notSerialized;
    int32_t dotted;
    System::Action<>* callback;
    // Its class is an engine object, so the link can be stored as a reference. CycleA and CycleB
    // are plain classes, whose contents would have to be stored in place.
    RuleSample* selfLink;
    LookAlike lookAlike;
    // Containers inside containers, here and in listOfLists; AllKinds has the single-level forms.
    System::Array<System::Array<int32_t>*>* jagged;
    System::Collections::Generic::List<System::Collections::Generic::List<int32_t>*>* listOfLists;
    LongEnum longEnum;

private:
    // Both private members are plain ints, so C++ access alone cannot tell them apart.
    int32_t m_Hidden;
    int32_t m_Shown;
};

// The only field is private, so an instance has something to store only when private fields are
// let in.
class PrivateSample : public ZelkorBehaviour
{
    ZELKOR_CLASS(PrivateSample, ZelkorBehaviour)
private:
    int32_t m_Kept;
};

// A composition cycle through two serializable classes.
class CycleB;
// A null nested class is filled with a new instance during a visit, so null does not end this
// chain: an A gets a B, which gets an A again. Something other than the data, such as a depth
// limit, has to stop the walk.
class CycleA : public System::Object
{
    ZELKOR_CLASS(CycleA, System::Object)
public:
    int32_t valueA;
    CycleB* next;
};
class CycleB : public System::Object
{
    ZELKOR_CLASS(CycleB, System::Object)
public:
    int32_t valueB;
    CycleA* next;
};
// Two fields enter the same cycle, so second shows whether the walk starts afresh after first.
class CycleRoot : public ZelkorBehaviour
{
    ZELKOR_CLASS(CycleRoot, ZelkorBehaviour)
public:
    CycleA* first;
    CycleA* second;
};

// A serializable class that reports its callbacks.
class Reporter : public System::Object, public OrvexEngine::ISerializationCallbackReceiver
{
    ZELKOR_CLASS(Reporter, System::Object)
public:
    void Ctor();
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    System::String* name;
    int32_t value;
};

// Callbacks can come from the script itself, from a single nested object and from array elements,
// which lets one transfer show their relative order. ScriptFieldTest::SetUp clears the journal, so
// entries do not carry over between its tests.
class CallbackScript : public ZelkorBehaviour, public OrvexEngine::ISerializationCallbackReceiver
{
    ZELKOR_CLASS(CallbackScript, ZelkorBehaviour)
public:
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    int32_t value;
    Reporter* single;
    System::Array<Reporter*>* several;
};

// Has no fields at all, so the callbacks are the only thing a transfer could have to do for it.
class CallbackOnly : public ZelkorBehaviour, public OrvexEngine::ISerializationCallbackReceiver
{
    ZELKOR_CLASS(CallbackOnly, ZelkorBehaviour)
public:
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override {}
};

// Carries an object reference one level down, so a remap must descend into nested classes to reach
// target.
class Nested : public System::Object
{
    ZELKOR_CLASS(Nested, System::Object)
public:
    void Ctor();
    int32_t inner;
    Inline pair;
    OrvexEngine::Object* target;
};

// The ints before and after frame the references: if a read takes too many or too few bytes in
// between, after comes out wrong. Adding or moving a field ahead of behaviour also shifts the byte
// offset that the remap tests compute for it.
class References : public ZelkorBehaviour
{
    ZELKOR_CLASS(References, ZelkorBehaviour)
public:
    int32_t before;
    OrvexEngine::Object* single;
    System::Array<OrvexEngine::Object*>* array;
    System::Collections::Generic::List<OrvexEngine::Object*>* list;
    // Narrower than the other reference fields: a GameObject's ID stored here reads back as null,
    // though it would be accepted for single.
    ZelkorBehaviour* behaviour;
    Nested* nested;
    System::Array<Nested*>* nestedArray;
    Inline inlined;
    int32_t after;
};

// The converting read's targets: constructor values show what was kept.
class Converted : public ZelkorBehaviour
{
    ZELKOR_CLASS(Converted, ZelkorBehaviour)
public:
    void Ctor();
    OrvexEngine::LayerMask mask;
    OrvexEngine::Vector3 position;
    // ConvertedOld has no field of this name, nor of missingText or keptNumbers, so reading its
    // data must leave their constructor values alone.
    int32_t missing;
    System::String* missingText;
    // Stored as an int32_t by ConvertedOld, so the read has to convert the number and not copy its
    // bits.
    float widened;
    // Stored as oldName, so it is found only if the field is registered with that former name.
    int32_t renamed;
    System::Array<int32_t>* numbers;
    System::Array<int32_t>* keptNumbers;
};

// The layout Converted was once stored with.
class ConvertedOld : public ZelkorBehaviour
{
    ZELKOR_CLASS(ConvertedOld, ZelkorBehaviour)
public:
    int32_t widened;
    int32_t oldName;
    System::Array<int32_t>* numbers;
};

} // namespace FieldTests

// Lists the types that are held by value; classes carry ZELKOR_CLASS in their body instead.
ZELKOR_VALUE_TYPE(FieldTests::LookAlike);
ZELKOR_VALUE_TYPE(FieldTests::Inline);
ZELKOR_ENUM(FieldTests::ByteEnum);
ZELKOR_ENUM(FieldTests::IntEnum);
ZELKOR_ENUM(FieldTests::LongEnum);
