/*
 * Turns a script class into a flat list of commands, one list per transfer kind, and runs such a
 * list against an object to read, write, describe or remap its fields. CommandBuilder walks the
 * class from its base down and emits a command per field, with the commands of a nested class
 * placed straight behind the command that owns them. For some transfers, neighbouring plain values
 * are then merged into runs. The finished lists are kept in a cache that threads publish on the
 * class's record by compare-and-swap. TransferScriptFields picks the list that matches the
 * transfer, or builds a temporary one, and steps through it.
 */
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"
#include "Runtime/ScriptingSerialization/ScriptFieldEngineTypeSteps.h"
#include "Runtime/ScriptingSerialization/ScriptFieldReferenceSteps.h"

#include <mutex>
#include <new>
#include <optional>
#include <set>

using namespace scriptsteps;

namespace
{
// The loop has no knowledge of nesting: it resumes wherever a step leaves current. Since current
// is moved on before the call, a step finds it at the command behind its own, which is the first
// nested command if it owns any.
inline void RunContext(SerializationCommandContext& context)
{
    while (context.current != context.end)
    {
        const SerializationCommand& command = *context.current++;
        command.step(command, context);
    }
}
} // namespace

// Runs a part of a list, such as the commands nested behind one owner, in a context of its own, so
// the caller's position in its list does not move. The transfer travels as an untyped pointer and
// has to be of the type the steps were instantiated for.
void RunSerializationCommands(const SerializationCommand* begin, const SerializationCommand* end, void* transfer,
                              const ScriptFieldValueLocation& location)
{
    SerializationCommandContext context{location, begin, begin, end, transfer, ScriptArrayView{}};
    RunContext(context);
}

// Sums the top level of a range. Nested commands are stepped over because their owner's minimum
// already holds their total. With minimums 4, 8, 4, 4 and nestedCount 0, 2, 0, 0 the index goes 0,
// 1, 4 and the result is 4 + 8 = 12. Padding is not counted, so this is a lower bound. An empty
// range gives 0.
int64_t scriptsteps::MinimumStoredBytes(const SerializationCommand* first, int32_t count)
{
    int64_t total = 0;
    for (int32_t i = 0; i < count; i += 1 + first[i].nestedCount)
        total += first[i].storedMinimum;
    return total;
}

