/*
 * Decides which script fields are serialized and gives the field steps their access to script
 * objects, arrays, strings and callbacks. ResolveScriptFieldCommonClasses looks up the well-known
 * classes once, and the queries test fields against that set, treating a null entry as a class
 * that is not there. For arrays, GetArray opens a view, ResizeArrayView replaces its storage and
 * SetArray writes it back, in that order. Nested values are passed on as a location that records
 * whether it points at an object or at struct data inside its holder.
 */
#include "Runtime/ScriptingSerialization/ScriptFieldQueries.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

// With no scripting manager every entry stays null. The functions that take the result check the
// entries they use, so the matching rule is then skipped.
ScriptFieldCommonClasses ResolveScriptFieldCommonClasses()
{
    ScriptFieldCommonClasses c{};
    const ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return c;
    auto engine = [&](const char* name) { return manager->CommonClass("OrvexEngine", name); };
    c.engineObject = engine("Object");
    c.zelkorBehaviour = engine("ZelkorBehaviour");
    c.scriptableObject = engine("ScriptableObject");
    c.systemObject = manager->CommonClass("System", "Object");
    c.multicastDelegate = manager->CommonClass("System", "MulticastDelegate");
    c.serializeField = engine("SerializeField");
    c.serializePrivateVariables = engine("SerializePrivateVariables");
    c.formerlySerializedAs = engine("FormerlySerializedAsAttribute");
    c.callbackReceiver = engine("ISerializationCallbackReceiver");
    c.onBeforeSerialize = manager->CommonMethod("ISerializationCallbackReceiver", "OnBeforeSerialize");
    c.onAfterDeserialize = manager->CommonMethod("ISerializationCallbackReceiver", "OnAfterDeserialize");
    c.vector3 = engine("Vector3");
    c.vector2 = engine("Vector2");
    c.vector4 = engine("Vector4");
    c.rect = engine("Rect");
    c.quaternion = engine("Quaternion");
    c.matrix4x4 = engine("Matrix4x4");
    c.bounds = engine("Bounds");
    c.color = engine("Color");
    c.color32 = engine("Color32");
    c.layerMask = engine("LayerMask");
    c.animationCurve = engine("AnimationCurve");
    c.gradient = engine("Gradient");
    c.rectOffset = engine("RectOffset");
    c.guiStyle = engine("GUIStyle");
    return c;
}

// A null class gives 0, so callers can compare the result without a null test of their own.
int32_t ScriptClassTypeCode(ScriptingClassPtr klass)
{
    return klass != nullptr ? zelkor_type_get_type(zelkor_class_get_type(klass)) : 0;
}

// Keeps a pointer to common, which must therefore outlive the returned info. The meta flags are
// not filled in here; ShouldSerializeScriptField sets them.
ScriptFieldInfo MakeScriptFieldInfo(ScriptingFieldPtr field, uint8_t kind, uint8_t referencesOnly, int32_t depth,
                                    const ScriptFieldCommonClasses& common)
{
    ScriptFieldInfo info;
    info.field = field;
    info.fieldType = zelkor_field_get_type(field);
    info.valueClass = zelkor_class_from_type(info.fieldType);
    info.typeCode = zelkor_type_get_type(info.fieldType);
    info.fieldAttributes = zelkor_field_get_flags(field);
    info.fieldName = zelkor_field_get_name(field);
    info.kind = kind;
    info.referencesOnly = referencesOnly;
    info.depth = depth;
    info.common = &common;
    return info;
}

bool IsScriptArrayOrList(ScriptingClassPtr klass)
{
    return klass != nullptr && (ScriptClassTypeCode(klass) == ZELKOR_TYPE_SZARRAY || IsGenericList(klass));
}

// The class must carry the serializable flag and be concrete, since field values of it have to be
// created. Interfaces, abstract classes and open generics fail that test.
bool IsSerializableScriptClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (zelkor_class_get_flags(klass) & ZELKOR_TYPE_ATTR_SERIALIZABLE) == 0)
        return false;
    if (zelkor_class_is_abstract(klass) || zelkor_class_is_interface(klass) || zelkor_class_is_generic(klass))
        return false;
    ScriptingImagePtr image = zelkor_class_get_image(klass);
    // Core library classes are refused even if they are marked serializable.
    if (image == nullptr || image == zelkor_get_corlib())
        return false;
    const LoadedScriptAssemblyPredicate loaded = GetLoadedScriptAssemblyPredicate();
    // Without a registered predicate classes from any other image are accepted.
    return loaded == nullptr || loaded(image);
}

