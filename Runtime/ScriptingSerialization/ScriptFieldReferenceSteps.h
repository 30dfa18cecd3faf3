#pragma once
// Steps of object references, nested serializable classes, the callbacks and
// the array wrapper, per transfer kind (included by the list builder only).
#include "Runtime/ScriptingSerialization/ScriptFieldSteps.h"

#include <vector>

namespace scriptsteps
{
// ---- Remapping ----------------------------------------------------------------

inline void RemapInstanceID(PPtrRemapTransfer& transfer, int& instanceID)
{
    GenerateIDFunctor* functor = transfer.GetGenerateIDFunctor();
    if (functor == nullptr)
        return;
    const int translated = functor->TranslateID(instanceID, transfer.GetCurrentMetaFlags());
    if (transfer.IsWritingBack())
        instanceID = translated;
}

struct ScopedMetaFlags
{
    ScopedMetaFlags(PPtrRemapTransfer& transfer, uint32_t flags) : transfer(transfer), pushed(flags != 0)
    {
        if (pushed)
            transfer.PushMetaFlag(flags);
    }
    ~ScopedMetaFlags()
    {
        if (pushed)
            transfer.PopMetaFlag();
    }
    ScopedMetaFlags(const ScopedMetaFlags&) = delete;
    ScopedMetaFlags& operator=(const ScopedMetaFlags&) = delete;
    PPtrRemapTransfer& transfer;
    bool pushed;
};

// ---- Object references -----------------------------------------------------------

template <class T> void ReferenceStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    char* address = FieldAddress(command, context);
    if constexpr (std::is_same_v<T, TypeTreeTransfer>)
    {
        transfer.BeginTransfer(command.fieldName, command.typeName, address, command.metaFlags);
        transfer.BeginTransfer("m_FileID", "int", nullptr, 0);
        transfer.SetByteSize(4);
        transfer.EndTransfer();
        transfer.BeginTransfer("m_PathID", "SInt64", nullptr, 0);
        transfer.SetByteSize(8);
        transfer.EndTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        int instanceID = address != nullptr ? ScriptingObjectGetInstanceID(LoadObjectField(address)) : 0;
        transfer.TransferObjectReference(instanceID);
    }
    else if constexpr (kIsStreamRead<T>)
    {
        int instanceID = 0;
        transfer.TransferObjectReference(instanceID);
        if (address != nullptr)
            StoreObjectField(address, ScriptObjectForInstanceID(instanceID, command.fieldClass, transfer.GetFlags()));
    }
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        if (transfer.BeginTransfer(command.fieldName, "PPtr<$>", nullptr, true) == TypeCheckedReadTransfer::kAbsent)
            return;
        int instanceID = 0;
        transfer.TransferObjectReference(instanceID);
        transfer.EndTransfer();
        if (address != nullptr && transfer.DidReadLastField())
            StoreObjectField(address, ScriptObjectForInstanceID(instanceID, command.fieldClass, transfer.GetFlags()));
    }
    else
    {
        if (address == nullptr)
            return;
        int instanceID = ScriptingObjectGetInstanceID(LoadObjectField(address));
        {
            ScopedMetaFlags flags(transfer, command.metaFlags);
            RemapInstanceID(transfer, instanceID);
        }
        // Always stored: a reference to a destroyed object becomes null.
        StoreObjectField(address, ScriptObjectForInstanceID(instanceID, command.fieldClass, transfer.GetFlags()));
    }
}