namespace
{
// Type names made from class names live as long as the process: lists
// hold them and the rename registry may too.
const char* InternTypeName(const std::string& name)
{
    // Lists can be built on several threads at once, so the set is guarded.
    static std::mutex s_Mutex;
    static std::set<std::string> s_Names;
    std::lock_guard<std::mutex> lock(s_Mutex);
    // Set nodes do not move when others are added and nothing is erased here, so the returned
    // pointer stays good after the lock is released. Equal names give the same pointer.
    return s_Names.insert(name).first->c_str();
}

// A class named Foo gives "PPtr<$Foo>", and a class without a name gives "PPtr<$>". The text is
// put together here and owned by no class, which is why it has to be interned.
const char* ReferenceTypeName(ScriptingClassPtr klass)
{
    const char* name = zelkor_class_get_name(klass);
    return InternTypeName(std::string("PPtr<$") + (name != nullptr ? name : "") + ">");
}

// Picks the step for an element type known at compile time; kArray selects the version that
// handles a whole array. Plain values hold no references, so the remap transfer has no step for
// them, and the builder drops a field whose step is null.
template <class T, bool kArray, ScriptElement E> SerializationStep TypedStep()
{
    if constexpr (std::is_same_v<T, PPtrRemapTransfer>)
        return nullptr;
    else if constexpr (std::is_same_v<T, TypeTreeTransfer>)
        return kArray ? &TypeTreeArrayStep<E> : &TypeTreeValueStep<E>;
    else if constexpr (std::is_same_v<T, TypeCheckedReadTransfer>)
        return kArray ? &ConvertingArrayStep<E> : &ConvertingValueStep<E>;
    else
        return kArray ? &StreamArrayStep<T, E> : &StreamValueStep<T, E>;
}

// Bridges from the element found at run time to the template argument TypedStep needs. An element
// type with no case here falls through to null, and its fields are then left out of the lists
// without a message, so a new ScriptElement needs a line below.
template <class T, bool kArray> SerializationStep TypedStepFor(ScriptElement element)
{
    switch (element)
    {
#define ORVEX_CASE(E)                                                                                                  \
    case ScriptElement::E:                                                                                             \
        return TypedStep<T, kArray, ScriptElement::E>();
        ORVEX_CASE(UInt8)
        ORVEX_CASE(SInt8)
        ORVEX_CASE(UInt16)
        ORVEX_CASE(SInt16)
        ORVEX_CASE(Int)
        ORVEX_CASE(UInt)
        ORVEX_CASE(SInt64)
        ORVEX_CASE(UInt64)
        ORVEX_CASE(Float)
        ORVEX_CASE(Double)
        ORVEX_CASE(String)
        ORVEX_CASE(Vector3)
        ORVEX_CASE(Vector2)
        ORVEX_CASE(Vector4)
        ORVEX_CASE(Rect)
        ORVEX_CASE(Quaternion)
        ORVEX_CASE(Matrix4x4)
        ORVEX_CASE(Bounds)
        ORVEX_CASE(Color)
        ORVEX_CASE(Color32)
        ORVEX_CASE(LayerMask)
#undef ORVEX_CASE
    }
    return nullptr;
}

// How ClassifyValue says a value is carried. None is not yet a rejection: the builder goes on to
// try the class as a nested serializable one.
enum class FieldShape
{
    None,
    Element,
    Reference,
    Curve,
    Gradient,
    RectOffset,
    GUIStyle,
};

// The compile-time half: the value type is fixed and the transfer decides. The overload below maps
// a shape to it.
template <class T, bool kArray, class V> SerializationStep EngineValueStepFor()
{
    // Of these only a style holds references.
    if constexpr (std::is_same_v<T, PPtrRemapTransfer> && !std::is_same_v<V, GUIStyleValue>)
        return nullptr;
    else
        return kArray ? &EngineValueArrayStep<T, V> : &EngineValueStep<T, V>;
}

// Shapes that are not engine values give null, which callers treat as a field to leave out.
template <class T, bool kArray> SerializationStep EngineValueStepFor(FieldShape shape)
{
    switch (shape)
    {
    case FieldShape::Curve:
        return EngineValueStepFor<T, kArray, AnimationCurve>();
    case FieldShape::Gradient:
        return EngineValueStepFor<T, kArray, Gradient>();
    case FieldShape::RectOffset:
        return EngineValueStepFor<T, kArray, RectOffsetValue>();
    case FieldShape::GUIStyle:
        return EngineValueStepFor<T, kArray, GUIStyleValue>();
    default:
        return nullptr;
    }
}

// Has to name the same shapes as the switch in EngineValueStepFor. A shape accepted here without a
// case there would get a null step and be dropped.
bool IsEngineValue(FieldShape shape)
{
    return shape == FieldShape::Curve || shape == FieldShape::Gradient || shape == FieldShape::RectOffset ||
           shape == FieldShape::GUIStyle;
}

// The method is looked up once, while the list is built, and kept in the command, so no lookup by
// name is needed for each object. Shapes other than a style get null.
ScriptingMethodPtr StyleAfterDeserialize(FieldShape shape, ScriptingClassPtr klass)
{
    return shape == FieldShape::GUIStyle ? zelkor_class_get_method_from_name(klass, "InternalOnAfterDeserialize", 0, 0)
                                         : nullptr;
}

// A handle's engine value hangs on its first instance field.
int32_t HandleOffset(ScriptingClassPtr klass)
{
    for (; klass != nullptr; klass = zelkor_class_get_parent(klass))
    {
        void* iterator = nullptr;
        for (ScriptingFieldPtr field = zelkor_class_get_fields(klass, &iterator); field != nullptr;
             field = zelkor_class_get_fields(klass, &iterator))
            if ((zelkor_field_get_flags(field) & ZELKOR_FIELD_ATTR_STATIC) == 0)
                return zelkor_field_get_offset(field);
    }
    return -1;
}

// The element type (or reference) a value class is carried as, first match
// wins; may add the bool and char meta flags.
FieldShape ClassifyValue(ScriptFieldInfo& info, ScriptElement& element, ScriptingClassPtr declaringClass)
{
    const ScriptFieldCommonClasses& c = *info.common;
    switch (info.typeCode)
    {
    case ZELKOR_TYPE_BOOLEAN:
        // A bool shares the UInt8 element with a byte, and a char shares UInt16 below. The meta
        // flag is what still tells them apart afterwards.
        info.metaFlags |= kScriptBoolMetaFlag;
        element = ScriptElement::UInt8;
        return FieldShape::Element;
    case ZELKOR_TYPE_U1:
        element = ScriptElement::UInt8;
        return FieldShape::Element;
    case ZELKOR_TYPE_CHAR:
        info.metaFlags |= kScriptCharMetaFlag;
        element = ScriptElement::UInt16;
        return FieldShape::Element;
    case ZELKOR_TYPE_U2:
        element = ScriptElement::UInt16;
        return FieldShape::Element;
    case ZELKOR_TYPE_I1:
        element = ScriptElement::SInt8;
        return FieldShape::Element;
    case ZELKOR_TYPE_I2:
        element = ScriptElement::SInt16;
        return FieldShape::Element;
    case ZELKOR_TYPE_I4:
        element = ScriptElement::Int;
        return FieldShape::Element;
    case ZELKOR_TYPE_U4:
        element = ScriptElement::UInt;
        return FieldShape::Element;
    case ZELKOR_TYPE_I8:
        element = ScriptElement::SInt64;
        return FieldShape::Element;
    case ZELKOR_TYPE_U8:
        element = ScriptElement::UInt64;
        return FieldShape::Element;
    case ZELKOR_TYPE_R4:
        element = ScriptElement::Float;
        return FieldShape::Element;
    case ZELKOR_TYPE_R8:
        element = ScriptElement::Double;
        return FieldShape::Element;
    case ZELKOR_TYPE_STRING:
        element = ScriptElement::String;
        return FieldShape::Element;
    default:
        break;
    }
    ScriptingClassPtr klass = info.valueClass;
    if (klass == nullptr)
        return FieldShape::None;
    const std::pair<ScriptingClassPtr, ScriptElement> values[] = {
        {c.vector3, ScriptElement::Vector3},       {c.vector2, ScriptElement::Vector2},
        {c.vector4, ScriptElement::Vector4},       {c.rect, ScriptElement::Rect},
        {c.quaternion, ScriptElement::Quaternion}, {c.matrix4x4, ScriptElement::Matrix4x4},
        {c.bounds, ScriptElement::Bounds},         {c.color, ScriptElement::Color},
        {c.color32, ScriptElement::Color32},       {c.layerMask, ScriptElement::LayerMask}};
    for (const auto& [common, value] : values)
        if (common != nullptr && klass == common)
        {
            element = value;
            return FieldShape::Element;
        }
    // An enum is carried as its underlying integer, and just two underlying types are accepted.
    // For example, an enum based on a 16-bit integer is logged and gives None.
    if (zelkor_class_is_enum(klass))
    {
        const int32_t underlying = zelkor_type_get_type(zelkor_class_enum_basetype(klass));
        if (underlying == ZELKOR_TYPE_I4)
        {
            element = ScriptElement::Int;
            return FieldShape::Element;
        }
        if (underlying == ZELKOR_TYPE_U1)
        {
            element = ScriptElement::UInt8;
            return FieldShape::Element;
        }
        char* typeName = zelkor_type_get_name(zelkor_class_get_type(klass));
        char text[1024];
        std::snprintf(text, sizeof(text), "Unsupported enum type '%s' used for field '%s' in class '%s'",
                      typeName != nullptr ? typeName : "", info.fieldName, zelkor_class_get_name(declaringClass));
        // The name was allocated by the runtime and belongs to this function, so it is released
        // once its text has been copied into the buffer.
        zelkor_free(typeName);
        LogError(text);
        return FieldShape::None;
    }
    // The handles on engine values.
    if (c.animationCurve != nullptr && klass == c.animationCurve)
        return FieldShape::Curve;
    if (c.gradient != nullptr && klass == c.gradient)
        return FieldShape::Gradient;
    if (c.rectOffset != nullptr && klass == c.rectOffset)
        return FieldShape::RectOffset;
    if (c.guiStyle != nullptr && klass == c.guiStyle)
        return FieldShape::GUIStyle;
    // Tested after the handles, so a class that has an engine value shape of its own is never
    // taken for a reference.
    if (info.typeCode == ZELKOR_TYPE_CLASS && DerivesFromEngineObject(klass, c))
        return FieldShape::Reference;
    return FieldShape::None;
}

// Builds the command list of a class for one transfer type T. The step pointers are tied to T, so
// a list may only be run with that transfer. The builder keeps a reference to the common classes,
// which have to outlive it.
template <class T> class CommandBuilder
{
public:
    static constexpr uint8_t kKind = ScriptTransferKindOf<T>::kKind;
    static constexpr uint8_t kReferencesOnly = ScriptTransferKindOf<T>::kReferencesOnly;

    explicit CommandBuilder(const ScriptFieldCommonClasses& common) : m_Common(common) {}

    // holderTypeName: the stored node the fields sit in (renames).
    void BuildClass(ScriptingClassPtr klass, SerializationCommandQueue& queue, int32_t depth, bool basePart,
                    const char* holderTypeName)
    {
        // The base part is built by the same method but adds no callbacks, so each object gets
        // them once, resolved on its most derived class.
        if (!basePart)
            AddCallback(klass, m_Common.onBeforeSerialize, queue, false, true);
        ScriptingClassPtr parent = zelkor_class_get_parent(klass);
        // The engine's own base classes and the root object end the climb, so their fields are not
        // looked at. The depth stays the same because base fields sit in the same object.
        if (parent != nullptr && parent != m_Common.zelkorBehaviour && parent != m_Common.scriptableObject &&
            parent != m_Common.systemObject)
            BuildClass(parent, queue, depth, true, holderTypeName);
        // A null iterator starts the enumeration, and each call moves it on until no field is
        // left.
        void* iterator = nullptr;
        for (ScriptingFieldPtr field = zelkor_class_get_fields(klass, &iterator); field != nullptr;
             field = zelkor_class_get_fields(klass, &iterator))
        {
            ScriptFieldInfo info = MakeScriptFieldInfo(field, kKind, kReferencesOnly, depth, m_Common);
            if (ShouldSerializeScriptField(queue, klass, depth, info, m_Common))
                BuildField(info, klass, queue, holderTypeName);
        }
        if (!basePart)
            AddCallback(klass, m_Common.onAfterDeserialize, queue, true, false);
    }

private:
    // Callbacks take a place in the list like fields do. They are added for each transfer type,
    // references-only ones included, with the flags telling the step which of the two it has. A
    // class without the method adds nothing.
    void AddCallback(ScriptingClassPtr klass, ScriptingMethodPtr interfaceMethod, SerializationCommandQueue& queue,
                     bool isAfter, bool isBefore)
    {
        ScriptingMethodPtr method = ResolveSerializationCallback(klass, interfaceMethod, m_Common);
        if (method == nullptr)
            return;
        SerializationCommand command{};
        command.step = &CallbackStep<T>;
        command.method = method;
        command.isAfter = isAfter;
        command.isBefore = isBefore;
        queue.commands.push_back(command);
    }

    // Fills in what all field commands share. Names are kept as pointers and not copied.
    // fieldClass and valueClass start out equal; for arrays BuildArray changes valueClass to the
    // element's class while fieldClass stays the container's.
    static SerializationCommand FieldCommand(const ScriptFieldInfo& info, SerializationStep step)
    {
        SerializationCommand command{};
        command.step = step;
        command.field = info.field;
        command.fieldName = info.fieldName;
        command.typeName = info.valueClass != nullptr ? zelkor_class_get_name(info.valueClass) : nullptr;
        command.fieldClass = info.valueClass;
        command.typeCode = info.typeCode;
        command.fieldOffset = zelkor_field_get_offset(info.field);
        command.metaFlags = info.metaFlags;
        command.valueClass = info.valueClass;
        command.valueTypeCode = info.typeCode;
        return command;
    }

    // Nested commands have to follow their owner directly, since nestedCount is the only link
    // between them. The caller sets that count before calling, as the command is copied here.
    static void Append(SerializationCommandQueue& queue, const SerializationCommand& command,
                       const SerializationCommandQueue* nested = nullptr)
    {
        queue.commands.push_back(command);
        if (nested != nullptr)
            for (const SerializationCommand& inner : nested->commands)
                queue.commands.push_back(inner);
    }

    // Emits at most one command for the field, plus its nested ones. Each early return without
    // Append leaves the field out of the list for this transfer.
    void BuildField(ScriptFieldInfo& info, ScriptingClassPtr declaringClass, SerializationCommandQueue& queue,
                    const char* holderTypeName)
    {
        // Done before any of the returns below, so former names are registered even when the field
        // ends up with no command. It happens while the list is built, which comes before the
        // first read that uses it.
        if constexpr (kKind == kScriptKindTypeCheckedRead)
            RegisterFormerFieldNames(info.field, holderTypeName, m_Common);
        if (IsScriptArrayOrList(info.valueClass))
        {
            BuildArray(info, declaringClass, queue);
            return;
        }
        ScriptElement element{};
        const FieldShape shape = ClassifyValue(info, element, declaringClass);
        if (shape == FieldShape::Element)
        {
            SerializationStep step = TypedStepFor<T, false>(element);
            if (step == nullptr)
                return;
            SerializationCommand command = FieldCommand(info, step);
            const ScriptElementInfo& stored = ScriptElementInfoOf(element);
            command.storedMinimum = stored.size;
            // A non-zero plainSize marks the command as one MergePlainRuns may join with its
            // neighbours. A string has no fixed size, and permuted elements cannot be copied as
            // one block, so both keep 0 and end a run.
            if (kMergesPlainRuns<T> && element != ScriptElement::String && !stored.permuted)
            {
                command.plainSize = stored.size;
                command.plainAlignAfter = stored.alignAfter;
            }
            Append(queue, command);
            return;
        }
        if (IsEngineValue(shape))
        {
            SerializationStep step = EngineValueStepFor<T, false>(shape);
            const int32_t handleOffset = HandleOffset(info.valueClass);
            if (step == nullptr || handleOffset < 0)
                return;
            SerializationCommand command = FieldCommand(info, step);
            command.handleOffset = handleOffset;
            command.method = StyleAfterDeserialize(shape, info.valueClass);
            command.storedMinimum = 12;
            Append(queue, command);
            return;
        }
        if (shape == FieldShape::Reference)
        {
            SerializationCommand command = FieldCommand(info, &ReferenceStep<T>);
            // Replaces the plain class name set by FieldCommand with the name of the reference
            // type.
            command.typeName = ReferenceTypeName(info.valueClass);
            command.storedMinimum = 12;
            Append(queue, command);
            return;
        }
        if ((info.typeCode != ZELKOR_TYPE_VALUETYPE && info.typeCode != ZELKOR_TYPE_CLASS) ||
            !IsSerializableScriptClass(info.valueClass))
            return;
        // The nested fields go into a list of their own first, because their number and their
        // minimum size must be known before the owning command is appended.
        SerializationCommandQueue scratch;
        // The depth flag is lent to the nested list and taken back, so the holder and its nested
        // classes share one state.
        scratch.depthError = queue.depthError;
        BuildClass(info.valueClass, scratch, info.depth + 1, false, zelkor_class_get_name(info.valueClass));
        queue.depthError = scratch.depthError;
        // A nested class with nothing to remap is dropped from a references-only list. One that
        // has a callback is kept, because the callback is a command too. In the other lists even
        // an empty class keeps its command.
        if (kReferencesOnly && scratch.commands.empty())
            return;
        SerializationCommand command = FieldCommand(info, &NestedClassStep<T>);
        // Counts the commands at all levels below this one. If the class holds one nested class
        // with two fields, the inner count is 2 and this one is 3, so a single step passes over
        // everything.
        command.nestedCount = int32_t(scratch.commands.size());
        command.storedMinimum = int32_t(MinimumStoredBytes(scratch.commands.data(), command.nestedCount));
        Append(queue, command, &scratch);
    }

    // Emits one command for the whole array or list. Its step deals with the container, while
    // elementStep deals with the elements. An unknown element class or size leaves the field out.
    void BuildArray(ScriptFieldInfo& info, ScriptingClassPtr declaringClass, SerializationCommandQueue& queue)
    {
        const ScriptArrayShape shape = GetScriptArrayShape(info.valueClass);
        if (shape.elementClass == nullptr || shape.elementSize <= 0)
            return;
        // The element is classified through a copy, so the info of the field itself keeps
        // describing the container.
        ScriptFieldInfo element = info;
        element.valueClass = shape.elementClass;
        element.typeCode = ScriptClassTypeCode(shape.elementClass);
        element.depth = info.depth + 1;
        SerializationCommand command = FieldCommand(info, &ArrayFieldStep<T>);
        command.valueClass = shape.elementClass;
        command.valueTypeCode = element.typeCode;
        command.isList = shape.isList;
        command.listItemsOffset = shape.listItemsOffset;
        command.listSizeOffset = shape.listSizeOffset;
        command.elementSize = shape.elementSize;
        command.storedMinimum = 4;
        ScriptElement kind{};
        const FieldShape fieldShape = ClassifyValue(element, kind, declaringClass);
        // Has to come after ClassifyValue, which may have added the bool or char flag to the copy.
        // The command was filled from the original info and would otherwise miss it.
        command.metaFlags = element.metaFlags;
        if (fieldShape == FieldShape::Element)
        {
            command.elementStep = TypedStepFor<T, true>(kind);
            if (command.elementStep == nullptr)
                return;
            Append(queue, command);
            return;
        }
        if (IsEngineValue(fieldShape))
        {
            command.elementStep = EngineValueStepFor<T, true>(fieldShape);
            command.handleOffset = HandleOffset(shape.elementClass);
            command.method = StyleAfterDeserialize(fieldShape, shape.elementClass);
            if (command.elementStep == nullptr || command.handleOffset < 0)
                return;
            Append(queue, command);
            return;
        }
        if (fieldShape == FieldShape::Reference)
        {
            command.elementStep = &ReferenceArrayStep<T>;
            command.elementTypeName = ReferenceTypeName(shape.elementClass);
            Append(queue, command);
            return;
        }
        if ((element.typeCode != ZELKOR_TYPE_VALUETYPE && element.typeCode != ZELKOR_TYPE_CLASS) ||
            !IsSerializableScriptClass(shape.elementClass))
            return;
        // The element class's depth message is its own: one per such array.
        SerializationCommandQueue scratch;
        BuildClass(shape.elementClass, scratch, element.depth, false, zelkor_class_get_name(shape.elementClass));
        if (kReferencesOnly && scratch.commands.empty())
            return;
        // The nested commands describe a single element and stand in the list once, however many
        // elements an array has. The minimum size is left as set above, since an array may be
        // empty.
        command.elementStep = &NestedArrayStep<T>;
        command.elementTypeName = zelkor_class_get_name(shape.elementClass);
        command.nestedCount = int32_t(scratch.commands.size());
        Append(queue, command, &scratch);
    }

    const ScriptFieldCommonClasses& m_Common;
};

// Lays out the run [first, last) from a stream position that is a multiple
// of 4 and gives its first command the run step.
template <class T> void MakePlainRun(SerializationCommand* first, SerializationCommand* last)
{
    int32_t stored = 0;
    int32_t readEnd = 0;
    bool aligns = false;
    // One before the first slot means that no copy is open yet; the first value that is not a byte
    // opens slot 0.
    SerializationCommand* copy = first - 1;
    SerializationCommand* byte = first;
    for (SerializationCommand* command = first; command != last; ++command)
    {
        if (command->plainSize == 1)
        {
            // Always followed by alignment, so it ends any copy before it.
            byte->byteStreamOffset = stored;
            byte->byteFieldOffset = command->fieldOffset;
            byte->byteIsBool = command->valueTypeCode == ZELKOR_TYPE_BOOLEAN;
            ++byte;
        }
        else if (copy >= first && stored == copy->copyStreamOffset + copy->copySize &&
                 command->fieldOffset == copy->copyFieldOffset + copy->copySize)
            copy->copySize += command->plainSize;
        else
        {
            ++copy;
            copy->copyStreamOffset = stored;
            copy->copyFieldOffset = command->fieldOffset;
            copy->copySize = command->plainSize;
        }
        stored += command->plainSize;
        // Recorded before the padding is added, so it ends at the last value's final byte. With
        // sizes 4, 4, 1 the read size is 9 while the stored size is 12.
        readEnd = stored;
        if (command->plainAlignAfter != 0)
        {
            // Rounds up to the next multiple of 4: 9 becomes 12, and 12 stays 12. This matches the
            // real stream position only because the run starts on such a multiple.
            stored = (stored + 3) & ~3;
            aligns = true;
        }
    }
    first->runCount = int32_t(last - first);
    first->runCopies = int32_t(copy + 1 - first);
    first->runBytes = int32_t(byte - first);
    first->runReadSize = readEnd;
    first->runStoredSize = stored;
    first->runAligns = aligns;
    // The command's own step is saved before the run step replaces it. The other commands of the
    // run keep theirs untouched.
    first->fieldStep = first->step;
    first->step = &StreamRunStep<T>;
}

// Runs of two or more plain values, each inside the commands of one class:
// the commands of a nested class or array element are a scope of their own.
template <class T> void MergePlainRuns(SerializationCommand* first, SerializationCommand* last)
{
    for (SerializationCommand* command = first; command != last;)
    {
        if (command->plainSize == 0)
        {
            if (command->nestedCount > 0)
                MergePlainRuns<T>(command + 1, command + 1 + command->nestedCount);
            command += 1 + command->nestedCount;
            continue;
        }
        SerializationCommand* end = command + 1;
        while (end != last && end->plainSize != 0)
            ++end;
        // A single value gains nothing from a plan and keeps its ordinary step.
        if (end - command >= 2)
            MakePlainRun<T>(command, end);
        command = end;
    }
}

template <class T>
void BuildInto(ScriptingClassPtr klass, SerializationCommandQueue& queue, const ScriptFieldCommonClasses& common)
{
    // The root starts at depth 0 and is not a base part, so it gets its callbacks. Its class name
    // is the holder name under which former field names are registered.
    CommandBuilder<T>(common).BuildClass(klass, queue, 0, false, zelkor_class_get_name(klass));
    // Merging waits until the whole list stands, because it writes into commands by pointer and
    // appending could move them.
    if constexpr (kMergesPlainRuns<T>)
        MergePlainRuns<T>(queue.commands.begin(), queue.commands.end());
}

// Adds the list for one transfer to the next free entry. The depth flag goes in from the lists
// built before and comes out set if this one set it; it is never cleared here.
template <class T>
void CacheEntry(SerializationCommandCache& cache, ScriptingClassPtr klass, const ScriptFieldCommonClasses& common,
                bool& depthError)
{
    SerializationCommandQueue local;
    local.depthError = depthError;
    BuildInto<T>(klass, local, common);
    SerializationCommandCache::Entry& entry = cache.entries[cache.count++];
    entry.kind = ScriptTransferKindOf<T>::kKind;
    entry.referencesOnly = ScriptTransferKindOf<T>::kReferencesOnly;
    AssignSerializationCommands(entry.queue, local.commands.begin(), local.commands.end());
    entry.queue.depthError = local.depthError;
    depthError = depthError || local.depthError;
}
} // namespace

