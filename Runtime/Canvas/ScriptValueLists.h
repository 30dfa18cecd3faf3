#pragma once
// A script List`1 of a value type seen from native code: its items array,
// size and version, found by name on the list's own class. Natives read
// the used part of the items array and refill it: an array long enough is
// reused (its tail left as it was), a short one is replaced by one of the
// list's element class; the size is set and the version bumped.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

struct ZelkorField;

class ScriptValueList
{
public:
    // Raises ArgumentException with nullMessage for a null list, and when
    // the object is not a List`1 of elements of elementSize bytes (what the
    // native would otherwise write past).
    ScriptValueList(ScriptingObjectPtr list, int32_t elementSize, const char* nullMessage);

    // The items in use; count is the size, never more than the array holds.
    const void* Data(int32_t& count) const;
    int32_t Count() const;
    // Room for n elements; then Commit(n) sets the size and bumps the version.
    void* Reserve(int32_t n);
    void Commit(int32_t n);
    // Reserve, copy n elements, Commit.
    void Assign(const void* elements, int32_t n);

private:
    ZelkorArray* Items() const;

    ScriptingObjectPtr m_List;
    ZelkorClass* m_ElementClass = nullptr;
    ZelkorField* m_Items = nullptr;
    ZelkorField* m_Size = nullptr;
    ZelkorField* m_Version = nullptr;
    int32_t m_ElementSize;
};
