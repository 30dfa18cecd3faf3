/*
 * Copies values between members of two components through the runtime's reflection calls.
 * SyncValues is the centre: Start and the three update callbacks call it, and it hands what one
 * MemberReference reads in Get to the other's Set. Set converts the value to the member's class,
 * then Write calls the setter or stores the field. The members found by name stay cached in each
 * reference until ForgetMember drops them, and the next access to a valid reference looks them up
 * again. Values travel as boxed objects, which the helpers at the top parse and compare.
 */
#include "Game/UIKit/Internal/PropertyBinding.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::MemberReference, "", "MemberReference", "Game")
{
    using Quenmoor::MemberReference;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(memberName, Public);
    // The three caches are raw pointers into the running process's class data, so they must not be
    // saved; a lookup by name refills them.
    ZELKOR_FIELD(cachedField, Private).NotSerialized();
    ZELKOR_FIELD(cachedGetter, Private).NotSerialized();
    ZELKOR_FIELD(cachedSetter, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::PropertyBinding, "", "PropertyBinding", "Game")
{
    using Quenmoor::PropertyBinding;
    ZELKOR_FIELD(source, Public);
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(direction, Public);
    ZELKOR_FIELD(updateWhen, Public);
    ZELKOR_FIELD(runInEditor, Public);
    ZELKOR_FIELD(lastValue, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(LateUpdate);
    ZELKOR_METHOD(FixedUpdate);
    ZELKOR_METHOD(OnValidate);
    ZELKOR_METHOD(SyncValues);
}

namespace Quenmoor
{

using System::Object;
using System::String;

namespace
{

// A null object gives a null class, which ConvertValue takes as the class of a missing value.
ZelkorClass* ClassOfObject(Object* object)
{
    return object ? zelkor_object_get_class(reinterpret_cast<ZelkorObject*>(object)) : nullptr;
}

ZelkorClass* IntClass()
{
    return zelkor::ClassOf<int32_t>();
}
ZelkorClass* FloatClass()
{
    return zelkor::ClassOf<float>();
}
ZelkorClass* TextClass()
{
    return zelkor::ClassOf<String>();
}

Object* Box(ZelkorClass* klass, const void* value)
{
    return reinterpret_cast<Object*>(zelkor_value_box(klass, value));
}

bool Assignable(ZelkorClass* from, ZelkorClass* to)
{
    if (!from || !to)
        return false;
    if (from == to)
        return true;
    // A value class takes only its exact self, because its raw bytes are copied by size; a
    // reference class also takes objects of a subclass.
    return !zelkor_class_is_valuetype(to) && zelkor_class_is_subclass_of(from, to, true);
}

std::string Trimmed(String* text)
{
    std::string s = text->ToUtf8();
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // For " 42 " first is 1 and the last kept index is 2, so the length is 2 - 1 + 1 = 2. Blank
    // text has already returned empty.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// An optional sign and digits only, within the 32-bit range.
bool ParseInt(String* text, int32_t& out)
{
    const std::string s = Trimmed(text);
    // A lone "-" sets i to 1, which equals the length, so a sign without digits is refused just
    // like empty text.
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size())
        return false;
    // strtoll stops quietly at the first stray character and would read "12px" as 12, so the
    // digits are checked first.
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9')
            return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old error must be
    // cleared. The wider type lets "2147483648" parse and then fail the 32-bit test instead of
    // wrapping.
    errno = 0;
    const long long value = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    out = int32_t(value);
    return true;
}

bool ParseFloat(String* text, float& out)
{
    const std::string s = Trimmed(text);
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(s.c_str(), &end);
    // The whole text must be used up: "1.5x" leaves end at the x and is refused. ERANGE refuses
    // numbers too large for a float, such as "1e50"; out is written only on success.
    if (end != s.c_str() + s.size() || errno == ERANGE)
        return false;
    out = value;
    return true;
}

// Tells SyncValues whether a member has changed since the last transfer. Two nulls are the same,
// and values of different classes never are.
bool SameValue(Object* a, Object* b)
{
    if (!a || !b)
        return a == b;
    ZelkorClass* klass = ClassOfObject(a);
    if (klass != ClassOfObject(b))
        return false;
    if (klass == TextClass())
        return String::Equals(static_cast<String*>(a), static_cast<String*>(b));
    // Value types are compared byte by byte, so 0.0f and -0.0f count as different, while a NaN
    // with the same bits counts as unchanged.
    if (zelkor_class_is_valuetype(klass))
        return std::memcmp(zelkor_object_unbox(reinterpret_cast<ZelkorObject*>(a)),
                           zelkor_object_unbox(reinterpret_cast<ZelkorObject*>(b)),
                           size_t(zelkor_class_value_size(klass))) == 0;
    return a == b || a->Equals(b);
}

} // namespace

// ---- MemberReference --------------------------------------------------------

void MemberReference::Ctor(OrvexEngine::Component* component, String* member)
{
    Object::Ctor();
    target = component;
    memberName = member;
}

void MemberReference::set_target(OrvexEngine::Component* value)
{
    target = value;
    ForgetMember();
}

void MemberReference::set_memberName(String* value)
{
    memberName = value;
    ForgetMember();
}

void MemberReference::Assign(OrvexEngine::Component* component, String* member)
{
    target = component;
    memberName = member;
    ForgetMember();
}

void MemberReference::Clear()
{
    target = nullptr;
    memberName = nullptr;
}

// Get, Set and GetMemberClass search only while all three caches are empty, so clearing them is
// what forces a new search.
void MemberReference::ForgetMember()
{
    cachedField = nullptr;
    cachedGetter = nullptr;
    cachedSetter = nullptr;
}

bool MemberReference::get_isValid()
{
    return target && !String::IsNullOrEmpty(memberName);
}

// A component that is not a Behaviour has no enabled switch and counts as enabled; without a
// target the answer is false.
bool MemberReference::get_isEnabled()
{
    if (!target)
        return false;
    auto* behaviour = zelkor::As<OrvexEngine::Behaviour>(target.Get());
    return !behaviour || behaviour->get_enabled();
}

// Starts by dropping the old members, so a failed search leaves nothing behind from an earlier
// target or name.
bool MemberReference::LookUpMember()
{
    ForgetMember();
    if (!get_isValid())
        return false;
    ZelkorClass* klass = ClassOfObject(target.Get());
    const std::string name = memberName->ToUtf8();
    // For the name "alpha" this tries a field alpha, a method get_alpha without parameters and a
    // method set_alpha with one. Several may be found; the accessors then win over the field.
    cachedField = zelkor_class_get_field_from_name(klass, name.c_str());
    cachedGetter = zelkor_class_get_method_from_name(klass, ("get_" + name).c_str(), 0, ZELKOR_FIND_INSTANCE_ONLY);
    cachedSetter = zelkor_class_get_method_from_name(klass, ("set_" + name).c_str(), 1, ZELKOR_FIND_INSTANCE_ONLY);
    return HasMember();
}

ZelkorClass* MemberReference::GetMemberClass()
{
    if (!HasMember() && get_isValid())
        LookUpMember();
    // The getter's return type decides first, then the setter's parameter, then the field. Get and
    // Write prefer accessors in the same way, so the class matches the member they really use.
    if (cachedGetter)
        return zelkor_class_from_type(zelkor_method_get_return_type(Getter()));
    if (cachedSetter)
        return zelkor_class_from_type(zelkor_method_get_param(Setter(), 0));
    if (cachedField)
        return zelkor_class_from_type(zelkor_field_get_type(Field()));
    return nullptr;
}

System::Type* MemberReference::GetMemberType()
{
    ZelkorClass* klass = GetMemberClass();
    return klass ? System::Type::Of(klass) : nullptr;
}

Object* MemberReference::Get()
{
    if (!HasMember() && get_isValid())
        LookUpMember();
    if (!target)
        return nullptr;
    Object* owner = target.Get();
    if (cachedGetter || cachedSetter)
    {
        if (!cachedGetter)
            return nullptr; // a property without a getter reads as none
        // The invoke hands an exception back through this pointer; raising it again lets the
        // caller see the getter's failure instead of a null result.
        ZelkorObject* exception = nullptr;
        ZelkorObject* result = zelkor_runtime_invoke(Getter(), owner, nullptr, &exception);
        if (exception)
            zelkor::Raise(reinterpret_cast<System::Exception*>(exception));
        return reinterpret_cast<Object*>(result);
    }
    if (cachedField)
    {
        ZelkorClass* klass = zelkor_class_from_type(zelkor_field_get_type(Field()));
        if (klass && zelkor_class_is_valuetype(klass))
        {
            // A value field is copied into a buffer of its own size and boxed, so the result is a
            // snapshot that later writes to the field do not change. A reference field returns the
            // object itself.
            std::vector<char> buffer(size_t(zelkor_class_value_size(klass)));
            zelkor_field_get_value(reinterpret_cast<ZelkorObject*>(owner), Field(), buffer.data());
            return Box(klass, buffer.data());
        }
        ZelkorObject* reference = nullptr;
        zelkor_field_get_value(reinterpret_cast<ZelkorObject*>(owner), Field(), &reference);
        return reinterpret_cast<Object*>(reference);
    }
    return nullptr;
}

// Expects Set to have checked the target and found a member, and value to fit the member's class
// already. A value-type member needs a non-null box, since it is unboxed here.
bool MemberReference::Write(Object* value)
{
    Object* owner = target.Get();
    ZelkorClass* klass = GetMemberClass();
    const bool byValue = klass && zelkor_class_is_valuetype(klass);
    if (cachedGetter || cachedSetter)
    {
        if (!cachedSetter)
            return false;
        // A value type is passed as a pointer to its bytes inside the box, a reference type as the
        // object pointer itself.
        void* argument = byValue ? zelkor_object_unbox(reinterpret_cast<ZelkorObject*>(value)) : value;
        ZelkorObject* exception = nullptr;
        zelkor_runtime_invoke(Setter(), owner, &argument, &exception);
        if (exception)
            zelkor::Raise(reinterpret_cast<System::Exception*>(exception));
        return true;
    }
    if (byValue)
        zelkor_field_set_value(reinterpret_cast<ZelkorObject*>(owner), Field(),
                               zelkor_object_unbox(reinterpret_cast<ZelkorObject*>(value)));
    else
        zelkor_field_set_value(reinterpret_cast<ZelkorObject*>(owner), Field(), &value);
    // A field written past its setter may be a colour or an alpha: the
    // widget passes visit every widget again.
    UIAnchoredRect::NoteAlphaInputChanged();
    return true;
}

// Returns false when there is no target or member, when the value does not convert, or when a
// property has no setter.
bool MemberReference::Set(Object* value)
{
    if (!HasMember() && get_isValid())
        LookUpMember();
    if (!HasMember() || !target)
        return false;
    ZelkorClass* memberClass = GetMemberClass();
    const bool property = cachedGetter || cachedSetter;
    // Null goes to a reference member directly, before ConvertValue, which would turn it into the
    // text "<null>" for a string member.
    if (!value && memberClass && !zelkor_class_is_valuetype(memberClass) && (!property || cachedSetter))
        return Write(nullptr);
    Object* converted = value;
    // The null test on converted guards Write, which would otherwise unbox a null for a value-type
    // member.
    if (ConvertValue(converted, ClassOfObject(value), memberClass) &&
        (converted || !zelkor_class_is_valuetype(memberClass)))
        return Write(converted);
    if (OrvexEngine::Application::get_isPlaying())
        OrvexEngine::Debug::LogError(String::New(
            "Unable to convert " + std::string(value ? zelkor_class_get_name(ClassOfObject(value)) : "null") + " to " +
            std::string(memberClass ? zelkor_class_get_name(memberClass) : "void")));
    return false;
}

// Replaces value only on success; a refused conversion leaves the caller's object as it was. A
// null can pass only where the classes already fit or the goal is text.
bool MemberReference::ConvertValue(Object*& value, ZelkorClass* from, ZelkorClass* to)
{
    if (Assignable(from, to))
        return true;
    if (to == TextClass())
    {
        value = value ? value->ToString() : ZSTR("<null>");
        return true;
    }
    if (!value)
        return false;
    if (to == IntClass())
    {
        int32_t result = 0;
        if (from == TextClass())
        {
            if (!ParseInt(static_cast<String*>(value), result))
                return false;
        }
        else if (from == FloatClass())
        {
            const float f = *static_cast<float*>(zelkor_object_unbox(reinterpret_cast<ZelkorObject*>(value)));
            const float rounded = std::nearbyint(f); // halves to even
            // 2147483648.0f is exactly 2^31, one past the largest int, so the upper bound is
            // strict. NaN fails both comparisons, and the negated test refuses it before the cast,
            // which would be undefined. 2.5 rounds to 2 and 3.5 to 4.
            if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f))
                return false;
            result = int32_t(rounded);
        }
        else
            return false;
        value = Box(IntClass(), &result);
        return true;
    }
    if (to == FloatClass())
    {
        float result = 0.0f;
        if (from != TextClass() || !ParseFloat(static_cast<String*>(value), result))
            return false;
        value = Box(FloatClass(), &result);
        return true;
    }
    return false;
}

bool MemberReference::CanConvert(ZelkorClass* from, ZelkorClass* to)
{
    Object* none = nullptr;
    return ConvertValue(none, from, to);
}

// Only tests the conversion: value is a local copy, so the converted object is dropped. A null
// value is treated as already being of the wanted class.
bool MemberReference::ConvertValue(Object* value, ZelkorClass* to)
{
    return ConvertValue(value, value ? ClassOfObject(value) : to, to);
}

// A reference lacking a target or a name equals null; otherwise both the target and the name must
// match.
bool MemberReference::Equals(Object* other)
{
    if (!other)
        return !target || String::IsNullOrEmpty(memberName);
    if (auto* reference = zelkor::As<MemberReference>(other))
        return OrvexEngine::Object::op_Equality(target.Get(), reference->target.Get()) &&
               String::Equals(memberName, reference->memberName);
    return false;
}

// Target and name can change while a reference is a dictionary key, so the hash uses neither.
// Equal references still hash alike, at the price of sharing one bucket.
int32_t MemberReference::GetHashCode()
{
    static const int32_t s_SharedHash = ZSTR("MemberReference")->GetHashCode();
    return s_SharedHash;
}

// Gives "Type.member", or "Type.[property]" while no member is chosen; a null or destroyed
// component gives null.
String* MemberReference::Describe(OrvexEngine::Component* component, String* member)
{
    if (!component || !component->IsAlive())
        return nullptr;
    String* typeName = String::New(zelkor_class_get_name(ClassOfObject(component)));
    return String::IsNullOrEmpty(member) ? String::Concat(typeName, ZSTR(".[property]"))
                                         : String::Concat(typeName, ZSTR("."), member);
}

String* MemberReference::ToString()
{
    return Describe(target.Get(), memberName);
}

// ---- PropertyBinding --------------------------------------------------------

void PropertyBinding::Ctor()
{
    ZelkorBehaviour::Ctor();
    direction = SourceToTarget;
    updateWhen = EveryUpdate;
    runInEditor = true;
}

// One transfer happens here in each mode; OnStart then disables the component, so no update
// follows.
void PropertyBinding::Start()
{
    SyncValues();
    if (updateWhen == OnStart)
        set_enabled(false);
}

void PropertyBinding::Update()
{
    if (updateWhen == EveryUpdate)
        SyncValues();
}

void PropertyBinding::LateUpdate()
{
    if (updateWhen == EveryLateUpdate)
        SyncValues();
}

void PropertyBinding::FixedUpdate()
{
    if (updateWhen == EveryFixedUpdate)
        SyncValues();
}

// The public fields of both references can be changed without their setters, so the cached members
// may be out of date here.
void PropertyBinding::OnValidate()
{
    if (source)
        source->ForgetMember();
    if (target)
        target->ForgetMember();
}

void PropertyBinding::SyncValues()
{
    if (!source || !target || !source->get_isValid() || !target->get_isValid())
        return;
    if (direction == SourceToTarget)
    {
        target->Set(source->Get());
        return;
    }
    if (direction == TargetToSource)
    {
        source->Set(target->Get());
        return;
    }
    // Two-way copying needs the same class on both sides, because lastValue is compared with each
    // of them and SameValue never matches across classes.
    if (direction != BothWays || source->GetMemberClass() != target->GetMemberClass())
        return;
    System::Object* value = source->Get();
    MemberReference* destination = target;
    // The source is checked first and wins when both sides changed. With lastValue 5, source 5 and
    // target 7, the source matches, so 7 is read from the target and written back to the source.
    // Without a lastValue the source is copied first.
    if (lastValue && SameValue(lastValue, value))
    {
        value = target->Get();
        if (SameValue(lastValue, value))
            return;
        destination = source;
    }
    lastValue = value;
    destination->Set(value);
}

} // namespace Quenmoor