// Builds an uncached list into a queue the caller owns. The common classes are resolved anew on
// each call, which is one reason to prefer the cache.
template <class TransferFunction>
void BuildSerializationCommandsForClass(ScriptingClassPtr klass, SerializationCommandQueue& queue)
{
    const ScriptFieldCommonClasses common = ResolveScriptFieldCommonClasses();
    BuildInto<TransferFunction>(klass, queue, common);
}

// Builds all the cached lists in one go, so that a cache is complete before anyone else can see
// it. The caller owns the result and either publishes it or hands it to
// FreeSerializationCommandCache.
SerializationCommandCache* BuildSerializationCommandCache(ScriptingClassPtr klass, bool& depthError)
{
    const ScriptFieldCommonClasses common = ResolveScriptFieldCommonClasses();
    SerializationCommandCache* cache = new SerializationCommandCache();
    // The order of these calls decides the slots, and CacheSlotOf must list the same order.
    CacheEntry<StreamReadTransfer>(*cache, klass, common, depthError);
    CacheEntry<StreamWriteTransfer>(*cache, klass, common, depthError);
    CacheEntry<TypeTreeTransfer>(*cache, klass, common, depthError);
    CacheEntry<PPtrRemapTransfer>(*cache, klass, common, depthError);
    CacheEntry<TypeCheckedReadTransfer>(*cache, klass, common, depthError);
    return cache;
}