template <class T> void ReferenceArrayStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    ScriptArrayView& view = context.view;
    if constexpr (std::is_same_v<T, TypeTreeTransfer>)
    {
        EmitVectorNode(transfer, command, context, "vector",
                       [&]
                       {
                           transfer.BeginTransfer("data", command.elementTypeName, nullptr, 0);
                           transfer.BeginTransfer("m_FileID", "int", nullptr, 0);
                           transfer.SetByteSize(4);
                           transfer.EndTransfer();
                           transfer.BeginTransfer("m_PathID", "SInt64", nullptr, 0);
                           transfer.SetByteSize(8);
                           transfer.EndTransfer();
                           transfer.EndTransfer();
                       });
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        const uint32_t count = view.count > 0 ? uint32_t(view.count) : 0;
        transfer.Write(&count, 4);
        for (uint32_t i = 0; i < count; ++i)
        {
            int instanceID = ScriptingObjectGetInstanceID(ScriptArrayGetRef(view.array, i));
            transfer.TransferObjectReference(instanceID);
        }
    }
    else if constexpr (kIsStreamRead<T>)
    {
        uint32_t count = 0;
        transfer.TransferBasicData(count);
        // A stored reference takes 12 bytes.
        if (!transfer.GetCachedReader().CanRead(uint64_t(count) * 12))
            count = 0;
        dynamic_array<int> ids(kMemTempAlloc);
        ids.resize_uninitialized(count);
        for (uint32_t i = 0; i < count; ++i)
            transfer.TransferObjectReference(ids[i]);
        ResizeArrayView(view, command.valueClass, count);
        for (uint32_t i = 0; view.array != nullptr && i < count; ++i)
            ScriptingArraySetRef(view.array, i,
                                 ScriptObjectForInstanceID(ids[i], command.valueClass, transfer.GetFlags()));
    }
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        const StoredVector vector = OpenStoredVector(transfer, command.fieldName, "vector");
        if (!vector.found)
            return;
        dynamic_array<int> ids(kMemTempAlloc);
        uint32_t count = vector.count;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (transfer.BeginTransfer("data", "PPtr<$>", nullptr, true) == TypeCheckedReadTransfer::kAbsent)
            {
                if (i == 0)
                    FailMissingStoredElements(transfer, count);
                else
                    FailCorruptRead(transfer);
                count = 0;
                break;
            }
            if (i == 0)
            {
                count = CheckStoredCount(transfer, count, 12);
                ids.resize_initialized(count, 0);
                if (count == 0)
                {
                    transfer.EndTransfer();
                    break;
                }
            }
            transfer.TransferObjectReference(ids[i]);
            transfer.EndTransfer();
            if (transfer.DidReadFail())
                break;
        }
        CloseStoredVector(transfer, vector);
        if (!transfer.DidReadLastField())
            return;
        ids.resize_initialized(count, 0);
        ResizeArrayView(view, command.valueClass, count);
        for (uint32_t i = 0; view.array != nullptr && i < count; ++i)
            ScriptingArraySetRef(view.array, i,
                                 ScriptObjectForInstanceID(ids[i], command.valueClass, transfer.GetFlags()));
    }
    else
    {
        const int64_t count = view.count > 0 ? view.count : 0;
        std::vector<int> ids(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i)
            ids[size_t(i)] = ScriptingObjectGetInstanceID(ScriptArrayGetRef(view.array, i));
        {
            ScopedMetaFlags flags(transfer, command.metaFlags);
            for (int& id : ids)
                RemapInstanceID(transfer, id);
        }
        for (int64_t i = 0; i < count; ++i)
            ScriptingArraySetRef(view.array, i,
                                 ScriptObjectForInstanceID(ids[size_t(i)], command.valueClass, transfer.GetFlags()));
    }
}

// ---- Nested serializable classes ----------------------------------------------------

inline void RunNested(const SerializationCommand* first, int32_t count, void* transfer,
                      const ScriptFieldValueLocation& location)
{
    RunSerializationCommands(first, first + count, transfer, location);
}

template <class T> void NestedClassStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    const SerializationCommand* nested = context.current;
    context.current += command.nestedCount;
    const ScriptFieldValueLocation location = GetNestedValueLocation(context.location, command);
    if constexpr (std::is_same_v<T, TypeTreeTransfer>)
    {
        transfer.BeginTransfer(command.fieldName, command.typeName,
                               context.location.pointer != nullptr ? context.location.FieldAddress(command.fieldOffset)
                                                                   : nullptr,
                               command.metaFlags);
        RunNested(nested, command.nestedCount, &transfer, location);
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        if (transfer.BeginTransfer(command.fieldName, command.typeName, nullptr, true) ==
            TypeCheckedReadTransfer::kAbsent)
            return;
        RunNested(nested, command.nestedCount, &transfer, location);
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<T, PPtrRemapTransfer>)
    {
        ScopedMetaFlags flags(transfer, command.metaFlags);
        RunNested(nested, command.nestedCount, &transfer, location);
    }
    else
    {
        RunNested(nested, command.nestedCount, &transfer, location);
    }
}

// The location of element index of an array of nested values; null class
// elements are created and stored.
inline ScriptFieldValueLocation NestedElementLocation(const SerializationCommand& command, ScriptingArrayPtr array,
                                                      int64_t index)
{
    if (command.valueTypeCode == ZELKOR_TYPE_VALUETYPE)
        return ScriptFieldValueLocation{
            false, static_cast<char*>(ScriptingArrayElementAddress(array, intptr_t(index), command.elementSize)),
            command.valueClass};
    ScriptingObjectPtr element = ScriptArrayGetRef(array, index);
    if (element == nullptr)
    {
        element = NewScriptObjectWithConstructor(command.valueClass);
        ScriptingArraySetRef(array, intptr_t(index), element);
    }
    return ScriptFieldValueLocation{true, reinterpret_cast<char*>(element), command.valueClass};
}

// The smallest number of bytes an element's commands store (0: none).
int64_t MinimumStoredBytes(const SerializationCommand* first, int32_t count);

