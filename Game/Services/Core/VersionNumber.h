#pragma once
// VersionNumber: four components (major, minor, build, revision) compared in
// turn. An invalid version (all zero, or any negative) compares true either
// way, so an unset bound excludes nothing. VersionRange: two such bounds, both
// inclusive, read from "minimum:maximum".
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class VersionNumber final : public System::Object
{
    ZELKOR_CLASS(VersionNumber, System::Object)

    void Ctor();
    void Ctor(System::String* text);
    static VersionNumber* CreateLenient(System::String* text);

    // Never raises: a null text gives 0.0.0.0, an empty one all -1, a piece
    // that is no 32-bit integer all -1 and an error line; more than four
    // pieces leave all 0.
    void Parse(System::String* text);
    // For engine version texts ("7.3.2b4" is 7.3.2.4). Raises the runtime's
    // format, index and null-reference failures to the caller.
    void ParseLenient(System::String* text);

    // Index past 3: -1 / ignored; a negative index raises IndexOutOfRangeException.
    int32_t GetComponent(int32_t index);
    void SetComponent(int32_t index, int32_t value);
    int32_t get_Major() { return GetComponent(0); }
    int32_t get_Minor() { return GetComponent(1); }
    int32_t get_Build() { return GetComponent(2); }
    int32_t get_Revision() { return GetComponent(3); }
    void set_Major(int32_t value) { SetComponent(0, value); }
    void set_Minor(int32_t value) { SetComponent(1, value); }
    void set_Build(int32_t value) { SetComponent(2, value); }
    void set_Revision(int32_t value) { SetComponent(3, value); }
    void SetAll(int32_t value);
    bool AllEqual(int32_t value);

    bool IsValid();
    // True when either side is invalid; a null other raises only when this
    // one is valid.
    bool IsEqual(VersionNumber* other);
    bool IsGreaterThan(VersionNumber* other);
    bool IsLessThan(VersionNumber* other);
    bool IsGreaterOrEqual(VersionNumber* other) { return IsEqual(other) || IsGreaterThan(other); }
    bool IsLessOrEqual(VersionNumber* other) { return IsEqual(other) || IsLessThan(other); }

    System::String* ToString() override;

    // The device information class logs version failures under its tag.
    static System::String* LogTag();

    System::Array<int32_t>* components;

private:
    // -1, 0 or 1 over the four components, both sides valid.
    int32_t CompareValid(VersionNumber* other);
};

class VersionRange final : public System::Object
{
    ZELKOR_CLASS(VersionRange, System::Object)

    void Ctor();
    void Ctor(System::String* text);
    void Ctor(VersionNumber* minimum, VersionNumber* maximum);

    bool Parse(System::String* text);
    bool IsValid();
    bool Contains(VersionNumber* version);
    System::String* ToString() override;

    VersionNumber* minimum;
    VersionNumber* maximum;
};

} // namespace Dravik