namespace
{
// Where BuildSerializationCommandCache puts the list of a key.
constexpr int32_t CacheSlotOf(uint8_t kind)
{
    switch (kind)
    {
    case kScriptKindStreamRead:
        return 0;
    case kScriptKindStreamWrite:
        return 1;
    case kScriptKindTypeTree:
        return 2;
    case kScriptKindPPtrRemap:
        return 3;
    case kScriptKindTypeCheckedRead:
        return 4;
    default:
        return -1;
    }
}
} // namespace

// The key is the kind together with the references-only flag. The returned list lies inside the
// cache and is valid as long as the cache is. A null cache or an unknown key gives null.
const SerializationCommandQueue* FindSerializationCommands(const SerializationCommandCache* cache, uint8_t kind,
                                                           uint8_t referencesOnly)
{
    if (cache == nullptr)
        return nullptr;
    const int32_t slot = CacheSlotOf(kind);
    if (slot >= 0 && slot < cache->count && cache->entries[slot].kind == kind &&
        cache->entries[slot].referencesOnly == referencesOnly)
        return &cache->entries[slot].queue;
    for (int32_t i = 0; i < cache->count; ++i)
        if (cache->entries[i].kind == kind && cache->entries[i].referencesOnly == referencesOnly)
            return &cache->entries[i].queue;
    return nullptr;
}

