/*
 * Reads dotted version texts into four integers and tests whether a version lies within a range.
 * Parse turns failures into components of -1, while ParseLenient lets them reach the caller. The
 * comparisons ask IsValid first and reach CompareValid only when both sides pass. VersionRange
 * parses its two halves through VersionNumber, and its Contains leaves out a bound that is not
 * valid. Ctor allocates the components, so it has to run before anything else.
 */
#include "Game/Services/Core/VersionNumber.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

ZELKOR_REGISTER_CLASS(Dravik::VersionNumber, "Dravik", "VersionNumber", "Game")
{
    using Dravik::VersionNumber;
    b.Sealed();
    ZELKOR_FIELD(components, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(CreateLenient);
    ZELKOR_METHOD(Parse);
    ZELKOR_METHOD(ParseLenient);
    ZELKOR_METHOD(GetComponent);
    ZELKOR_METHOD(SetComponent);
    ZELKOR_METHOD(get_Major);
    ZELKOR_METHOD(get_Minor);
    ZELKOR_METHOD(get_Build);
    ZELKOR_METHOD(get_Revision);
    ZELKOR_METHOD(set_Major);
    ZELKOR_METHOD(set_Minor);
    ZELKOR_METHOD(set_Build);
    ZELKOR_METHOD(set_Revision);
    ZELKOR_METHOD(SetAll);
    ZELKOR_METHOD(AllEqual);
    ZELKOR_METHOD(IsValid);
    ZELKOR_METHOD(IsEqual);
    ZELKOR_METHOD(IsGreaterThan);
    ZELKOR_METHOD(IsLessThan);
    ZELKOR_METHOD(IsGreaterOrEqual);
    ZELKOR_METHOD(IsLessOrEqual);
}

ZELKOR_REGISTER_CLASS(Dravik::VersionRange, "Dravik", "VersionRange", "Game")
{
    using Dravik::VersionNumber;
    b.Sealed();
    ZELKOR_FIELD(minimum, Public);
    ZELKOR_FIELD(maximum, Public);
    b.Constructor<System::String*>();
    b.Constructor<VersionNumber*, VersionNumber*>();
    ZELKOR_METHOD(Parse);
    ZELKOR_METHOD(IsValid);
    ZELKOR_METHOD(Contains);
}

namespace Dravik
{

namespace
{

// Shared by the allocation, the piece limit in Parse, the index guards and the loops, which must
// all agree on it.
constexpr int32_t kComponentCount = 4;
// What follows it in a version text is no part of the version ("9.3 (13F69)").
constexpr char16_t kCutOffMarker = u'(';

System::String* Separator()
{
    return ZSTR(".");
}

} // namespace

System::String* VersionNumber::LogTag()
{
    return ZSTR("DeviceInfo");
}

void VersionNumber::Ctor()
{
    Object::Ctor();
    components = System::Array<int32_t>::New(kComponentCount);
}

void VersionNumber::Ctor(System::String* text)
{
    // Parse writes into the components array, so the array has to exist first.
    Ctor();
    Parse(text);
}

VersionNumber* VersionNumber::CreateLenient(System::String* text)
{
    VersionNumber* version = zelkor::New<VersionNumber>();
    version->ParseLenient(text);
    return version;
}

void VersionNumber::Parse(System::String* text)
{
    // Clearing first means that a reused object keeps nothing of its former version on the early
    // returns below.
    SetAll(0);
    if (!text)
        return;
    if (text->Length() == 0)
    {
        SetAll(-1);
        return;
    }
    try
    {
        System::String* cut = text;
        const int32_t marker = cut->IndexOf(kCutOffMarker);
        if (marker >= 0)
            cut = cut->Substring(0, marker);
        // Empty pieces are dropped, so "1..2" reads as 1.2.0.0. For "9.3 (13F69)" the cut leaves
        // "9.3 ", and Int32::Parse accepts the trailing space of the last piece, giving 9.3.0.0.
        System::Array<System::String*>* pieces = cut->Split(u'.', System::StringSplitOptions::RemoveEmptyEntries);
        if (pieces->Length() == 0 || pieces->Length() > kComponentCount)
            return;
        for (int32_t i = 0; i < pieces->Length(); ++i)
            (*components)[i] = System::Int32::Parse((*pieces)[i]);
    }
    catch (const zelkor::Thrown<System::Exception>& failure)
    {
        // Earlier pieces may already be stored when a later one fails, as in "1.2.x", so all four
        // are overwritten to leave no half-read version.
        SetAll(-1);
        DravikLog::LogError(LogTag(), ZSTR("Cannot read the version \"{0}\": {1}"), text, failure.Exception());
    }
}

// Works in two stages. Each piece before a dot must be a whole number; only the rest after the
// last dot may mix digits with other characters. "7.3.2b4" stores 7 and 3, then splits "2b4" into
// 2 and 4. A failure leaves the components read so far in place, unlike Parse.
void VersionNumber::ParseLenient(System::String* text)
{
    SetAll(0);
    zelkor::NotNull(text);
    int32_t index = 0;
    // The text shrinks with every pass, so the search always starts at the front. There is no
    // limit on index here: a fifth number raises when it is stored.
    for (int32_t at = text->IndexOf(Separator()); at >= 0; at = text->IndexOf(Separator()))
    {
        const int32_t value = System::Int32::Parse(text->Substring(0, at));
        (*components)[index] = value;
        text = text->Substring(at + 1);
        ++index;
    }
    for (;;)
    {
        int32_t run = 0;
        while (run < text->Length() && System::Char::IsDigit((*text)[run]))
            ++run;
        const int32_t value = System::Int32::Parse(text->Substring(0, run));
        (*components)[index] = value;
        text = text->Substring(run);
        if (text->Length() == 0)
            return;
        ++index;
        // Skips to the next digit, however many characters lie between. If none follows, as in
        // "7.3.2b", the next pass parses an empty run and raises a format failure.
        int32_t digit = 0;
        while (digit < text->Length() && !System::Char::IsDigit((*text)[digit]))
            ++digit;
        text = text->Substring(digit);
    }
}

int32_t VersionNumber::GetComponent(int32_t index)
{
    if (index >= kComponentCount)
        return -1;
    return (*components)[index];
}

void VersionNumber::SetComponent(int32_t index, int32_t value)
{
    if (index >= kComponentCount)
        return;
    (*components)[index] = value;
}

void VersionNumber::SetAll(int32_t value)
{
    for (int32_t& component : *components)
        component = value;
}

bool VersionNumber::AllEqual(int32_t value)
{
    for (int32_t component : *components)
        if (component != value)
            return false;
    return true;
}

bool VersionNumber::IsValid()
{
    if (AllEqual(0))
        return false;
    for (int32_t component : *components)
        if (component < 0)
            return false;
    return true;
}

int32_t VersionNumber::CompareValid(VersionNumber* other)
{
    for (int32_t i = 0; i < kComponentCount; ++i)
    {
        const int32_t mine = (*components)[i];
        const int32_t theirs = (*other->components)[i];
        if (mine != theirs)
            return mine > theirs ? 1 : -1;
    }
    return 0;
}

// With an invalid side this, IsGreaterThan and IsLessThan are all true at once, so none of them
// can be replaced by the negation of another.
bool VersionNumber::IsEqual(VersionNumber* other)
{
    if (!IsValid() || !zelkor::NotNull(other)->IsValid())
        return true;
    return CompareValid(other) == 0;
}

bool VersionNumber::IsGreaterThan(VersionNumber* other)
{
    if (!IsValid() || !zelkor::NotNull(other)->IsValid())
        return true;
    return CompareValid(other) > 0;
}

bool VersionNumber::IsLessThan(VersionNumber* other)
{
    if (!IsValid() || !zelkor::NotNull(other)->IsValid())
        return true;
    return CompareValid(other) < 0;
}

System::String* VersionNumber::ToString()
{
    System::String* text = System::String::Empty();
    for (int32_t i = 0; i < kComponentCount; ++i)
    {
        const int32_t component = (*components)[i];
        if (component < 0)
            continue;
        if (i > 0)
            text = System::String::Concat(text, Separator());
        text = System::String::Concat(text, component);
    }
    return text;
}

// Both bounds start at all 0, hence invalid, so a fresh range contains every valid version.
void VersionRange::Ctor()
{
    Object::Ctor();
    minimum = zelkor::New<VersionNumber>();
    maximum = zelkor::New<VersionNumber>();
}

void VersionRange::Ctor(System::String* text)
{
    Ctor();
    Parse(text);
}

// Stores the given pointers without copying, so a later Parse on this range rewrites the caller's
// own VersionNumber objects.
void VersionRange::Ctor(VersionNumber* minimumBound, VersionNumber* maximumBound)
{
    Object::Ctor();
    minimum = minimumBound;
    maximum = maximumBound;
}

// The result tells whether the text had the right form, not whether the bounds are usable: "x:2.0"
// returns true with the minimum at all -1. On false, both bounds keep their former values.
bool VersionRange::Parse(System::String* text)
{
    if (!text)
        return false;
    if (text->Length() == 0)
    {
        zelkor::NotNull(minimum)->SetAll(-1);
        zelkor::NotNull(maximum)->SetAll(-1);
        return true;
    }
    // Empty pieces are kept here, so "1.2:" still has two halves; the empty one becomes all -1 and
    // leaves the range open at the top.
    System::Array<System::String*>* pieces = text->Split(u':');
    if (pieces->Length() != 2)
        return false;
    zelkor::NotNull(minimum)->Parse((*pieces)[0]);
    zelkor::NotNull(maximum)->Parse((*pieces)[1]);
    return true;
}

// One valid bound is enough, because a range may be open on one side.
bool VersionRange::IsValid()
{
    return zelkor::NotNull(minimum)->IsValid() || zelkor::NotNull(maximum)->IsValid();
}

bool VersionRange::Contains(VersionNumber* version)
{
    // An invalid version has to be turned away first, since the comparisons below would answer
    // true for it.
    if (!zelkor::NotNull(version)->IsValid())
        return false;
    bool result = true;
    if (zelkor::NotNull(minimum)->IsValid())
        result = minimum->IsEqual(version) || minimum->IsLessThan(version);
    if (zelkor::NotNull(maximum)->IsValid())
        result = result && (maximum->IsEqual(version) || maximum->IsGreaterThan(version));
    return result;
}

// Parse can read this form back: a bound of all -1 prints as nothing beside the colon, and an
// empty half is read as all -1 again.
System::String* VersionRange::ToString()
{
    return System::String::Format(ZSTR("{0}:{1}"), zelkor::NotNull(minimum)->ToString(),
                                  zelkor::NotNull(maximum)->ToString());
}

} // namespace Dravik