// The engine base class itself counts as derived. If that class was not resolved, the answer is
// false for everything.
bool DerivesFromEngineObject(ScriptingClassPtr klass, const ScriptFieldCommonClasses& common)
{
    return klass != nullptr && common.engineObject != nullptr &&
           (klass == common.engineObject || zelkor_class_is_subclass_of(klass, common.engineObject, false));
}

// A class Item in namespace Game gives "Game::Item"; without a namespace the result is just
// "Item".
std::string ScriptClassDisplayName(ScriptingClassPtr klass)
{
    const char* nameSpace = zelkor_class_get_namespace(klass);
    const char* name = zelkor_class_get_name(klass);
    std::string text;
    if (nameSpace != nullptr && *nameSpace != '\0')
        text.append(nameSpace).append("::");
    return text.append(name != nullptr ? name : "");
}

// The exclusions come first and the visibility rules last, so an attribute on a field cannot bring
// back a static, read-only or delegate field. The caller must have filled in info; metaFlags is
// set even when the answer is false.
bool ShouldSerializeScriptField(SerializationCommandQueue& queue, ScriptingClassPtr declaringClass, int32_t depth,
                                ScriptFieldInfo& info, const ScriptFieldCommonClasses& common)
{
    info.metaFlags = kScriptFieldMetaFlag;
    if (info.fieldAttributes &
        (ZELKOR_FIELD_ATTR_STATIC | ZELKOR_FIELD_ATTR_INIT_ONLY | ZELKOR_FIELD_ATTR_NOT_SERIALIZED))
        return false;
    if (info.typeCode == ZELKOR_TYPE_CLASS)
    {
        if (common.multicastDelegate != nullptr && info.valueClass != nullptr &&
            zelkor_class_is_subclass_of(info.valueClass, common.multicastDelegate, false))
            return false;
        // A class with a field of its own type would be expanded inside itself without end. Engine
        // objects are exempt because they are stored as references. A longer cycle, such as A
        // holding B holding A, is not seen here and ends at the depth limit below.
        if (info.valueClass == declaringClass && !DerivesFromEngineObject(info.valueClass, common))
            return false;
    }
    // At depth 8 classes, arrays and lists are cut off, references to engine objects included.
    // Numbers and structs still pass.
    if (depth >= 8 && (info.typeCode == ZELKOR_TYPE_CLASS || IsScriptArrayOrList(info.valueClass)))
    {
        // One error per queue: a cycle usually reaches the limit through many fields, and
        // depthError keeps the log to the first of them.
        if (!queue.depthError)
        {
            const std::string message = "Serialization depth limit exceeded at '" +
                                        ScriptClassDisplayName(declaringClass) +
                                        "'. There may be an object composition cycle in one or more of your "
                                        "serialized classes.";
            // The script asset of the class would be the context; script
            // assets do not reach the serializer yet.
            LogError(message.c_str());
            queue.depthError = true;
        }
        return false;
    }
    if (info.fieldName == nullptr || std::strchr(info.fieldName, '.') != nullptr)
        return false;
    // A public field needs no attribute. Others need SerializePrivateVariables on the declaring
    // class or SerializeField on the field itself.
    if (IsPublicField(info.fieldAttributes))
        return true;
    if (common.serializePrivateVariables != nullptr &&
        zelkor_class_has_attribute(declaringClass, common.serializePrivateVariables))
        return true;
    return common.serializeField != nullptr && zelkor_field_has_attribute(info.field, common.serializeField);
}