// Replaces the commands and leaves the queue's depthError alone, so CacheEntry sets that itself.
void AssignSerializationCommands(SerializationCommandQueue& queue, const SerializationCommand* first,
                                 const SerializationCommand* last)
{
    queue.commands.assign(first, last);
}

// Also serves as the hook that lets the owner of a class record release its cache. No list found
// in that cache may be in use any more.
void FreeSerializationCommandCache(SerializationCommandCache* cache)
{
    delete cache;
}

// Without a record there is nowhere to keep a cache, so the result is null and the caller builds a
// temporary list. Null also comes back when the cache has no list for the key.
const SerializationCommandQueue* GetSerializationCommands(ZelkorScriptCache* record, ScriptingClassPtr klass,
                                                          uint8_t kind, uint8_t referencesOnly, bool& depthError)
{
    if (record == nullptr)
        return nullptr;
    // A reader that sees the pointer sees the finished cache: the swap
    // publishes it with release, the load acquires it.
    SerializationCommandCache* cache = record->serializationCommandCache.load(std::memory_order_acquire);
    // No lock is held while building, so two threads may both do the work and one result is thrown
    // away. The strong exchange fails only if another cache is already there, so expected is then
    // non-null and the loop ends after one pass.
    while (cache == nullptr)
    {
        SerializationCommandCache* built = BuildSerializationCommandCache(klass, depthError);
        SerializationCommandCache* expected = nullptr;
        if (record->serializationCommandCache.compare_exchange_strong(expected, built, std::memory_order_seq_cst,
                                                                      std::memory_order_acquire))
        {
            cache = built;
            break;
        }
        // Another thread published first: its cache is the class's.
        FreeSerializationCommandCache(built);
        cache = expected;
    }
    return FindSerializationCommands(cache, kind, referencesOnly);
}

