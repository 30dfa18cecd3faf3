// The operations of the script runtime that the engine side (the script
// bridge) calls. Script-side C++ code uses the object model of Core/ and
// System/ instead; both views share the same objects and metadata.
//
// Every function here is safe to call with null arguments where a null
// makes sense (it answers null, 0 or false) and never lets a C++ exception
// escape, except the zelkor_raise_* functions, which unwind to the nearest
// script handler by design.
#pragma once

#include <cstddef>
#include <cstdint>

namespace System
{
class Object;
class String;
class ArrayBase;
class Exception;
class Type;
} // namespace System

struct ZelkorDomain;
struct ZelkorImage;
struct ZelkorClass;
struct ZelkorMethod;
struct ZelkorField;
struct ZelkorType;
struct ZelkorThread;
struct ZelkorLivenessState;

using ZelkorObject = System::Object;
using ZelkorString = System::String;
using ZelkorArray = System::ArrayBase;
using ZelkorException = System::Exception;

// A collector handle: 0 is no handle. Strong handles keep their target alive;
// weak ones read as null once the target has been collected.
using ZelkorGCHandle = uintptr_t;

// Element type codes of types (zelkor_type_get_type).
enum ZelkorTypeCode : int32_t
{
    ZELKOR_TYPE_END = 0,
    ZELKOR_TYPE_VOID = 1,
    ZELKOR_TYPE_BOOLEAN = 2,
    ZELKOR_TYPE_CHAR = 3,
    ZELKOR_TYPE_I1 = 4,
    ZELKOR_TYPE_U1 = 5,
    ZELKOR_TYPE_I2 = 6,
    ZELKOR_TYPE_U2 = 7,
    ZELKOR_TYPE_I4 = 8,
    ZELKOR_TYPE_U4 = 9,
    ZELKOR_TYPE_I8 = 10,
    ZELKOR_TYPE_U8 = 11,
    ZELKOR_TYPE_R4 = 12,
    ZELKOR_TYPE_R8 = 13,
    ZELKOR_TYPE_STRING = 14,
    ZELKOR_TYPE_VALUETYPE = 17,
    ZELKOR_TYPE_CLASS = 18,
    ZELKOR_TYPE_GENERICINST = 21,
    ZELKOR_TYPE_I = 24,
    ZELKOR_TYPE_OBJECT = 28,
    ZELKOR_TYPE_SZARRAY = 29,
};

// Class flags (zelkor_class_get_flags).
enum : uint32_t
{
    ZELKOR_TYPE_ATTR_PUBLIC = 0x1,
    ZELKOR_TYPE_ATTR_INTERFACE = 0x20,
    ZELKOR_TYPE_ATTR_ABSTRACT = 0x80,
    ZELKOR_TYPE_ATTR_SEALED = 0x100,
    ZELKOR_TYPE_ATTR_SERIALIZABLE = 0x2000,
};

// Field flags (zelkor_field_get_flags); the low three bits are the access.
enum : uint32_t
{
    ZELKOR_FIELD_ATTR_ACCESS_MASK = 0x7,
    ZELKOR_FIELD_ATTR_PRIVATE = 0x1,
    ZELKOR_FIELD_ATTR_FAMILY = 0x4,
    ZELKOR_FIELD_ATTR_PUBLIC = 0x6,
    ZELKOR_FIELD_ATTR_STATIC = 0x10,
    ZELKOR_FIELD_ATTR_INIT_ONLY = 0x20,
    ZELKOR_FIELD_ATTR_LITERAL = 0x40,
    ZELKOR_FIELD_ATTR_NOT_SERIALIZED = 0x80,
};

// Method flags (zelkor_method_get_flags).
enum : uint32_t
{
    ZELKOR_METHOD_ATTR_PUBLIC = 0x6,
    ZELKOR_METHOD_ATTR_STATIC = 0x10,
    ZELKOR_METHOD_ATTR_VIRTUAL = 0x40,
    ZELKOR_METHOD_ATTR_ABSTRACT = 0x400,
};

