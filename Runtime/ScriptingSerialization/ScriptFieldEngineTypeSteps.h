#pragma once
// Script classes that are handles on an engine value (a curve, a gradient,
// a rect offset): the value is copied out of the handle into a temporary,
// carried with the engine type's own transfer and copied back (included by
// the list builder only).
#include "Runtime/ObjectModel/Maths/AnimationCurveTransfer.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/ScriptingSerialization/ScriptFieldSteps.h"

namespace scriptsteps
{
// Four int32 in the order of their stored form.
struct RectOffsetValue
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

template <class V>
inline V DefaultEngineValue()
{
    V value;
    if constexpr (std::is_same_v<V, AnimationCurve>)
        value.m_PreInfinity = value.m_PostInfinity = 2;
    return value;
}

// The fewest stored bytes of one value: what a stored count is checked with.
template <class V>
constexpr uint64_t kEngineValueMinimum = std::is_same_v<V, AnimationCurve> ? 12 : std::is_same_v<V, Gradient> ? 64 : 16;

template <class V>
inline V* EngineValueOf(ScriptingObjectPtr handle, int32_t offset)
{
    if (handle == nullptr)
        return nullptr;
    void* value;
    std::memcpy(&value, reinterpret_cast<char*>(handle) + offset, sizeof(value));
    return static_cast<V*>(value);
}

template <class V>
inline V CopyOut(ScriptingObjectPtr handle, int32_t offset)
{
    V* value = EngineValueOf<V>(handle, offset);
    return value != nullptr ? *value : DefaultEngineValue<V>();
}

template <class V>
inline void CopyIn(ScriptingObjectPtr handle, int32_t offset, const V& value)
{
    if (V* target = EngineValueOf<V>(handle, offset))
        *target = value;
}

template <class T, class V>
void EngineValueStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    char* address = FieldAddress(command, context);
    ScriptingObjectPtr handle = address != nullptr ? LoadObjectField(address) : nullptr;
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        // A null field writes a new default object's value and stays null.
        if (handle == nullptr)
            handle = NewScriptObjectWithConstructor(command.fieldClass);
        V value = CopyOut<V>(handle, command.handleOffset);
        SerializeTraits<V>::Transfer(value, transfer);
    }
    else if constexpr (std::is_same_v<T, TypeTreeTransfer>)
    {
        V value = DefaultEngineValue<V>();
        transfer.Transfer(value, command.fieldName, command.metaFlags);
    }
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        V value = CopyOut<V>(handle, command.handleOffset);
        transfer.Transfer(value, command.fieldName);
        if (address == nullptr || !transfer.DidReadLastField())
            return;
        CopyIn(GetOrCreateFieldObject(address, command.fieldClass, true), command.handleOffset, value);
    }
    else
    {
        V value = DefaultEngineValue<V>();
        SerializeTraits<V>::Transfer(value, transfer);
        if (address != nullptr)
            CopyIn(GetOrCreateFieldObject(address, command.fieldClass, true), command.handleOffset, value);
    }
}

// The handle in element index of the view's array, created and stored when
// null.
inline ScriptingObjectPtr ElementHandle(const SerializationCommand& command, ScriptArrayView& view, int64_t index)
{
    ScriptingObjectPtr handle = ScriptArrayGetRef(view.array, index);
    if (handle == nullptr)
    {
        handle = NewScriptObjectWithConstructor(command.valueClass);
        ScriptingArraySetRef(view.array, intptr_t(index), handle);
    }
    return handle;
}

template <class T, class V>
void EngineValueArrayStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    ScriptArrayView& view = context.view;
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        const uint32_t count = view.count > 0 ? uint32_t(view.count) : 0;
        transfer.Write(&count, 4);
        // A null element is written as a default value and stays null.
        for (uint32_t i = 0; i < count; ++i)
        {
            V value = CopyOut<V>(ScriptArrayGetRef(view.array, i), command.handleOffset);
            SerializeTraits<V>::Transfer(value, transfer);
        }
    }
    else if constexpr (std::is_same_v<T, TypeTreeTransfer>)
    {
        EmitVectorNode(transfer, command, context, "vector", [&] {
            V value = DefaultEngineValue<V>();
            transfer.Transfer(value, "data");
        });
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        const StoredVector vector = OpenStoredVector(transfer, command.fieldName, "vector");
        if (!vector.found)
            return;
        uint32_t count = vector.count;
        if (count != 0)
        {
            // Checked from the array's "size" on: every value stores bytes.
            BlockCachedReader& reader = transfer.GetCachedReader();
            reader.SetPosition(transfer.GetCurrentPosition());
            if (!reader.CanRead(uint64_t(count) * kEngineValueMinimum<V>))
                count = 0;
        }
        ResizeArrayView(view, command.valueClass, count);
        for (uint32_t i = 0; view.array != nullptr && i < count; ++i)
        {
            ScriptingObjectPtr handle = ElementHandle(command, view, i);
            V value = CopyOut<V>(handle, command.handleOffset);
            transfer.Transfer(value, "data");
            CopyIn(handle, command.handleOffset, value);
            if (transfer.DidReadFail())
                break;
        }
        CloseStoredVector(transfer, vector);
    }
    else if constexpr (kIsStreamRead<T>)
    {
        uint32_t count = 0;
        transfer.TransferBasicData(count);
        if (!transfer.GetCachedReader().CanRead(uint64_t(count) * kEngineValueMinimum<V>))
            count = 0;
        ResizeArrayView(view, command.valueClass, count);
        for (uint32_t i = 0; view.array != nullptr && i < count; ++i)
        {
            V value = DefaultEngineValue<V>();
            SerializeTraits<V>::Transfer(value, transfer);
            CopyIn(ElementHandle(command, view, i), command.handleOffset, value);
            if (transfer.DidReadFail())
                break;
        }
    }
}
} // namespace scriptsteps