// A field may carry several of these attributes, each with one earlier name, and each becomes a
// rename from that name to the present one. holderTypeName is passed on without a copy, so its
// text must stay alive as long as the registry uses it.
void RegisterFormerFieldNames(ScriptingFieldPtr field, const char* holderTypeName,
                              const ScriptFieldCommonClasses& common)
{
    if (common.formerlySerializedAs == nullptr || holderTypeName == nullptr ||
        !zelkor_field_has_attribute(field, common.formerlySerializedAs))
        return;
    ZelkorArray* attributes = zelkor_custom_attrs_field(field, common.formerlySerializedAs);
    ScriptingFieldPtr nameField = zelkor_class_get_field_from_name(common.formerlySerializedAs, "m_oldName");
    if (attributes == nullptr || nameField == nullptr)
        return;
    // The rename registry keeps the texts it is given.
    static std::mutex s_Mutex;
    // A set never moves its entries, so the c_str pointers stay valid as more names arrive.
    // Inserting a known name returns the entry already there, and no second copy is made.
    static std::set<std::string> s_Names;
    const char* newName = zelkor_field_get_name(field);
    for (intptr_t i = 0, n = zelkor_array_length(attributes); i < n; ++i)
    {
        ZelkorObject* attribute = zelkor_array_get_ref(attributes, i);
        ScriptingStringPtr oldName = nullptr;
        if (attribute == nullptr)
            continue;
        zelkor_field_get_value(attribute, nameField, &oldName);
        const std::string text = ScriptStringToUtf8(oldName);
        if (text.empty())
            continue;
        // Held over the lookup and the registration together, so two threads handling the same
        // class cannot both find the rename missing and add it twice.
        std::lock_guard<std::mutex> lock(s_Mutex);
        const char* kept = s_Names.insert(text).first->c_str();
        if (!IsAllowedFieldRename(holderTypeName, kept, newName))
            RegisterAllowedFieldRename(holderTypeName, kept, newName);
    }
}

// Accepts an array class or a generic list and returns an empty shape for anything else. For a
// list, arrayClass is the type of its internal item array, so elements are handled the same way in
// both cases.
ScriptArrayShape GetScriptArrayShape(ScriptingClassPtr fieldClass)
{
    ScriptArrayShape shape;
    if (fieldClass == nullptr)
        return shape;
    if (ScriptClassTypeCode(fieldClass) == ZELKOR_TYPE_SZARRAY)
    {
        shape.arrayClass = fieldClass;
    }
    else
    {
        ScriptingFieldPtr items = GenericListItemsField(fieldClass);
        if (items == nullptr)
            return shape;
        shape.isList = true;
        shape.arrayClass = zelkor_class_from_type(zelkor_field_get_type(items));
        shape.listItemsOffset = zelkor_field_get_offset(items);
        // The int32 size follows the item array.
        void* iterator = nullptr;
        for (ScriptingFieldPtr f = zelkor_class_get_fields(fieldClass, &iterator); f != nullptr;
             f = zelkor_class_get_fields(fieldClass, &iterator))
        {
            if (f == items)
            {
                // Takes the next field from the same iterator, which is the one declared right
                // after the items. If it is not an int32 the list does not have the expected
                // layout, and it is refused rather than read at a wrong offset.
                ScriptingFieldPtr size = zelkor_class_get_fields(fieldClass, &iterator);
                if (size == nullptr || zelkor_type_get_type(zelkor_field_get_type(size)) != ZELKOR_TYPE_I4)
                    return ScriptArrayShape{};
                shape.listSizeOffset = zelkor_field_get_offset(size);
                break;
            }
        }
        // Still 0 if the items field never came up in the enumeration. Offsets count from the
        // start of the object, so a real size field cannot be at 0.
        if (shape.listSizeOffset == 0)
            return ScriptArrayShape{};
    }
    shape.elementClass = zelkor_class_get_element_class(shape.arrayClass);
    shape.elementSize = zelkor_array_element_size(shape.arrayClass);
    return shape;
}

void StoreObjectField(char* address, ScriptingObjectPtr value)
{
    std::memcpy(address, &value, sizeof(value));
}

ScriptingObjectPtr ScriptArrayGetRef(ScriptingArrayPtr array, int64_t index)
{
    return ToScripting(zelkor_array_get_ref(array, intptr_t(index)));
}