// Filters of zelkor_class_get_method_from_name.
enum : uint32_t
{
    ZELKOR_FIND_INSTANCE_ONLY = 1,
    ZELKOR_FIND_STATIC_ONLY = 2,
    ZELKOR_FIND_NO_PARAMETERS = 4,
    ZELKOR_FIND_NO_BASES = 8,
};

// Object layout, from the declarations: two header words (vtable and class),
// boxed values and string lengths right after them, array elements after the
// array's length word.
extern const int32_t ZELKOR_OBJECT_HEADER_SIZE;
extern const int32_t ZELKOR_ARRAY_DATA_OFFSET;

// ---- Lifetime and domain --------------------------------------------------

void zelkor_set_dirs(const char* assemblyDir, const char* configDir);
void zelkor_set_commandline(int argc, const char* const* argv);
// Finishes the class metadata, creates the domain and attaches the calling
// thread as the main thread. The collector must have been started (GC_INIT).
ZelkorDomain* zelkor_init(const char* rootDomainName);
// The last finalize step: collects and runs what the collector queued.
void zelkor_cleanup(ZelkorDomain* domain);
ZelkorDomain* zelkor_domain_get();
const char* zelkor_domain_get_name(ZelkorDomain* domain);
ZelkorImage* zelkor_get_corlib();

using ZelkorLogCallback = void (*)(int32_t level, const char* message); // 0 info, 1 warning, 2 error
void zelkor_set_log_callback(ZelkorLogCallback callback);

// Threads the runtime did not create attach before they touch script
// objects. Attaching an attached thread, or one the collector already knows,
// is allowed; detach undoes only what attach did.
ZelkorThread* zelkor_thread_attach(ZelkorDomain* domain);
void zelkor_thread_detach(ZelkorThread* thread);
bool zelkor_thread_is_attached();
ZelkorThread* zelkor_thread_current();

// ---- Images (assemblies) --------------------------------------------------

// Name with or without the ".dll" extension; null when no such assembly.
ZelkorImage* zelkor_assembly_open(ZelkorDomain* domain, const char* name);
const char* zelkor_image_get_name(ZelkorImage* image);     // "OrvexEngine"
const char* zelkor_image_get_filename(ZelkorImage* image); // "OrvexEngine.dll"

// ---- Internal calls -------------------------------------------------------

// name: "Namespace.Class::Method" without parameter list. A later
// registration of the same name replaces the earlier one.
void zelkor_add_internal_call(const char* name, const void* function);
// Exact full name first, then the name cut before its first '('.
const void* zelkor_resolve_icall(const char* name);

// ---- Classes --------------------------------------------------------------