template <class T> void NestedArrayStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    const SerializationCommand* nested = context.current;
    context.current += command.nestedCount;
    ScriptArrayView& view = context.view;
    if constexpr (std::is_same_v<T, TypeTreeTransfer>)
    {
        EmitVectorNode(transfer, command, context, command.elementTypeName,
                       [&]
                       {
                           transfer.BeginTransfer("data", "Generic Zelkor", nullptr, 0);
                           RunNested(nested, command.nestedCount, &transfer,
                                     ScriptFieldValueLocation{command.valueTypeCode != ZELKOR_TYPE_VALUETYPE, nullptr,
                                                              command.valueClass});
                           transfer.EndTransfer();
                       });
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        const uint32_t count = view.count > 0 ? uint32_t(view.count) : 0;
        transfer.Write(&count, 4);
        for (uint32_t i = 0; i < count; ++i)
            RunNested(nested, command.nestedCount, &transfer, NestedElementLocation(command, view.array, i));
    }
    else if constexpr (kIsStreamRead<T>)
    {
        uint32_t count = 0;
        transfer.TransferBasicData(count);
        const int64_t minimum = MinimumStoredBytes(nested, command.nestedCount);
        if (minimum == 0 ? count > kMaxEmptyElements
                         : !transfer.GetCachedReader().CanRead(uint64_t(count) * uint64_t(minimum)))
        {
            if (minimum == 0)
                transfer.GetCachedReader().CanRead(uint64_t(-1));
            count = 0;
        }
        ResizeArrayView(view, command.valueClass, count);
        for (uint32_t i = 0; view.array != nullptr && i < count; ++i)
        {
            RunNested(nested, command.nestedCount, &transfer, NestedElementLocation(command, view.array, i));
            if (transfer.DidReadFail())
                break;
        }
    }
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        const StoredVector vector = OpenStoredVector(transfer, command.fieldName, command.elementTypeName);
        if (!vector.found)
            return;
        uint32_t count = vector.count;
        for (uint32_t i = 0; i < count; ++i)
        {
            const int found = transfer.BeginTransfer("data", command.elementTypeName, nullptr, true);
            if (found == TypeCheckedReadTransfer::kAbsent)
            {
                if (i == 0)
                {
                    FailMissingStoredElements(transfer, count);
                    ResizeArrayView(view, command.valueClass, 0);
                }
                else
                    FailCorruptRead(transfer);
                break;
            }
            if (i == 0)
            {
                count = CheckStoredCount(transfer, count,
                                         uint64_t(std::max<int64_t>(StoredElementMinimum(transfer, 1), 0)));
                ResizeArrayView(view, command.valueClass, count);
                if (view.array == nullptr || count == 0)
                {
                    transfer.EndTransfer();
                    break;
                }
            }
            RunNested(nested, command.nestedCount, &transfer, NestedElementLocation(command, view.array, i));
            transfer.EndTransfer();
            if (transfer.DidReadFail())
                break;
        }
        if (vector.count == 0)
            ResizeArrayView(view, command.valueClass, 0);
        CloseStoredVector(transfer, vector);
    }
    else
    {
        ScopedMetaFlags flags(transfer, command.metaFlags);
        for (int64_t i = 0; i < view.count; ++i)
            RunNested(nested, command.nestedCount, &transfer, NestedElementLocation(command, view.array, i));
    }
}

// ---- Callbacks and the array wrapper -----------------------------------------------------

template <class T> void CallbackStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    bool run = false;
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
        run = command.isBefore != 0;
    else if constexpr (kIsStreamRead<T> || std::is_same_v<T, TypeCheckedReadTransfer>)
        run = command.isAfter != 0;
    else if constexpr (std::is_same_v<T, PPtrRemapTransfer>)
        run = command.isBefore != 0 || context.Transfer<T>().IsWritingBack();
    if (run)
        InvokeSerializationCallback(command.method, context.location);
}

template <class T> void ArrayFieldStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    ScriptingObjectPtr list = nullptr;
    ScriptArrayView view = GetArray(command, context.location, list);
    constexpr bool kWrites = std::is_same_v<T, StreamWriteTransfer> || std::is_same_v<T, PPtrRemapTransfer>;
    if (kWrites && view.count < 0)
        view = ScriptArrayView{ScriptingArrayNew(command.valueClass, 0), 0};
    context.view = view;
    command.elementStep(command, context);
    if constexpr (std::is_same_v<T, PPtrRemapTransfer>)
    {
        if (context.Transfer<T>().IsWritingBack() && context.view.count != -1)
            SetArray(command, context.location, list, context.view);
    }
    else if constexpr (kIsStreamRead<T> || std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        if (context.view.count != -1)
            SetArray(command, context.location, list, context.view);
    }
}
} // namespace scriptsteps
