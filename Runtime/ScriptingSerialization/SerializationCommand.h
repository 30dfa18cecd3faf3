#pragma once
// The flat command lists a script class is turned into, one per transfer
// kind: one fixed-size record per serialized field (plus the callback
// commands), run front to back against an instance.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

struct SerializationCommand;
struct SerializationCommandContext;

// Transfer kind codes: with the references-only flag they key a list.
enum ScriptTransferKind : uint8_t
{
    kScriptKindStreamRead = 1,
    kScriptKindSwappedStreamRead = 2,
    kScriptKindStreamWrite = 3,
    kScriptKindTypeCheckedRead = 5,
    kScriptKindTypeTree = 6,
    kScriptKindPPtrRemap = 7,
};

// Meta flags the field rule and the selectors give a field.
constexpr uint32_t kScriptFieldMetaFlag = 0x800;
constexpr uint32_t kScriptBoolMetaFlag = 0x100;
constexpr uint32_t kScriptCharMetaFlag = 0x2000000;

using SerializationStep = void (*)(const SerializationCommand& command, SerializationCommandContext& context);

struct SerializationCommand
{
    SerializationStep step;
    ScriptingFieldPtr field;
    const char* fieldName;
    const char* typeName;
    ScriptingClassPtr fieldClass;
    int32_t typeCode;
    // From the start of an object of the declaring class, header included.
    int32_t fieldOffset;
    uint32_t metaFlags;
    // What the step converts: the field class, or for arrays and lists the
    // element class.
    ScriptingClassPtr valueClass;
    int32_t valueTypeCode;
    const char* elementTypeName;
    SerializationStep elementStep;
    // Commands that follow and belong to a nested class (or array element).
    int32_t nestedCount;
    ScriptingMethodPtr method;
    uint8_t isBefore;
    uint8_t isAfter;
    // Arrays and lists: a list field, the offsets of the list's item array
    // and size, and the bytes one element takes in a script array.
    uint8_t isList;
    int32_t listItemsOffset;
    int32_t listSizeOffset;
    int32_t elementSize;
    // The fewest bytes this command stores in a stream (with what belongs
    // to it): what a count read from data is checked against.
    int32_t storedMinimum;
    // Engine-value handles: the offset of the handle's pointer to its
    // engine value.
    int32_t handleOffset;
    // Stream read and write: a value whose stored bytes are its memory (no
    // string, no reordering), their count and whether the stream aligns
    // after them.
    int32_t plainSize;
    uint8_t plainAlignAfter;
    // Consecutive plain values of one class go through the stream as one
    // run: one bounds check, a copy per stretch of values of two or more
    // bytes that lie back to back in both the stream and the object, and
    // the one-byte values (bools made 0 or 1) one by one. On the run's first
    // command: the commands in it (itself included), its copies and bytes,
    // the stored bytes to the end of its last value and with the alignment
    // after it, whether any value in it is followed by alignment, and the
    // command's own step, taken with the others' when the run cannot go in
    // one piece.
    int32_t runCount;
    int32_t runCopies;
    int32_t runBytes;
    int32_t runReadSize;
    int32_t runStoredSize;
    uint8_t runAligns;
    SerializationStep fieldStep;
    // The run's k-th copy and k-th byte are kept on its k-th command, so a
    // run walks its records in order with no look-up from one to the next.
    // Stream places count from the run's start, object places as field
    // offsets do.
    int32_t copyStreamOffset;
    int32_t copyFieldOffset;
    int32_t copySize;
    int32_t byteStreamOffset;
    int32_t byteFieldOffset;
    uint8_t byteIsBool;
};

struct SerializationCommandQueue
{
    dynamic_array<SerializationCommand> commands{kMemDynamicArray};
    // Set once the depth limit was hit while the list was built.
    bool depthError = false;
};

// Where a step finds its fields.
struct ScriptFieldValueLocation
{
    // Set: pointer is a script object. Clear: pointer is a value type's data
    // stored inline (a struct field or a struct array element).
    bool isObject = true;
    char* pointer = nullptr;
    ScriptingClassPtr klass = nullptr;

    char* FieldAddress(int32_t fieldOffset) const
    {
        return isObject ? pointer + fieldOffset : pointer + fieldOffset - ZELKOR_OBJECT_HEADER_SIZE;
    }
};

// An array field's array as an element command sees it; count -1 is no
// array. For a list, the item array and the list's size.
struct ScriptArrayView
{
    ScriptingArrayPtr array = nullptr;
    int64_t count = -1;
};

struct SerializationCommandContext
{
    ScriptFieldValueLocation location;
    const SerializationCommand* begin;
    const SerializationCommand* current;
    const SerializationCommand* end;
    void* transfer;
    // Array steps only.
    ScriptArrayView view;

    template <class T> T& Transfer() const { return *static_cast<T*>(transfer); }
};

// Runs [begin, end) on a location; a step may move the cursor past the
// commands it consumes.
void RunSerializationCommands(const SerializationCommand* begin, const SerializationCommand* end, void* transfer,
                              const ScriptFieldValueLocation& location);

// The lists of one script class, all built before publication.
struct alignas(16) SerializationCommandCache
{
    struct Entry
    {
        uint8_t kind = 0;
        uint8_t referencesOnly = 0;
        SerializationCommandQueue queue;
    };
    int32_t count = 0;
    Entry entries[7];
};