// A null image searches every image, the core library first.
ZelkorClass* zelkor_class_from_name(ZelkorImage* image, const char* nameSpace, const char* name);
const char* zelkor_class_get_name(ZelkorClass* klass);
const char* zelkor_class_get_namespace(ZelkorClass* klass);
ZelkorImage* zelkor_class_get_image(ZelkorClass* klass);
ZelkorClass* zelkor_class_get_parent(ZelkorClass* klass);
ZelkorClass* zelkor_class_get_nesting_type(ZelkorClass* klass);
uint32_t zelkor_class_get_flags(ZelkorClass* klass);
bool zelkor_class_is_subclass_of(ZelkorClass* klass, ZelkorClass* base, bool checkInterfaces);
bool zelkor_class_is_abstract(ZelkorClass* klass);
bool zelkor_class_is_interface(ZelkorClass* klass);
bool zelkor_class_is_generic(ZelkorClass* klass); // definition or instance
bool zelkor_class_is_valuetype(ZelkorClass* klass);
bool zelkor_class_is_enum(ZelkorClass* klass);
bool zelkor_class_has_attribute(ZelkorClass* klass, ZelkorClass* attributeClass);
ZelkorType* zelkor_class_get_type(ZelkorClass* klass);
ZelkorType* zelkor_class_enum_basetype(ZelkorClass* klass);
ZelkorClass* zelkor_class_get_element_class(ZelkorClass* klass); // arrays; generic argument 0 otherwise
int32_t zelkor_class_get_generic_argument_count(ZelkorClass* klass);
ZelkorClass* zelkor_class_get_generic_argument(ZelkorClass* klass, int32_t index);
ZelkorClass* zelkor_array_class_get(ZelkorClass* elementClass, uint32_t rank);
// One word per class kept for the engine side (0 until set), read and
// written atomically without any lock; a null class reads 0.
uint64_t zelkor_class_get_engine_word(ZelkorClass* klass);
void zelkor_class_set_engine_word(ZelkorClass* klass, uint64_t word);
int32_t zelkor_class_instance_size(ZelkorClass* klass);
int32_t zelkor_class_value_size(ZelkorClass* klass);         // value types: bytes of the value
int32_t zelkor_class_array_element_size(ZelkorClass* klass); // bytes one element of this class takes in an array
// Iteration over the class's own members in declaration order: start with
// *iterator = nullptr; null ends.
ZelkorMethod* zelkor_class_get_methods(ZelkorClass* klass, void** iterator);
ZelkorField* zelkor_class_get_fields(ZelkorClass* klass, void** iterator);
ZelkorField* zelkor_class_get_field_from_name(ZelkorClass* klass, const char* name); // bases searched
// Runs the class's static initialiser once.
void zelkor_runtime_class_init(ZelkorClass* klass);
// Runs, once each, the static initialisers of every class outside the core
// library and the engine's own image: the scripts' classes, whose statics
// the code reads directly and so never trigger an initialiser on first use.
void zelkor_runtime_init_script_classes();

// ---- Fields ---------------------------------------------------------------

const char* zelkor_field_get_name(ZelkorField* field);
ZelkorType* zelkor_field_get_type(ZelkorField* field);
ZelkorClass* zelkor_field_get_parent(ZelkorField* field);
int32_t zelkor_field_get_offset(ZelkorField* field); // from the object's start, header included
uint32_t zelkor_field_get_flags(ZelkorField* field);
bool zelkor_field_has_attribute(ZelkorField* field, ZelkorClass* attributeClass);
void zelkor_field_get_value(ZelkorObject* object, ZelkorField* field, void* out);
void zelkor_field_set_value(ZelkorObject* object, ZelkorField* field, const void* value);
void zelkor_field_static_get_value(ZelkorField* field, void* out);
void zelkor_field_static_set_value(ZelkorField* field, const void* value);

// Attribute objects (made on each call) of a class, field or method; a null
// attribute class gives all of them. Null when there are none.
ZelkorArray* zelkor_custom_attrs_class(ZelkorClass* klass, ZelkorClass* attributeClass);
ZelkorArray* zelkor_custom_attrs_field(ZelkorField* field, ZelkorClass* attributeClass);
ZelkorArray* zelkor_custom_attrs_method(ZelkorMethod* method, ZelkorClass* attributeClass);

// ---- Methods --------------------------------------------------------------

// argumentCount -1 matches any count; flags are ZELKOR_FIND_*.
ZelkorMethod* zelkor_class_get_method_from_name(ZelkorClass* klass, const char* name, int32_t argumentCount,
                                                uint32_t flags);
const char* zelkor_method_get_name(ZelkorMethod* method);
ZelkorClass* zelkor_method_get_class(ZelkorMethod* method);
uint32_t zelkor_method_get_flags(ZelkorMethod* method);
bool zelkor_method_is_instance(ZelkorMethod* method);
bool zelkor_method_is_generic(ZelkorMethod* method);
bool zelkor_method_has_attribute(ZelkorMethod* method, ZelkorClass* attributeClass);
int32_t zelkor_method_get_param_count(ZelkorMethod* method);
ZelkorType* zelkor_method_get_param(ZelkorMethod* method, int32_t index);
ZelkorType* zelkor_method_get_return_type(ZelkorMethod* method);
// The method that the object's class uses in place of a virtual method.
ZelkorMethod* zelkor_object_get_virtual_method(ZelkorObject* object, ZelkorMethod* method);