// For a list field, list receives the object that must later be handed to SetArray; for an array
// it stays null. A missing holder or a null array gives an empty view.
ScriptArrayView GetArray(const SerializationCommand& command, const ScriptFieldValueLocation& location,
                         ScriptingObjectPtr& list)
{
    list = nullptr;
    if (location.pointer == nullptr)
        return {};
    char* address = location.FieldAddress(command.fieldOffset);
    if (!command.isList)
    {
        ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(LoadObjectField(address));
        return array != nullptr ? ScriptArrayView{array, ScriptingArrayLength(array)} : ScriptArrayView{};
    }
    list = LoadObjectField(address);
    // The new list is not stored in the field yet. SetArray does that, so a pass that only reads
    // the view leaves a null field null.
    if (list == nullptr)
        list = NewScriptObjectWithConstructor(command.fieldClass);
    if (list == nullptr)
        return {};
    char* listData = reinterpret_cast<char*>(list);
    ScriptingArrayPtr items = reinterpret_cast<ScriptingArrayPtr>(LoadObjectField(listData + command.listItemsOffset));
    if (items == nullptr)
        return {};
    int32_t size;
    std::memcpy(&size, listData + command.listSizeOffset, sizeof(size));
    // The item array is usually longer than the list: capacity 8 with size 3 gives a count of 3.
    // Clamping keeps a wrong size, say 12 or -1, from leading outside the array.
    return ScriptArrayView{items, std::clamp<int64_t>(size, 0, ScriptingArrayLength(items))};
}

void SetArray(const SerializationCommand& command, const ScriptFieldValueLocation& location, ScriptingObjectPtr list,
              const ScriptArrayView& view)
{
    // A negative count marks a failed allocation, and the field then keeps its old array.
    if (location.pointer == nullptr || view.count < 0)
        return;
    char* address = location.FieldAddress(command.fieldOffset);
    if (!command.isList)
    {
        StoreObjectField(address, reinterpret_cast<ScriptingObjectPtr>(view.array));
        return;
    }
    if (list == nullptr)
        return;
    char* listData = reinterpret_cast<char*>(list);
    StoreObjectField(listData + command.listItemsOffset, reinterpret_cast<ScriptingObjectPtr>(view.array));
    const int32_t size = int32_t(view.count);
    std::memcpy(listData + command.listSizeOffset, &size, sizeof(size));
    // Stored last, after the items and the size are in place. This is also what attaches a list
    // that GetArray had to create.
    StoreObjectField(address, list);
}

void ResizeArrayView(ScriptArrayView& view, ScriptingClassPtr elementClass, int64_t count)
{
    // Both lengths must match for the array to be reused. A list with capacity 8 and size 3 that
    // is resized to 3 still gets a new array of exactly 3, so the item array and the count agree
    // afterwards.
    if (view.array != nullptr && view.count == count && ScriptingArrayLength(view.array) == count)
        return;
    view.array = ScriptingArrayNew(elementClass, intptr_t(count));
    // A count of -1 records the failure: SetArray then leaves the field alone, and the loops over
    // the elements see the null array.
    view.count = view.array != nullptr ? count : -1;
}

// Runs the default constructor, so field initialisers written in the script take effect. The
// result is null if the allocation failed.
ScriptingObjectPtr NewScriptObjectWithConstructor(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object != nullptr)
        RunDefaultConstructor(object);
    return object;
}

// With store false a newly created object is only returned and the field remains null; an existing
// object is returned either way.
ScriptingObjectPtr GetOrCreateFieldObject(char* address, ScriptingClassPtr klass, bool store)
{
    ScriptingObjectPtr object = LoadObjectField(address);
    if (object != nullptr)
        return object;
    object = NewScriptObjectWithConstructor(klass);
    if (store && object != nullptr)
        StoreObjectField(address, object);
    return object;
}

// Three outcomes: a struct is used in place inside its holder, a class object is loaded or created
// and stored, and without a holder a class gets a loose object while a struct gets a null pointer.
// Code using the location must therefore accept null.
ScriptFieldValueLocation GetNestedValueLocation(const ScriptFieldValueLocation& holder,
                                                const SerializationCommand& command)
{
    const bool isStruct = command.typeCode == ZELKOR_TYPE_VALUETYPE;
    if (holder.pointer == nullptr)
    {
        // Used for this run only.
        char* fresh = isStruct ? nullptr : reinterpret_cast<char*>(ScriptingObjectNew(command.fieldClass));
        return ScriptFieldValueLocation{true, fresh, command.fieldClass};
    }
    char* address = holder.FieldAddress(command.fieldOffset);
    // The address points into the holder's own memory, so writes through it change the field
    // directly. isObject is false, which makes InvokeSerializationCallback box the value.
    if (isStruct)
        return ScriptFieldValueLocation{false, address, command.fieldClass};
    return ScriptFieldValueLocation{
        true, reinterpret_cast<char*>(GetOrCreateFieldObject(address, command.fieldClass, true)), command.fieldClass};
}