// Moves all serialized fields of one object, or describes its class. The cache argument may be
// null, in which case the list is built for this call alone.
template <class TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          ZelkorScriptCache* cache)
{
    // Only the type tree describes a class without an instance.
    if (klass == nullptr || (instance == nullptr && !std::is_same_v<TransferFunction, TypeTreeTransfer>))
        return;
    constexpr uint8_t kKind = ScriptTransferKindOf<TransferFunction>::kKind;
    constexpr uint8_t kReferencesOnly = ScriptTransferKindOf<TransferFunction>::kReferencesOnly;
    bool depthError = false;
    // Once the class's cache is published its list is found in place.
    const SerializationCommandCache* published =
        cache != nullptr ? cache->serializationCommandCache.load(std::memory_order_acquire) : nullptr;
    const SerializationCommandQueue* queue = nullptr;
    constexpr int32_t kSlot = CacheSlotOf(kKind);
    if (published != nullptr && kSlot >= 0 && kSlot < published->count && published->entries[kSlot].kind == kKind &&
        published->entries[kSlot].referencesOnly == kReferencesOnly)
        queue = &published->entries[kSlot].queue;
    else if (published != nullptr)
        queue = FindSerializationCommands(published, kKind, kReferencesOnly);
    else
        queue = GetSerializationCommands(cache, klass, kKind, kReferencesOnly, depthError);
    // Made only when there is no cached list: most calls allocate nothing.
    std::optional<SerializationCommandQueue> temporary;
    // Reached without a class record, or when the cache has no list for this transfer's key. The
    // temporary is declared at function level because the context below points into it until the
    // run has ended.
    if (queue == nullptr)
    {
        BuildSerializationCommandsForClass<TransferFunction>(klass, temporary.emplace());
        queue = &*temporary;
    }
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        // Without an instance there is no memory to hand over, and the type tree is described from
        // the class alone.
        if (instance != nullptr)
            transfer.SetSecondRange(instance, size_t(zelkor_class_instance_size(klass)));
    }
    // The name set here has to equal the holder name BuildInto passes for the root, or the renames
    // of top-level fields would not be found.
    if constexpr (std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
    {
        // Earlier names of the script's own fields are registered under its
        // class name.
        transfer.SetRequestedType(zelkor_class_get_name(klass));
    }
    // The context is made here, field by field: copying a location just
    // stored on the stack as one block would wait on those stores.
    SerializationCommandContext context{ScriptFieldValueLocation{true, reinterpret_cast<char*>(instance), klass},
                                        queue->commands.begin(),
                                        queue->commands.begin(),
                                        queue->commands.end(),
                                        &transfer,
                                        ScriptArrayView{}};
    RunContext(context);
}