// ---- Types ----------------------------------------------------------------

int32_t zelkor_type_get_type(ZelkorType* type); // ZelkorTypeCode
ZelkorClass* zelkor_class_from_type(ZelkorType* type);
bool zelkor_type_is_byref(ZelkorType* type);
// Full name ("System.Int32", "OrvexEngine.Vector3&"); free with zelkor_free.
char* zelkor_type_get_name(ZelkorType* type);
void zelkor_free(void* memory);
System::Type* zelkor_type_get_object(ZelkorType* type);
ZelkorClass* zelkor_class_from_system_type(ZelkorObject* typeObject);

// ---- Objects --------------------------------------------------------------

// Allocates with every field zero and the class set; runs no constructor.
// Null for a null, abstract or interface class, or when allocation fails.
ZelkorObject* zelkor_object_new(ZelkorClass* klass);
ZelkorClass* zelkor_object_get_class(ZelkorObject* object);
// Runs the class's own parameterless constructor; a thrown exception lands in
// *exception (or is reported as unhandled when exception is null) instead of
// passing on. A class without one reports System.MissingMethodException.
void zelkor_runtime_object_init(ZelkorObject* object, ZelkorObject** exception);
ZelkorObject* zelkor_object_isinst(ZelkorObject* object, ZelkorClass* klass);
// Boxing: null for a null class, a class that is not a value type, or null data.
ZelkorObject* zelkor_value_box(ZelkorClass* klass, const void* value);
void* zelkor_object_unbox(ZelkorObject* object); // object + ZELKOR_OBJECT_HEADER_SIZE

// ---- Strings --------------------------------------------------------------

ZelkorString* zelkor_string_new(const char* utf8);                     // null gives null
ZelkorString* zelkor_string_new_len(const char* utf8, uint32_t bytes); // null gives null
ZelkorString* zelkor_string_new_utf16(const char16_t* units, int32_t length);
int32_t zelkor_string_length(ZelkorString* string); // UTF-16 units; null gives 0
char16_t* zelkor_string_chars(ZelkorString* string);
// UTF-16 to UTF-8, lenient: unpaired surrogates are encoded as 3 bytes. out
// must hold 3 bytes per unit; returns the bytes written (no terminator).
size_t zelkor_utf16_to_utf8(const char16_t* units, size_t length, char* out);
// New zero-terminated UTF-8 text; free with zelkor_free. Null gives null.
char* zelkor_string_to_utf8(ZelkorString* string);
ZelkorString* zelkor_string_intern(ZelkorString* string);

// ---- Arrays ---------------------------------------------------------------

// Null for a null class or a negative length.
ZelkorArray* zelkor_array_new(ZelkorClass* elementClass, intptr_t length);
// The same for a caller that writes every element before the array is
// read: a large array of plain values comes without its clearing pass (its
// elements hold whatever the memory held). Reference elements are cleared.
ZelkorArray* zelkor_array_new_uncleared(ZelkorClass* elementClass, intptr_t length);
intptr_t zelkor_array_length(ZelkorArray* array); // null gives 0
int32_t zelkor_array_element_size(ZelkorClass* arrayClass);
char* zelkor_array_addr(ZelkorArray* array, int32_t elementSize, intptr_t index);
void zelkor_array_set_ref(ZelkorArray* array, intptr_t index, ZelkorObject* value);
ZelkorObject* zelkor_array_get_ref(ZelkorArray* array, intptr_t index);

// ---- Collector ------------------------------------------------------------

