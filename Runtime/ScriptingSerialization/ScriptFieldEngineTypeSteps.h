/*
 * Moves engine values held behind script objects to and from serialized data. EngineValueStep
 * handles one field and EngineValueArrayStep the array view in the context; each is instantiated
 * per transfer type and value type, and if constexpr keeps the branch for that transfer. Reads and
 * remaps fill a temporary, copy it into the handle and then run the style callback, so the
 * callback sees the new values. They also create missing handles, while writes leave nulls in
 * place. The Transfer methods of the value records fix the stored order of their members.
 */
#pragma once
// Script classes that are handles on an engine value (a curve, a gradient,
// a rect offset): the value is copied out of the handle into a temporary,
// carried with the engine type's own transfer and copied back (included by
// the list builder only).
#include "Runtime/ObjectModel/Maths/AnimationCurveTransfer.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/ScriptingSerialization/ScriptFieldSteps.h"

#include <vector>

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
    // The order of these calls is the stored layout: four int32, 16 bytes in all, which is the
    // fallback figure in kEngineValueMinimum.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

// A reference inside a style: an instance ID in memory, (file ID, path ID)
// in data.
template <const char* kTypeName> struct StyleReference
{
    int instanceID = 0;
    static const char* GetTypeString() { return kTypeName; }
    // The records that contain such a reference, the style state and the style, declare the same
    // flag; the colour, offset and rect offset records do not.
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference(instanceID);
    }
};
// Named inline arrays are needed here because a string literal cannot be a template argument.
// Being inline, they have one address across the program, so StyleReference is the same type
// everywhere.
inline constexpr char kTextureReference[] = "PPtr<Texture2D>";
inline constexpr char kFontReference[] = "PPtr<Font>";