// Null comes back for ID 0, for an object that cannot be found and for one of the wrong class. A
// null klass turns the class check off.
ScriptingObjectPtr ScriptObjectForInstanceID(int instanceID, ScriptingClassPtr klass, uint32_t transferFlags)
{
    if (instanceID == 0)
        return nullptr;
    // On the loading thread an object of the files being read that is not
    // read yet is produced (and read after this one), as the engine's own
    // references are: a lookup of live and pending objects alone would
    // leave every reference to a later object null.
    Object* object = (transferFlags & OptionLoadingThread) != 0 ? ResolveInstanceIDForRead(instanceID, true)
                                                                : LookupObjectByInstanceID(instanceID);
    if (object == nullptr)
        return nullptr;
    ScriptingObjectPtr scriptObject = GetOrCreateScriptObjectOf(object);
    // Data may name an object of another class: the field never holds it.
    if (scriptObject != nullptr && klass != nullptr && zelkor_object_isinst(ToZelkor(scriptObject), klass) == nullptr)
        return nullptr;
    return scriptObject;
}

// Text ends at the first NUL, so "ab\0cd" becomes "ab". ScriptStringFromUtf8 cuts in the same way,
// which keeps both directions consistent.
std::string ScriptStringToUtf8(ScriptingStringPtr string)
{
    std::string text = ScriptingStringToCpp(string);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

ScriptingStringPtr ScriptStringFromUtf8(const std::string& text)
{
    return ScriptingStringNewLength(text.data(), uint32_t(::strnlen(text.data(), text.size())));
}

// Returns the class's own implementation of the interface method, or null when there is none to
// call. The result can be kept and passed to InvokeSerializationCallback for any instance of the
// class.
ScriptingMethodPtr ResolveSerializationCallback(ScriptingClassPtr klass, ScriptingMethodPtr interfaceMethod,
                                                const ScriptFieldCommonClasses& common)
{
    if (interfaceMethod == nullptr || common.callbackReceiver == nullptr ||
        !zelkor_class_is_subclass_of(klass, common.callbackReceiver, true))
        return nullptr;
    // Virtual methods resolve on an instance: a fresh one, no constructor.
    ZelkorObject* probe = zelkor_object_new(klass);
    ScriptingMethodPtr method = zelkor_object_get_virtual_method(probe, interfaceMethod);
    // Getting the interface method back, or an abstract one, means there is no body to run.
    if (method == nullptr || method == interfaceMethod ||
        (zelkor_method_get_flags(method) & ZELKOR_METHOD_ATTR_ABSTRACT) != 0)
        return nullptr;
    return method;
}

// Does nothing without a method or a location, so callers need not test for either. For a struct,
// location.klass must be its exact class, because it sets both the boxing and the number of bytes
// copied back.
void InvokeSerializationCallback(ScriptingMethodPtr method, const ScriptFieldValueLocation& location)
{
    if (method == nullptr || location.pointer == nullptr)
        return;
    ScriptingInvocation invocation(method);
    if (location.isObject)
    {
        invocation.object = ToScripting(reinterpret_cast<ZelkorObject*>(location.pointer));
        invocation.Invoke();
        return;
    }
    // A struct's method runs on a boxed copy, copied back after the call.
    ZelkorObject* boxed = zelkor_value_box(location.klass, location.pointer);
    if (boxed == nullptr)
        return;
    invocation.object = ToScripting(boxed);
    invocation.Invoke();
    // Without this copy, whatever the method changed would be lost with the box. The size is that
    // of the bare value, without an object header, matching the unboxed data.
    std::memcpy(location.pointer, zelkor_object_unbox(boxed), size_t(zelkor_class_value_size(location.klass)));
}