ZelkorGCHandle zelkor_gchandle_new(ZelkorObject* object, bool pinned);
ZelkorGCHandle zelkor_gchandle_new_weakref(ZelkorObject* object, bool trackResurrection);
ZelkorObject* zelkor_gchandle_get_target(ZelkorGCHandle handle);
void zelkor_gchandle_free(ZelkorGCHandle handle);

void zelkor_gc_collect();
int64_t zelkor_gc_get_heap_size();
int64_t zelkor_gc_get_used_size();
// The finalize step: runs the finalizers the collector has queued, on the
// calling thread (the engine calls it on the main thread once per frame and
// at shutdown). A finalizer that raises is reported; the others still run.
// Returns how many finalizers ran.
int32_t zelkor_gc_run_finalizers();
bool zelkor_gc_finalizers_pending();

// The reachability walk for unloading unused assets. begin calls the stop
// hook at once and keeps collection off until end, which calls the resume
// hook. Every script object of the filter class (or derived) reachable from
// the given roots and the registered statics is reported once, in batches of
// at most capacity objects; each walk call flushes its last batch.
using ZelkorLivenessCallback = void (*)(ZelkorObject** objects, int32_t count, void* userData);
using ZelkorLivenessWorldHook = void (*)();
ZelkorLivenessState* zelkor_liveness_begin(ZelkorClass* filter, int32_t capacity, ZelkorLivenessCallback callback,
                                           void* userData, ZelkorLivenessWorldHook stopHook,
                                           ZelkorLivenessWorldHook resumeHook);
void zelkor_liveness_from_root(ZelkorObject* root, ZelkorLivenessState* state);
void zelkor_liveness_from_statics(ZelkorLivenessState* state);
void zelkor_liveness_end(ZelkorLivenessState* state);

// ---- Invocation and exceptions --------------------------------------------

// arguments: for a value parameter the address of the value, for a reference
// parameter the reference itself, for a by-reference parameter the address
// of the variable. target: the object (a boxed value for value-type
// methods), ignored for static methods. Value results come back boxed, void
// as null. On a script exception the result is null and the exception is in
// *exception, or reported as unhandled when exception is null.
ZelkorObject* zelkor_runtime_invoke(ZelkorMethod* method, void* target, void** arguments, ZelkorObject** exception);
// The same call with the result written to *result instead of boxed: a value
// as the return type's value (zelkor_class_value_size bytes), a reference as
// a ZelkorObject*; nothing for void or a null result. True when the method
// returned; false for a null method or an exception (stored as above).
bool zelkor_runtime_invoke_into(ZelkorMethod* method, void* target, void** arguments, void* result,
                                ZelkorObject** exception);
// For a caller that calls one parameterless method on one target many times
// (the engine's per-frame message calls): whether the pair passes the target
// check of zelkor_runtime_invoke (a static method takes any target), so that
// zelkor_runtime_invoke_prepared may skip it. The answer holds for the
// target's life: an object never changes its class.
bool zelkor_method_prepare_call(ZelkorMethod* method, void* target);
// zelkor_runtime_invoke of a method without parameters whose result is not
// wanted, on a pair zelkor_method_prepare_call accepted: the same frame, the
// same exception delivery, no target check.
void zelkor_runtime_invoke_prepared(ZelkorMethod* method, void* target, ZelkorObject** exception);
// Raises the domain's unhandled-exception event; logs when nobody listens.
void zelkor_unhandled_exception(ZelkorObject* exception);
// Whether a handler of the domain's unhandled-exception event is registered
// (a caller that logs the exception itself reports only then).
bool zelkor_unhandled_exception_has_listeners();

// Null when the class is missing or is not an exception class.
ZelkorException* zelkor_exception_from_name_msg(ZelkorImage* image, const char* nameSpace, const char* name,
                                                const char* message);
[[noreturn]] void zelkor_raise_exception(ZelkorException* exception);
[[noreturn]] void zelkor_raise_null_reference();