struct StyleColor
{
    // Alpha starts at 1, so a default text colour is opaque black.
    float r = 0, g = 0, b = 0, a = 1;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

struct StyleOffset
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct GUIStyleStateValue
{
    StyleReference<kTextureReference> background;
    StyleColor textColor;
    static const char* GetTypeString() { return "GUIStyleState"; }
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(background, "m_Background");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

// The stored layout of an immediate-mode GUI style, kept as a plain record
// until the GUI module brings its own style.
struct GUIStyleValue
{
    std::string name;
    // Indexed in the order of kStates in Transfer: 0 to 3 are the plain states and 4 to 7 their
    // "On" counterparts.
    GUIStyleStateValue states[8];
    RectOffsetValue border, margin, padding, overflow;
    StyleReference<kFontReference> font;
    int32_t fontSize = 0, fontStyle = 0, alignment = 0;
    bool wordWrap = false, richText = true;
    int32_t textClipping = 0, imagePosition = 0;
    StyleOffset contentOffset;
    float fixedWidth = 0, fixedHeight = 0;
    bool stretchWidth = true, stretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    static constexpr bool kMightContainReferences = true;
    // The sequence of calls defines the stored form, so moving, adding or dropping one changes how
    // existing data is read. The order of the struct's members has no such effect.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Entry i names states[i]; the loop below depends on both having eight entries.
        static const char* const kStates[] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                              "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        transfer.Transfer(name, "m_Name");
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(states[i], kStates[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        // The two bools before this take one byte each. Without the alignment the next int32 would
        // start two bytes past a four-byte boundary.
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        // The style ends on two more one-byte bools, so it is padded here too, and the next value
        // or array element starts aligned.
        transfer.Align();
    }
};

// Used where there is no engine value to copy. The records get their member initialisers; a curve
// also needs both infinity modes set here.
template <class V> inline V DefaultEngineValue()
{
    V value;
    if constexpr (std::is_same_v<V, AnimationCurve>)
        value.m_PreInfinity = value.m_PostInfinity = 2;
    return value;
}

// The fewest stored bytes of one value: what a stored count is checked with.
template <class V>
constexpr uint64_t kEngineValueMinimum = std::is_same_v<V, AnimationCurve>  ? 12
                                         : std::is_same_v<V, Gradient>      ? 64
                                         : std::is_same_v<V, GUIStyleValue> ? 300
                                                                            : 16;

// A style's "InternalOnAfterDeserialize" (resolved into the command's
// method when the list was built) after every read and remap of it.
template <class V> inline void AfterStyleRead(const SerializationCommand& command, ScriptingObjectPtr handle)
{
    if constexpr (std::is_same_v<V, GUIStyleValue>)
        InvokeSerializationCallback(
            command.method, ScriptFieldValueLocation{true, reinterpret_cast<char*>(handle), command.valueClass});
}

// The script object stores a raw pointer to its engine value at the given byte offset. The result
// is null both for a null handle and for a handle whose pointer is still null, so callers test it
// once for both cases.
template <class V> inline V* EngineValueOf(ScriptingObjectPtr handle, int32_t offset)
{
    if (handle == nullptr)
        return nullptr;
    void* value;
    std::memcpy(&value, reinterpret_cast<char*>(handle) + offset, sizeof(value));
    return static_cast<V*>(value);
}

// Returns a copy, so the transfer can change it without touching the live object until CopyIn
// runs.
template <class V> inline V CopyOut(ScriptingObjectPtr handle, int32_t offset)
{
    V* value = EngineValueOf<V>(handle, offset);
    return value != nullptr ? *value : DefaultEngineValue<V>();
}

// Assigns through the existing pointer, so the handle keeps its engine object and just the
// contents change. With no engine value behind the handle, the new value is dropped.
template <class V> inline void CopyIn(ScriptingObjectPtr handle, int32_t offset, const V& value)
{
    if (V* target = EngineValueOf<V>(handle, offset))
        *target = value;
}

// The address is null when the holder of the field does not exist. Reading and writing must still
// go through the stream in that case, so each branch decides for itself when to stop.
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
        // If the object could not be created either, CopyOut supplies the default value, so the
        // same layout is written in every case.
        V value = CopyOut<V>(handle, command.handleOffset);
        SerializeTraits<V>::Transfer(value, transfer);
    }
    else if constexpr (std::is_same_v<T, TypeTreeTransfer>)
    {
        // A type tree describes the type and not the field's contents, so a default value is
        // enough and the script object is left alone.
        V value = DefaultEngineValue<V>();
        transfer.Transfer(value, command.fieldName, command.metaFlags);
    }
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
    {
        // Starts from the present value, so members that the data does not contain keep what the
        // field had.
        V value = CopyOut<V>(handle, command.handleOffset);
        transfer.Transfer(value, command.fieldName);
        // Leaving here when the field was not found keeps a null field null, since the object is
        // created after this test.
        if (address == nullptr || !transfer.DidReadLastField())
            return;
        handle = GetOrCreateFieldObject(address, command.fieldClass, true);
        CopyIn(handle, command.handleOffset, value);
        AfterStyleRead<V>(command, handle);
    }
    else if constexpr (std::is_same_v<T, PPtrRemapTransfer>)
    {
        // Styles only: their textures and font, then the value goes back
        // whether or not the remap writes back.
        if (address == nullptr)
            return;
        // A null field takes its values from a newly constructed object, which is used for this
        // copy and not stored.
        V value = CopyOut<V>(handle != nullptr ? handle : NewScriptObjectWithConstructor(command.fieldClass),
                             command.handleOffset);
        transfer.Transfer(value, command.fieldName, command.metaFlags);
        // Stores an object in a null field, so the field is no longer null after a remap.
        handle = GetOrCreateFieldObject(address, command.fieldClass, true);
        CopyIn(handle, command.handleOffset, value);
        AfterStyleRead<V>(command, handle);
    }
    else
    {
        V value = DefaultEngineValue<V>();
        // Read before the address is tested: the bytes have to be consumed even without a holder,
        // or the next field would start at the wrong position.
        SerializeTraits<V>::Transfer(value, transfer);
        if (address == nullptr)
            return;
        handle = GetOrCreateFieldObject(address, command.fieldClass, true);
        CopyIn(handle, command.handleOffset, value);
        AfterStyleRead<V>(command, handle);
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

// Works on the view in the context and may replace its array, but does not call SetArray, so
// storing the view in the field is a separate step.
template <class T, class V>
void EngineValueArrayStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    ScriptArrayView& view = context.view;
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        // A negative count, which ResizeArrayView leaves after a failed allocation, is written as
        // an empty array.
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
        // One default element describes the layout for all of them, so the tree does not depend on
        // the array's length.
        EmitVectorNode(transfer, command, context, "vector",
                       [&]
                       {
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
            // The product is taken in 64 bits. In 32 bits a large corrupt count could wrap round
            // to a small size and pass the check.
            if (!reader.CanRead(uint64_t(count) * kEngineValueMinimum<V>))
                count = 0;
        }
        // An array that already has exactly this length is kept with its elements; otherwise all
        // elements are new and are created one by one below.
        ResizeArrayView(view, command.valueClass, count);
        // The null test covers a failed allocation, in which case no element is read and the
        // stored vector is still closed.
        for (uint32_t i = 0; view.array != nullptr && i < count; ++i)
        {
            ScriptingObjectPtr handle = ElementHandle(command, view, i);
            // As with a single field, members absent from the data keep the element's present
            // value. This is why the handle is fetched before the read here.
            V value = CopyOut<V>(handle, command.handleOffset);
            transfer.Transfer(value, "data");
            if (!transfer.DidReadLastField())
            {
                // No "data" under the count: no pass would read anything.
                FailCorruptRead(transfer);
                ResizeArrayView(view, command.valueClass, 0);
                break;
            }
            CopyIn(handle, command.handleOffset, value);
            AfterStyleRead<V>(command, handle);
            if (transfer.DidReadFail())
                break;
        }
        // Reached after a break as well, so every vector that was opened is closed.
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
            // The stream has no field names to match, so every member is read in order and the
            // element's old value is not needed.
            V value = DefaultEngineValue<V>();
            SerializeTraits<V>::Transfer(value, transfer);
            ScriptingObjectPtr handle = ElementHandle(command, view, i);
            CopyIn(handle, command.handleOffset, value);
            AfterStyleRead<V>(command, handle);
            // Tested after the copy, so the element that met the failure is still stored and the
            // remaining ones are not attempted.
            if (transfer.DidReadFail())
                break;
        }
    }
    else if constexpr (std::is_same_v<T, PPtrRemapTransfer>)
    {
        const int64_t count = view.count > 0 ? view.count : 0;
        // The remap runs in three passes: copy all values out, remap them, then copy them all
        // back. Missing handles are created in the last pass, so a null element is remapped as a
        // default value and ends up non-null.
        std::vector<V> values;
        values.reserve(size_t(count));
        for (int64_t i = 0; i < count; ++i)
            values.push_back(CopyOut<V>(ScriptArrayGetRef(view.array, i), command.handleOffset));
        // Elements go through SerializeTraits directly, which is given no flags, so the field's
        // flags are pushed around the whole loop. The pop below must use the same condition to
        // keep the two balanced.
        if (command.metaFlags != 0)
            transfer.PushMetaFlag(command.metaFlags);
        for (V& value : values)
            SerializeTraits<V>::Transfer(value, transfer);
        if (command.metaFlags != 0)
            transfer.PopMetaFlag();
        for (int64_t i = 0; i < count; ++i)
        {
            ScriptingObjectPtr handle = ElementHandle(command, view, i);
            CopyIn(handle, command.handleOffset, values[size_t(i)]);
            AfterStyleRead<V>(command, handle);
        }
    }
}
} // namespace scriptsteps