// The template bodies are defined in this source file, so each transfer type used from elsewhere
// needs a line here, whether or not its list is cached.
#define ORVEX_INSTANTIATE(T)                                                                                           \
    template void TransferScriptFields<T>(T&, ScriptingObjectPtr, ScriptingClassPtr, ZelkorScriptCache*);              \
    template void BuildSerializationCommandsForClass<T>(ScriptingClassPtr, SerializationCommandQueue&);
ORVEX_INSTANTIATE(StreamReadTransfer)
ORVEX_INSTANTIATE(SwappedStreamReadTransfer)
ORVEX_INSTANTIATE(StreamWriteTransfer)
ORVEX_INSTANTIATE(TypeCheckedReadTransfer)
ORVEX_INSTANTIATE(TypeTreeTransfer)
ORVEX_INSTANTIATE(PPtrRemapTransfer)
#undef ORVEX_INSTANTIATE

void RegisterScriptFieldTransfer()
{
    ScriptFieldTransferHooks& hooks = GetScriptFieldTransferHooks();
    hooks.typeTree = &TransferScriptFields<TypeTreeTransfer>;
    hooks.typeCheckedRead = &TransferScriptFields<TypeCheckedReadTransfer>;
    hooks.streamRead = &TransferScriptFields<StreamReadTransfer>;
    hooks.swappedStreamRead = &TransferScriptFields<SwappedStreamReadTransfer>;
    hooks.streamWrite = &TransferScriptFields<StreamWriteTransfer>;
    hooks.pptrRemap = &TransferScriptFields<PPtrRemapTransfer>;
    hooks.freeCommandCache = &FreeSerializationCommandCache;
}
