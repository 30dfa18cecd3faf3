// Class registration, finalization and the metadata queries.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/MethodGeneration.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <gc/gc.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace zelkor::detail
{

namespace
{

// Bumped whenever a class gains a method or its base: what lookups cached
// over the metadata check before trusting an answer.
std::atomic<uint64_t> s_MethodGeneration{1};

// The tables behind the metadata queries. m_Registered fills as classes announce themselves, while
// a class enters m_All through InitializeMetadata or PublishRuntimeClass. m_Images keeps the order
// of creation, which FindClass follows when it is given no image.
struct Registry
{
    // Recursive because locked paths nest: FinalizeClass holds it while it calls EnsureDescribed,
    // and itself for the parent, which lock it again.
    std::recursive_mutex m_Mutex;
    std::vector<ZelkorClass*> m_Registered;
    std::vector<ZelkorClass*> m_All;
    std::vector<ZelkorImage*> m_Images;
    std::unordered_map<std::string, ZelkorImage*> m_ImagesByName;
    // Filled by IndexClass alone, so a name lookup finds nothing until InitializeMetadata has
    // reached its indexing step or a class is published after the flag below is set.
    std::unordered_map<const ZelkorImage*, std::unordered_map<std::string, ZelkorClass*>> m_ClassesByName;
    bool m_Initialized = false;
};

// Built on first use, so a call made while static objects are still being constructed in another
// source file already finds the registry there.
Registry& TheRegistry()
{
    static Registry* const s_Registry = new Registry; // lives for the whole run
    return *s_Registry;
}

// Lets an image be asked for with or without its extension: "mscorlib.dll" and "mscorlib" give the
// same key. The length must exceed 4, so a bare ".dll" stays as it is and never becomes an empty
// name.
std::string ImageBaseName(const std::string& name)
{
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        return name.substr(0, name.size() - 4);
    return name;
}

// The separator keeps the two parts apart: without it, namespace "A" with name "BC" and namespace
// "AB" with name "C" would share the key "ABC".
std::string NameKey(const std::string& nameSpace, const std::string& name)
{
    return nameSpace + '\n' + name;
}

// A nested class is entered under two spellings, so Inner within Outer is found as "Outer+Inner"
// and as "Outer/Inner", both under the namespace of the outermost class. A class without an image
// is not indexed and cannot be found by name.
void IndexClass(ZelkorClass* klass)
{
    if (!klass->m_Image)
        return;
    auto& table = TheRegistry().m_ClassesByName[klass->m_Image];
    std::string name = klass->m_Name;
    std::string slashName;
    for (ZelkorClass* outer = klass->m_Nesting; outer; outer = outer->m_Nesting)
    {
        name = outer->m_Name + "+" + name;
        // Grows from the inside out. For C in B in A the first pass gives "B/C" and the second
        // "A/B/C". It stays empty for a class that is not nested, which then gets a single entry.
        slashName = outer->m_Name + "/" + (slashName.empty() ? klass->m_Name : slashName);
    }
    ZelkorClass* top = klass;
    while (top->m_Nesting)
        top = top->m_Nesting;
    // emplace keeps an existing entry, so the first class indexed under a key wins and indexing a
    // class twice is harmless.
    table.emplace(NameKey(top->m_Namespace, name), klass);
    if (!slashName.empty())
        table.emplace(NameKey(top->m_Namespace, slashName), klass);
}

// Rounds up to a multiple of the alignment: 13 with alignment 8 gives (13 + 7) / 8 * 8 = 16. An
// alignment of 0 or 1 leaves the value unchanged, which also avoids a division by zero.
int32_t AlignUp(int32_t value, int32_t alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// A code set beforehand wins over the kind. The kind is tested before the generic definition, so a
// generic value type is reported as a value type and not as a generic instance.
int32_t TypeCodeOf(const ZelkorClass* klass)
{
    if (klass->m_Type.m_Code != ZELKOR_TYPE_END)
        return klass->m_Type.m_Code;
    switch (klass->m_Kind)
    {
    case ZelkorClassKind::ValueType:
    case ZelkorClassKind::Enum:
        return ZELKOR_TYPE_VALUETYPE;
    case ZelkorClassKind::Array:
        return ZELKOR_TYPE_SZARRAY;
    default:
        return klass->m_GenericDefinitionClass ? ZELKOR_TYPE_GENERICINST : ZELKOR_TYPE_CLASS;
    }
}

// Registered classes must list every field: the listed fields (with the
// interface parts and hidden storage) have to tile the class's own storage
// in declaration order. A gap is what a field left out looks like.
void CheckLayout(ZelkorClass* klass)
{
    bool isValue = klass->m_Kind == ZelkorClassKind::ValueType;
    // Only plain classes and value types that come with a description are checked. For the rest
    // the function returns without touching m_DataEnd.
    if (!klass->m_Describe || (klass->m_Kind != ZelkorClassKind::Class && !isValue))
        return;
    std::vector<std::pair<int32_t, std::pair<int32_t, const ZelkorField*>>> parts; // offset, (size, field)
    int32_t align = 1;
    for (const ZelkorField* field : klass->m_Fields)
        if (!(field->m_Flags & ZELKOR_FIELD_ATTR_STATIC))
        {
            parts.push_back({field->m_Offset, {field->m_Size, field}});
            align = std::max(align, field->m_Align);
        }
    for (auto [offset, size] : klass->m_OpaqueSlots)
        parts.push_back({offset, {size, nullptr}});
    if (isValue && parts.empty())
        return; // an opaque value (primitives, handles): nothing to check
    // Fields and hidden slots come from two separate lists, and the walk below needs them in the
    // order of their offsets.
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    int32_t header = static_cast<int32_t>(sizeof(System::Object));
    klass->m_DataEnd = klass->m_InstanceSize; // what derived classes start from if this check fails
    // Offsets count from the start of the object, header included, for value types too. A class
    // goes on from where its parent's data ends, not from the parent's full size, because the
    // first derived field may lie in the parent's tail padding. The parent is finalized earlier,
    // so its m_DataEnd is known here.
    int32_t cursor = isValue ? header : (klass->m_Parent ? klass->m_Parent->m_DataEnd : header);
    for (const auto& [offset, part] : parts)
    {
        const auto& [size, field] = part;
        if (offset < cursor)
        {
            if (!field && offset + size <= cursor)
                continue; // an interface part that a base already has
            klass->m_Problems.push_back(FormatText("field '%s' overlaps the storage before it (listed out of order?)",
                                                   field ? field->m_Name.c_str() : "(internal)"));
            // The check stops at the first misfit: the cursor can no longer be relied on, and
            // later parts would only add follow-on reports.
            return;
        }
        // Hidden storage and interface parts: a member smaller than a word
        // (a flag, an atomic counter) may sit at its own size's alignment.
        int32_t fieldAlign = field ? field->m_Align : (size >= 8 ? 8 : size >= 4 ? 4 : size >= 2 ? 2 : 1);
        // Only alignment padding may separate two parts. With the cursor at 20, a field aligned to
        // 8 has to start at 24. If it starts at 32 instead, the report speaks of 12 bytes at
        // offset 20.
        if (offset != AlignUp(cursor, fieldAlign))
        {
            klass->m_Problems.push_back(FormatText("%d bytes at offset %d before '%s' belong to no listed field "
                                                   "(a field left out of the registration?)",
                                                   offset - cursor, cursor,
                                                   field ? field->m_Name.c_str() : "(internal)"));
            return;
        }
        cursor = offset + size;
    }
    // The end of the data before tail padding, which is where the layout check of a derived class
    // starts.
    klass->m_DataEnd = cursor;
    int32_t end = isValue ? header + klass->m_ValueSize : klass->m_InstanceSize;
    int32_t classAlign = isValue ? klass->m_ValueAlign : klass->m_Align;
    // A value's size is rounded without the header, since its alignment counts from the value's
    // own start. Twelve bytes of fields with alignment 8 round to 16, and the header is added back
    // to compare with the end.
    int32_t used = isValue ? AlignUp(cursor - header, classAlign) + header : AlignUp(cursor, classAlign);
    if (used != end)
        klass->m_Problems.push_back(FormatText("%d bytes at the end (from offset %d) belong to no listed field "
                                               "(a field left out of the registration?)",
                                               end - cursor, cursor));
}

// Fields are zero in an object the runtime hands out without its script
// constructor, which holds only if the C++ constructor sets none of them.
void CheckZeroAfterConstruction(ZelkorClass* klass)
{
    auto construct = klass->m_Construct.load(std::memory_order_acquire);
    // The probe needs something to construct, so a class without a constructor function, such as
    // one that cannot be created, is passed over, as are value types and classes made at run time.
    if (klass->m_Kind != ZelkorClassKind::Class || !construct || !klass->m_Describe || klass->m_InstanceSize <= 0)
        return;
    // aligned_alloc wants a size that is a multiple of the alignment, so an instance of 40 bytes
    // gets 48.
    size_t size = static_cast<size_t>(AlignUp(klass->m_InstanceSize, 16));
    void* scratch = std::aligned_alloc(16, size);
    // Cleared first, so that a non-zero byte found afterwards can only have been written by the
    // constructor.
    std::memset(scratch, 0, size);
    construct(scratch);
    for (const ZelkorField* field : klass->m_Fields)
    {
        if (field->m_Flags & ZELKOR_FIELD_ATTR_STATIC)
            continue;
        const unsigned char* bytes = static_cast<const unsigned char*>(scratch) + field->m_Offset;
        // Only the bytes of listed fields are looked at, so the header, padding and hidden storage
        // may be non-zero. Fields of a base class are covered when that base is finalized.
        if (std::any_of(bytes, bytes + field->m_Size, [](unsigned char b) { return b != 0; }))
            klass->m_Problems.push_back(
                FormatText("field '%s' is set by the C++ constructor; set it in Ctor", field->m_Name.c_str()));
    }
    std::free(scratch); // the probe object is dropped without its destructor, like every script object
}

// Flattens an interface and the ones it inherits into m_AllInterfaces without duplicates. The
// interface is finalized first, because its own inherited list is complete only then. If IB
// extends IA, adding IB gives IB and IA, and IA is skipped when the parent class already brought
// it.
void AddInterfaces(ZelkorClass* klass, ZelkorClass* interfaceClass)
{
    FinalizeClass(interfaceClass);
    if (std::find(klass->m_AllInterfaces.begin(), klass->m_AllInterfaces.end(), interfaceClass) ==
        klass->m_AllInterfaces.end())
        klass->m_AllInterfaces.push_back(interfaceClass);
    for (ZelkorClass* inherited : interfaceClass->m_AllInterfaces)
        if (std::find(klass->m_AllInterfaces.begin(), klass->m_AllInterfaces.end(), inherited) ==
            klass->m_AllInterfaces.end())
            klass->m_AllInterfaces.push_back(inherited);
}

} // namespace

// vsnprintf cuts the text to fit the buffer, so a message longer than 1023 characters arrives
// shortened.
std::string FormatText(const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

std::recursive_mutex& MetadataMutex()
{
    return TheRegistry().m_Mutex;
}

// Turns true partway through InitializeMetadata, when the registered classes are described but not
// yet finalized. It does not mean that a given class is finished.
bool RuntimeInitialized()
{
    return TheRegistry().m_Initialized;
}

// Only records the names and the callback. Nothing is resolved yet, since the classes and images
// this one refers to may not have been announced; that waits for EnsureDescribed. The three
// strings are copied and must not be null.
void AnnounceClass(ZelkorClass* klass, const char* nameSpace, const char* name, const char* image,
                   void (*describe)(ZelkorClass*))
{
    klass->m_Namespace = nameSpace;
    klass->m_Name = name;
    klass->m_ImageName = image;
    klass->m_Describe = describe;
    TheRegistry().m_Registered.push_back(klass);
}

// The name may carry the ".dll" ending. An unknown name gives null unless create is set, and a
// repeated name gives the same image, so images can be compared by pointer.
ZelkorImage* ImageNamed(const std::string& name, bool create)
{
    Registry& registry = TheRegistry();
    std::string base = ImageBaseName(name);
    auto found = registry.m_ImagesByName.find(base);
    if (found != registry.m_ImagesByName.end())
        return found->second;
    if (!create)
        return nullptr;
    auto* image = new ZelkorImage;
    image->m_Name = base;
    image->m_FileName = base + ".dll";
    registry.m_ImagesByName.emplace(base, image);
    registry.m_Images.push_back(image);
    return image;
}

ZelkorImage* CoreLibraryImage()
{
    return ImageNamed("mscorlib", true);
}

const std::vector<ZelkorImage*>& Images()
{
    return TheRegistry().m_Images;
}

// Gathers what the checks in FinalizeClass left behind, so it has something to tell only after
// InitializeMetadata. Classes made at run time are not included.
std::vector<std::string> RegistrationProblems()
{
    std::lock_guard lock(MetadataMutex());
    std::vector<std::string> problems;
    for (ZelkorClass* klass : TheRegistry().m_Registered)
        for (const std::string& problem : klass->m_Problems)
            problems.push_back(klass->m_FullName + ": " + problem);
    return problems;
}

// Hands out the registry's own vector, not a copy. Hold MetadataMutex while walking it, because
// PublishRuntimeClass can append to it and move its storage.
const std::vector<ZelkorClass*>& AllClasses()
{
    return TheRegistry().m_All;
}

void EnsureDescribed(ZelkorClass* klass)
{
    std::lock_guard lock(MetadataMutex());
    if (klass->m_Described)
        return;
    // Set before the callback runs, so that a description that leads back to this class returns at
    // once and does not recurse forever. The image is also set first, so the callback can already
    // read it.
    klass->m_Described = true;
    if (!klass->m_ImageName.empty())
        klass->m_Image = ImageNamed(klass->m_ImageName, true);
    if (klass->m_Describe)
        klass->m_Describe(klass);
}

// Completes a described class: base, supertypes, interfaces, full name, type codes and checks,
// with the base and interfaces finished first by recursion. Returning does not prove the class is
// complete: one already in progress further up the stack, or a run-time class before start-up,
// comes back as it was.
void FinalizeClass(ZelkorClass* klass)
{
    if (klass->m_Finalized.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(MetadataMutex());
    // Checked again under the lock, as another thread may have finished the class meanwhile.
    // m_Finalizing changes only under this lock, so finding it set on an unfinished class means
    // this thread is already working on it, and returning breaks the cycle.
    if (klass->m_Finalized.load(std::memory_order_relaxed) || klass->m_Finalizing)
        return;
    EnsureDescribed(klass);
    if (!TheRegistry().m_Initialized && !klass->m_Describe)
        return; // a run-time class made while the registered ones are described: finished at start-up
    // Set only after the early return above, so a class put off until start-up can still be
    // finalized then.
    klass->m_Finalizing = true;

    // The getter lets a class name its base without needing it at registration. Without a getter
    // or a preset parent, enums and value types get the base for their kind, and primitives share
    // that of value types. Interfaces and the root class keep none.
    if (klass->m_ParentGetter)
        klass->m_Parent = klass->m_ParentGetter();
    else if (!klass->m_Parent && klass->m_Kind != ZelkorClassKind::Interface && klass != ObjectClass())
    {
        if (klass->m_Kind == ZelkorClassKind::Enum)
            klass->m_Parent = EnumClass();
        else if (klass->m_Kind == ZelkorClassKind::ValueType || klass->m_Kind == ZelkorClassKind::Primitive)
            klass->m_Parent = ValueTypeClass();
    }
    if (klass->m_Parent)
    {
        // The parent has to be complete here because its lists are copied, not shared: a supertype
        // or interface it gained later would never reach this class.
        FinalizeClass(klass->m_Parent);
        klass->m_Supertypes = klass->m_Parent->m_Supertypes;
        klass->m_AllInterfaces = klass->m_Parent->m_AllInterfaces;
        klass->m_Finalizable = klass->m_Finalizable || klass->m_Parent->m_Finalizable;
        if (!klass->m_Throw)
            klass->m_Throw = klass->m_Parent->m_Throw;
    }
    // The list runs from the root to the class itself, so a position equals a depth. For C
    // deriving from B deriving from Object it is Object, B, C. IsSubclass relies on this order.
    klass->m_Supertypes.push_back(klass);
    for (ZelkorClass* interfaceClass : klass->m_Interfaces)
        AddInterfaces(klass, interfaceClass);
    // The outer class is finished before its name, namespace and own nesting are read for the full
    // name below.
    if (klass->m_Nesting)
        FinalizeClass(klass->m_Nesting);

    std::string name = klass->m_Name;
    const ZelkorClass* top = klass;
    for (const ZelkorClass* outer = klass->m_Nesting; outer; outer = outer->m_Nesting)
    {
        name = outer->m_Name + "+" + name;
        top = outer;
    }
    // A nested class usually has no namespace of its own and takes that of the outermost class.
    // Inner within Outer in namespace N ends up with the full name "N.Outer+Inner"; with no
    // namespace the leading dot is left out.
    if (klass->m_Nesting && klass->m_Namespace.empty())
        klass->m_Namespace = top->m_Namespace;
    klass->m_FullName = top->m_Namespace.empty() ? name : top->m_Namespace + "." + name;

    int32_t code = TypeCodeOf(klass);
    // Written in place on purpose: ClassType may already have handed out the address of m_Type
    // with a provisional code, and those pointers now see the final one.
    klass->m_Type = ZelkorType{klass, code, false};
    klass->m_ByRefType = ZelkorType{klass, code, true};

    // With listed fields, the flag given to SetValueLayout is replaced by what the fields show.
    // Field classes are finalized first so that a reference inside a nested value type counts too.
    // A field of the class's own type is skipped, since it can add nothing new.
    if (klass->m_Kind == ZelkorClassKind::ValueType && !klass->m_Fields.empty())
    {
        bool references = false;
        for (const ZelkorField* field : klass->m_Fields)
            if (!(field->m_Flags & ZELKOR_FIELD_ATTR_STATIC) && field->m_Type->m_Class &&
                field->m_Type->m_Class != klass)
            {
                FinalizeClass(field->m_Type->m_Class);
                references = references || HoldsReferences(field->m_Type->m_Class);
            }
        klass->m_HasReferences = references;
    }

    // HoldsReferences is true for every reference class, so strings have to be named separately to
    // be marked pointer-free.
    klass->m_PointerFree = !HoldsReferences(klass) || klass == StringClass();
    CheckLayout(klass);
    CheckZeroAfterConstruction(klass);
    // A problem is logged and kept for RegistrationProblems, but does not stop the class from
    // being finalized.
    for (const std::string& problem : klass->m_Problems)
        Log(2, "Registration of " + klass->m_FullName + ": " + problem);
    // Pairs with the acquire load at the top: a thread that sees true there without the lock also
    // sees everything written above. Nothing the class needs may be filled in after this store.
    klass->m_Finalized.store(true, std::memory_order_release);
    s_MethodGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Works in passes: describe the registered classes, raise the flag, finalize, then index.
// Finalizing one class reaches into its base, interfaces and field types, so the descriptions come
// first. A second call does nothing.
void InitializeMetadata()
{
    std::lock_guard lock(MetadataMutex());
    Registry& registry = TheRegistry();
    if (registry.m_Initialized)
        return;
    CoreLibraryImage(); // the core library is the first image
    // A copy, so that a class announced while the loops run cannot invalidate their iterators.
    std::vector<ZelkorClass*> registered = registry.m_Registered;
    for (ZelkorClass* klass : registered)
        EnsureDescribed(klass);
    // Has to be raised before finalization starts; until then FinalizeClass keeps turning away
    // classes that have no description callback.
    registry.m_Initialized = true;
    for (ZelkorClass* klass : registered)
    {
        FinalizeClass(klass);
        if (klass->m_Image)
            klass->m_Image->m_Classes.push_back(klass);
        registry.m_All.push_back(klass);
    }
    // Run-time classes made while describing, now that their parts are known.
    for (size_t i = 0; i < registry.m_All.size(); ++i)
        FinalizeClass(registry.m_All[i]);
    // Comes last because the keys are built from the image, nesting and namespace, which the
    // passes above settle. Classes published after the flag was raised are already indexed, and
    // the repeat changes nothing.
    for (ZelkorClass* klass : registry.m_All)
        IndexClass(klass);
}

// The collector never frees this memory but does scan it, so references stored in the class keep
// their targets alive. There is no callback to run, hence the class counts as described; the
// caller fills it in and then calls PublishRuntimeClass.
ZelkorClass* NewRuntimeClass()
{
    void* memory = GC_MALLOC_UNCOLLECTABLE(sizeof(ZelkorClass));
    auto* klass = ::new (memory) ZelkorClass();
    klass->m_Described = true;
    return klass;
}

// Finishes and publishes a class made at run time.
void PublishRuntimeClass(ZelkorClass* klass)
{
    std::lock_guard lock(MetadataMutex());
    Registry& registry = TheRegistry();
    if (std::find(registry.m_All.begin(), registry.m_All.end(), klass) == registry.m_All.end())
        registry.m_All.push_back(klass);
    // Before start-up the class is only listed, and InitializeMetadata finalizes and indexes it
    // later. Afterwards both happen here, finalization first.
    if (registry.m_Initialized)
    {
        FinalizeClass(klass);
        IndexClass(klass);
    }
}

// A nested class is looked up as "Outer+Inner" or "Outer/Inner" with the namespace of the
// outermost class. With a null image the images are tried in order of creation and the first match
// wins.
ZelkorClass* FindClass(ZelkorImage* image, const std::string& nameSpace, const std::string& name)
{
    std::lock_guard lock(MetadataMutex());
    Registry& registry = TheRegistry();
    std::string key = NameKey(nameSpace, name);
    auto lookIn = [&](const ZelkorImage* one) -> ZelkorClass*
    {
        auto table = registry.m_ClassesByName.find(one);
        if (table == registry.m_ClassesByName.end())
            return nullptr;
        auto found = table->second.find(key);
        return found == table->second.end() ? nullptr : found->second;
    };
    if (image)
        return lookIn(image);
    for (const ZelkorImage* one : registry.m_Images)
        if (ZelkorClass* klass = lookIn(one))
            return klass;
    return nullptr;
}

// The offset counts from the start of the object, header included, as zelkor_field_get_value adds
// it to the object's address. m_StaticAddress is not set here, and the static accessors copy
// nothing while it is null.
ZelkorField* AddField(ZelkorClass* klass, const char* name, ZelkorType* type, int32_t offset, int32_t size,
                      int32_t align, uint32_t flags)
{
    auto* field = new ZelkorField;
    field->m_Name = name;
    field->m_Type = type;
    field->m_Parent = klass;
    field->m_Offset = offset;
    field->m_Size = size;
    field->m_Align = align;
    field->m_Flags = flags;
    klass->m_Fields.push_back(field);
    return field;
}

ZelkorMethod* AddMethod(ZelkorClass* klass, const char* name, uint32_t flags, ZelkorType* result,
                        std::vector<ZelkorType*> params, ZelkorInvoker invoke, const void* data)
{
    auto* method = new ZelkorMethod;
    method->m_Name = name;
    method->m_Class = klass;
    method->m_Flags = flags;
    method->m_Return = result;
    method->m_Params = std::move(params);
    method->m_Invoke = invoke;
    method->m_Data = data;
    klass->m_Methods.push_back(method);
    // A lookup cached earlier, even one that found nothing, may now have a different answer; the
    // new number tells its holder to look again.
    s_MethodGeneration.fetch_add(1, std::memory_order_relaxed);
    return method;
}

// Looks at the class's own methods, not those of its bases, and compares only the number of
// parameters. An overload with other types but the same count is reported as present.
bool HasMethodNamed(ZelkorClass* klass, const char* name, size_t paramCount)
{
    for (const ZelkorMethod* method : klass->m_Methods)
        if (method->m_Name == name && method->m_Params.size() == paramCount)
            return true;
    return false;
}

// hasReferences matters for a value type without listed fields; with fields, FinalizeClass works
// the flag out anew.
void SetValueLayout(ZelkorClass* klass, int32_t valueSize, int32_t valueAlign, bool hasReferences)
{
    klass->m_ValueSize = valueSize;
    klass->m_ValueAlign = valueAlign;
    klass->m_HasReferences = hasReferences;
}

void AddEnumValue(ZelkorClass* klass, const char* name, int64_t value)
{
    klass->m_EnumValues.push_back({name, value});
}

bool IsSubclass(const ZelkorClass* klass, const ZelkorClass* base, bool checkInterfaces)
{
    if (!klass || !base)
        return false;
    if (klass == base)
        return true;
    // Needs no walk up the bases: the length of a class's supertype list is its depth, so an
    // ancestor can stand at one place only. With B's list Object, B, the depth is 2, and C derives
    // from B if entry 1 of C's list is B. An empty list means base has not been finalized, and the
    // answer is no.
    size_t depth = base->m_Supertypes.size();
    if (depth && depth <= klass->m_Supertypes.size() && klass->m_Supertypes[depth - 1] == base)
        return true;
    // Interfaces are not in the supertype lists, so they need a search through the flattened list,
    // done only on request.
    if (checkInterfaces && base->m_Kind == ZelkorClassKind::Interface)
        return std::find(klass->m_AllInterfaces.begin(), klass->m_AllInterfaces.end(), base) !=
               klass->m_AllInterfaces.end();
    return false;
}

// The object must not be null. The direct comparison settles the commonest case before the fuller
// test, which counts interfaces as well.
bool IsInstance(const System::Object* object, ZelkorClass* klass)
{
    ZelkorClass* own = object->GetClass();
    return own == klass || IsSubclass(own, klass, true);
}

// Unlike ClassType this does not fill the type in, so its content is valid only once ClassType or
// finalization has done so.
const ZelkorType* TypeOfClass(const ZelkorClass* klass)
{
    return &klass->m_Type;
}

// Usable while classes are still being described. m_Class serves as the mark that the type was
// filled in, and the address stays the same for the life of the class, so types can be compared by
// pointer.
ZelkorType* ClassType(ZelkorClass* klass)
{
    EnsureDescribed(klass);
    if (klass->m_Type.m_Class != klass)
        klass->m_Type = ZelkorType{klass, TypeCodeOf(klass), false}; // before finalization, the code may still change
    return &klass->m_Type;
}

ZelkorType* ClassByRefType(ZelkorClass* klass)
{
    // Makes sure m_Type is filled in, since the by-reference form takes its code from there.
    ClassType(klass);
    if (klass->m_ByRefType.m_Class != klass)
        klass->m_ByRefType = ZelkorType{klass, klass->m_Type.m_Code, true};
    return &klass->m_ByRefType;
}

// Whatever is not a value type, enum or primitive is held through a pointer, interfaces and arrays
// included.
bool IsReferenceClass(const ZelkorClass* klass)
{
    switch (klass->m_Kind)
    {
    case ZelkorClassKind::ValueType:
    case ZelkorClassKind::Enum:
    case ZelkorClassKind::Primitive:
        return false;
    default:
        return true;
    }
}

// Tells whether storage of this type can contain a reference: either it is one itself, or it is a
// value with one inside. The liveness walk uses it to pick the static fields worth scanning.
bool HoldsReferences(const ZelkorClass* klass)
{
    return IsReferenceClass(klass) || klass->m_HasReferences;
}

// A reference takes one pointer, 8 bytes on a 64-bit platform, whatever the size of the object. A
// value takes its unboxed size, without the object header.
int32_t ElementSize(const ZelkorClass* klass)
{
    return IsReferenceClass(klass) ? static_cast<int32_t>(sizeof(void*)) : klass->m_ValueSize;
}

ZelkorClass* UseTypedConstructor(ZelkorClass* klass, System::Object* (*construct)(void* place))
{
    std::lock_guard lock(MetadataMutex());
    // The first caller's constructor stays and later calls change nothing. The store is a release
    // because m_Construct can be read without the lock.
    if (!klass->m_TypedConstruct)
    {
        klass->m_Construct.store(construct, std::memory_order_release);
        klass->m_TypedConstruct = true;
    }
    return klass;
}

// Makes the array class on first request and remembers it in the element class, so there is one
// per element type and array classes can be compared by pointer. The second look under the lock
// keeps two threads from each making one.
ZelkorClass* ArrayClassOf(ZelkorClass* elementClass)
{
    if (ZelkorClass* existing = elementClass->m_ArrayClass.load(std::memory_order_acquire))
        return existing;
    std::lock_guard lock(MetadataMutex());
    if (ZelkorClass* existing = elementClass->m_ArrayClass.load(std::memory_order_relaxed))
        return existing;
    // The name, namespace, nesting and image copied below are known only once the element class is
    // described.
    EnsureDescribed(elementClass);
    ZelkorClass* klass = NewRuntimeClass();
    klass->m_Kind = ZelkorClassKind::Array;
    klass->m_Name = elementClass->m_Name + "[]";
    klass->m_Namespace = elementClass->m_Namespace;
    // Sharing the element's nesting gives the array a matching full name, such as
    // "N.Outer+Inner[]".
    klass->m_Nesting = elementClass->m_Nesting;
    klass->m_Image = elementClass->m_Image;
    klass->m_Parent = ArrayClass();
    klass->m_ElementClass = elementClass;
    klass->m_Flags = ZELKOR_TYPE_ATTR_PUBLIC | ZELKOR_TYPE_ATTR_SEALED | ZELKOR_TYPE_ATTR_SERIALIZABLE;
    // Covers only the part of an array before its data; the elements are not counted.
    klass->m_InstanceSize = System::ArrayBase::kDataOffset;
    klass->m_Construct = &ObjectAccess::Construct<System::ArrayBase>;
    klass->m_Type.m_Code = ZELKOR_TYPE_SZARRAY;
    PublishRuntimeClass(klass);
    elementClass->m_ArrayClass.store(klass, std::memory_order_release); // complete before others see it
    return klass;
}

} // namespace zelkor::detail

using namespace zelkor::detail;

// ---- Classes ---------------------------------------------------------------

ZelkorClass* zelkor_class_from_name(ZelkorImage* image, const char* nameSpace, const char* name)
{
    if (!name || !*name)
        return nullptr;
    // A null namespace means the same as an empty one. The name may be a nested one in either
    // spelling IndexClass enters.
    return FindClass(image, nameSpace ? nameSpace : "", name);
}

// The text belongs to the class and must not be passed to zelkor_free, unlike the result of
// zelkor_type_get_name.
const char* zelkor_class_get_name(ZelkorClass* klass)
{
    return klass ? klass->m_Name.c_str() : nullptr;
}

const char* zelkor_class_get_namespace(ZelkorClass* klass)
{
    return klass ? klass->m_Namespace.c_str() : nullptr;
}

ZelkorImage* zelkor_class_get_image(ZelkorClass* klass)
{
    return klass ? klass->m_Image : nullptr;
}

// Meant to be stored next to a cached lookup and compared before the lookup is reused. The count
// starts at 1, so 0 can mark an empty cache entry. The relaxed load only tells that something
// changed and does not order other reads.
uint64_t zelkor_method_generation()
{
    return zelkor::detail::s_MethodGeneration.load(std::memory_order_relaxed);
}

ZelkorClass* zelkor_class_get_parent(ZelkorClass* klass)
{
    return klass ? klass->m_Parent : nullptr;
}

uint64_t zelkor_class_get_engine_word(ZelkorClass* klass)
{
    return klass ? klass->m_EngineWord.load(std::memory_order_acquire) : 0;
}

// This code stores the word without interpreting it. The release here pairs with the acquire in
// the getter, so whatever the word points to must be complete before it is set.
void zelkor_class_set_engine_word(ZelkorClass* klass, uint64_t word)
{
    if (klass)
        klass->m_EngineWord.store(word, std::memory_order_release);
}

ZelkorClass* zelkor_class_get_nesting_type(ZelkorClass* klass)
{
    return klass ? klass->m_Nesting : nullptr;
}

uint32_t zelkor_class_get_flags(ZelkorClass* klass)
{
    return klass ? klass->m_Flags : 0;
}

bool zelkor_class_is_subclass_of(ZelkorClass* klass, ZelkorClass* base, bool checkInterfaces)
{
    return IsSubclass(klass, base, checkInterfaces);
}

bool zelkor_class_is_abstract(ZelkorClass* klass)
{
    return klass && (klass->m_Flags & ZELKOR_TYPE_ATTR_ABSTRACT);
}

bool zelkor_class_is_interface(ZelkorClass* klass)
{
    return klass && klass->m_Kind == ZelkorClassKind::Interface;
}

bool zelkor_class_is_generic(ZelkorClass* klass)
{
    return klass && (klass->m_GenericDefinition || klass->m_GenericDefinitionClass);
}

bool zelkor_class_is_valuetype(ZelkorClass* klass)
{
    return klass && !IsReferenceClass(klass);
}

bool zelkor_class_is_enum(ZelkorClass* klass)
{
    return klass && klass->m_Kind == ZelkorClassKind::Enum;
}

namespace
{
bool HasAttribute(const std::vector<ZelkorAttribute>& attributes, ZelkorClass* attributeClass)
{
    // A null class matches nothing here, whereas MakeAttributes takes null to mean no filter. In
    // both, an attribute derived from the requested class matches too.
    if (!attributeClass)
        return false;
    for (const ZelkorAttribute& attribute : attributes)
        if (IsSubclass(attribute.m_Class, attributeClass, false))
            return true;
    return false;
}

// Builds new attribute objects on every call, so two calls do not return the same instances. No
// match gives null and not an empty array, which callers have to expect.
ZelkorArray* MakeAttributes(const std::vector<ZelkorAttribute>& attributes, ZelkorClass* attributeClass)
{
    try
    {
        std::vector<const ZelkorAttribute*> chosen;
        for (const ZelkorAttribute& attribute : attributes)
            if (!attributeClass || IsSubclass(attribute.m_Class, attributeClass, false))
                chosen.push_back(&attribute);
        if (chosen.empty())
            return nullptr;
        // The collected array exists before the first attribute is made, so each new object is
        // stored where the collector can see it. The vector above holds only metadata records,
        // never script objects.
        auto* array = System::Array<System::Object*>::New(static_cast<int32_t>(chosen.size()));
        for (size_t i = 0; i < chosen.size(); ++i)
            array->Data()[i] = chosen[i]->m_Create(chosen[i]->m_Arguments);
        return array;
    }
    catch (...)
    {
        return nullptr; // an attribute constructor that raises gives no attributes
    }
}
} // namespace

bool zelkor_class_has_attribute(ZelkorClass* klass, ZelkorClass* attributeClass)
{
    return klass && HasAttribute(klass->m_Attributes, attributeClass);
}

ZelkorArray* zelkor_custom_attrs_class(ZelkorClass* klass, ZelkorClass* attributeClass)
{
    return klass ? MakeAttributes(klass->m_Attributes, attributeClass) : nullptr;
}

ZelkorArray* zelkor_custom_attrs_field(ZelkorField* field, ZelkorClass* attributeClass)
{
    return field ? MakeAttributes(field->m_Attributes, attributeClass) : nullptr;
}

ZelkorArray* zelkor_custom_attrs_method(ZelkorMethod* method, ZelkorClass* attributeClass)
{
    return method ? MakeAttributes(method->m_Attributes, attributeClass) : nullptr;
}

ZelkorType* zelkor_class_get_type(ZelkorClass* klass)
{
    return klass ? ClassType(klass) : nullptr;
}

// An enum keeps its underlying type in m_ElementClass, the same member arrays use for their
// elements, so the kind is tested first.
ZelkorType* zelkor_class_enum_basetype(ZelkorClass* klass)
{
    if (!klass || klass->m_Kind != ZelkorClassKind::Enum || !klass->m_ElementClass)
        return nullptr;
    return ClassType(klass->m_ElementClass);
}

ZelkorClass* zelkor_class_get_element_class(ZelkorClass* klass)
{
    if (!klass)
        return nullptr;
    // Answers for several kinds: the element of an array, the underlying type of an enum, or else
    // the first argument of a generic class, so a generic over int gives int.
    if (klass->m_ElementClass)
        return klass->m_ElementClass;
    return klass->m_GenericArguments.empty() ? nullptr : klass->m_GenericArguments[0];
}

int32_t zelkor_class_get_generic_argument_count(ZelkorClass* klass)
{
    return klass ? static_cast<int32_t>(klass->m_GenericArguments.size()) : 0;
}

ZelkorClass* zelkor_class_get_generic_argument(ZelkorClass* klass, int32_t index)
{
    if (!klass || index < 0 || static_cast<size_t>(index) >= klass->m_GenericArguments.size())
        return nullptr;
    return klass->m_GenericArguments[index];
}

ZelkorClass* zelkor_array_class_get(ZelkorClass* elementClass, uint32_t rank)
{
    // Only one-dimensional arrays exist here; another rank gives null.
    if (!elementClass || rank != 1)
        return nullptr;
    return ArrayClassOf(elementClass);
}

int32_t zelkor_class_instance_size(ZelkorClass* klass)
{
    return klass ? klass->m_InstanceSize : 0;
}

int32_t zelkor_class_value_size(ZelkorClass* klass)
{
    return klass && !IsReferenceClass(klass) ? klass->m_ValueSize : 0;
}

int32_t zelkor_class_array_element_size(ZelkorClass* klass)
{
    return klass ? ElementSize(klass) : 0;
}

ZelkorMethod* zelkor_class_get_methods(ZelkorClass* klass, void** iterator)
{
    if (!klass || !iterator)
        return nullptr;
    // The iterator holds the next index, not a pointer. Start with it at null: the first call
    // reads 0, returns method 0 and stores 1. At the end it stays put and further calls keep
    // giving null. Nothing is allocated, so a walk may be dropped midway. Only the class's own
    // methods are visited.
    auto index = reinterpret_cast<uintptr_t>(*iterator);
    if (index >= klass->m_Methods.size())
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return klass->m_Methods[index];
}

ZelkorField* zelkor_class_get_fields(ZelkorClass* klass, void** iterator)
{
    if (!klass || !iterator)
        return nullptr;
    // Works like zelkor_class_get_methods. Since the iterator is a bare index, it must be reset to
    // null before it is used for another class or for the methods.
    auto index = reinterpret_cast<uintptr_t>(*iterator);
    if (index >= klass->m_Fields.size())
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return klass->m_Fields[index];
}

ZelkorField* zelkor_class_get_field_from_name(ZelkorClass* klass, const char* name)
{
    if (!name)
        return nullptr;
    // Searches from the class towards the root, so a field of a derived class hides one of the
    // same name in a base.
    for (; klass; klass = klass->m_Parent)
        for (ZelkorField* field : klass->m_Fields)
            if (field->m_Name == name)
                return field;
    return nullptr;
}

// Runs the static initialiser at most once. The state is 0 before, 1 while it runs and 2 when
// done, and the first test lets finished classes through without a lock.
void zelkor_runtime_class_init(ZelkorClass* klass)
{
    if (!klass || !klass->m_StaticInit)
        return;
    if (klass->m_StaticInitState.load(std::memory_order_acquire) == 2)
        return;
    // Held for the whole run of the initialiser, so another thread asking for the same class waits
    // here until the state is 2. An initialiser must therefore not wait for a thread that needs
    // the metadata lock.
    std::lock_guard lock(MetadataMutex());
    if (klass->m_StaticInitState.load(std::memory_order_relaxed) != 0)
        return; // done, or running on this thread (a cycle of initialisers)
    klass->m_StaticInitState.store(1, std::memory_order_relaxed);
    try
    {
        klass->m_StaticInit();
    }
    catch (...)
    {
        Log(2, "The static initialiser of " + klass->m_FullName + " raised an exception");
    }
    // Reached after an exception as well: the initialiser is not tried again, and the statics stay
    // as they were when it raised.
    klass->m_StaticInitState.store(2, std::memory_order_release);
}

void zelkor_runtime_init_script_classes()
{
    // The classes are collected first and run afterwards, because an initialiser may publish a new
    // class, such as an array class, and so grow the list being walked.
    std::vector<ZelkorClass*> pending;
    {
        std::lock_guard lock(MetadataMutex());
        const ZelkorImage* core = CoreLibraryImage();
        // Classes without an image and those of the two images excluded here are passed over;
        // their initialisers run when zelkor_runtime_class_init is called for them.
        for (ZelkorClass* klass : TheRegistry().m_All)
            if (klass->m_StaticInit && klass->m_Image && klass->m_Image != core &&
                klass->m_Image->m_Name != "OrvexEngine")
                pending.push_back(klass);
    }
    // In registration order, which is the order the classes were declared to
    // the runtime; each initialiser may itself use another class.
    for (ZelkorClass* klass : pending)
        zelkor_runtime_class_init(klass);
}

// ---- Fields ----------------------------------------------------------------

const char* zelkor_field_get_name(ZelkorField* field)
{
    return field ? field->m_Name.c_str() : nullptr;
}

ZelkorType* zelkor_field_get_type(ZelkorField* field)
{
    return field ? field->m_Type : nullptr;
}

ZelkorClass* zelkor_field_get_parent(ZelkorField* field)
{
    return field ? field->m_Parent : nullptr;
}

// Counts from the start of the object, so for a field of a value type the header has to be
// subtracted to find it in an unboxed value.
int32_t zelkor_field_get_offset(ZelkorField* field)
{
    return field ? field->m_Offset : 0;
}

uint32_t zelkor_field_get_flags(ZelkorField* field)
{
    return field ? field->m_Flags : 0;
}

bool zelkor_field_has_attribute(ZelkorField* field, ZelkorClass* attributeClass)
{
    return field && HasAttribute(field->m_Attributes, attributeClass);
}

// Copies the raw bytes, so out needs room for the field's full size. A reference field yields the
// reference itself and a value field the plain unboxed value. The object has to be of the field's
// class, which is not checked. On null input or a static field, out is left untouched.
void zelkor_field_get_value(ZelkorObject* object, ZelkorField* field, void* out)
{
    if (!object || !field || !out || (field->m_Flags & ZELKOR_FIELD_ATTR_STATIC))
        return;
    std::memcpy(out, reinterpret_cast<const char*>(object) + field->m_Offset, field->m_Size);
}

// The value argument is the address of the data. For a reference field that means the address of a
// variable holding the reference, not the object itself.
void zelkor_field_set_value(ZelkorObject* object, ZelkorField* field, const void* value)
{
    if (!object || !field || !value || (field->m_Flags & ZELKOR_FIELD_ATTR_STATIC))
        return;
    std::memcpy(reinterpret_cast<char*>(object) + field->m_Offset, value, field->m_Size);
}

// Does not trigger the static initialiser; call zelkor_runtime_class_init first if its results are
// wanted.
void zelkor_field_static_get_value(ZelkorField* field, void* out)
{
    if (field && out && field->m_StaticAddress)
        std::memcpy(out, field->m_StaticAddress, field->m_Size);
}

void zelkor_field_static_set_value(ZelkorField* field, const void* value)
{
    // Literal fields are constants and can be read but not written; the call is then ignored.
    if (field && value && field->m_StaticAddress && !(field->m_Flags & ZELKOR_FIELD_ATTR_LITERAL))
        std::memcpy(field->m_StaticAddress, value, field->m_Size);
}

// ---- Methods ---------------------------------------------------------------

ZelkorMethod* zelkor_class_get_method_from_name(ZelkorClass* klass, const char* name, int32_t argumentCount,
                                                uint32_t flags)
{
    if (!name)
        return nullptr;
    // The nearest class wins, and within a class the method added first. Parameter types are not
    // compared, so overloads with the same count cannot be told apart here.
    for (; klass; klass = klass->m_Parent)
    {
        for (ZelkorMethod* method : klass->m_Methods)
        {
            if (method->m_Name != name)
                continue;
            auto count = static_cast<int32_t>(method->m_Params.size());
            // A negative count accepts any number of parameters.
            if (argumentCount >= 0 && count != argumentCount)
                continue;
            bool isStatic = method->m_Flags & ZELKOR_METHOD_ATTR_STATIC;
            if ((flags & ZELKOR_FIND_INSTANCE_ONLY) && isStatic)
                continue;
            if ((flags & ZELKOR_FIND_STATIC_ONLY) && !isStatic)
                continue;
            if ((flags & ZELKOR_FIND_NO_PARAMETERS) && count != 0)
                continue;
            return method;
        }
        if (flags & ZELKOR_FIND_NO_BASES)
            break;
    }
    return nullptr;
}

const char* zelkor_method_get_name(ZelkorMethod* method)
{
    return method ? method->m_Name.c_str() : nullptr;
}

ZelkorClass* zelkor_method_get_class(ZelkorMethod* method)
{
    return method ? method->m_Class : nullptr;
}

uint32_t zelkor_method_get_flags(ZelkorMethod* method)
{
    return method ? method->m_Flags : 0;
}

bool zelkor_method_is_instance(ZelkorMethod* method)
{
    return method && !(method->m_Flags & ZELKOR_METHOD_ATTR_STATIC);
}

bool zelkor_method_is_generic(ZelkorMethod*)
{
    return false; // C++ templates are instantiated before registration: no open generic methods
}

bool zelkor_method_has_attribute(ZelkorMethod* method, ZelkorClass* attributeClass)
{
    return method && HasAttribute(method->m_Attributes, attributeClass);
}

int32_t zelkor_method_get_param_count(ZelkorMethod* method)
{
    return method ? static_cast<int32_t>(method->m_Params.size()) : 0;
}

ZelkorType* zelkor_method_get_param(ZelkorMethod* method, int32_t index)
{
    if (!method || index < 0 || static_cast<size_t>(index) >= method->m_Params.size())
        return nullptr;
    return method->m_Params[index];
}

ZelkorType* zelkor_method_get_return_type(ZelkorMethod* method)
{
    return method ? method->m_Return : nullptr;
}

ZelkorMethod* zelkor_object_get_virtual_method(ZelkorObject* object, ZelkorMethod* method)
{
    if (!object || !method || (method->m_Flags & ZELKOR_METHOD_ATTR_STATIC))
        return method;
    // A method of an interface is always resolved on the object's class, whether or not it carries
    // the virtual flag.
    bool fromInterface = method->m_Class->m_Kind == ZelkorClassKind::Interface;
    if (!fromInterface && !(method->m_Flags & ZELKOR_METHOD_ATTR_VIRTUAL))
        return method;
    // Climbs from the object's own class, so the most derived override is found first, and stops
    // below the class that declared the method. An interface is never on that chain, so for its
    // methods the climb goes on to the root. Parameter types are compared by address, which works
    // because each class has one type record, and a separate one for by-reference.
    for (ZelkorClass* klass = object->GetClass(); klass && klass != method->m_Class; klass = klass->m_Parent)
        for (ZelkorMethod* candidate : klass->m_Methods)
            if (candidate->m_Name == method->m_Name && candidate->m_Params.size() == method->m_Params.size() &&
                !(candidate->m_Flags & ZELKOR_METHOD_ATTR_STATIC) &&
                std::equal(candidate->m_Params.begin(), candidate->m_Params.end(), method->m_Params.begin()))
                return candidate;
    // No class below overrides it, so the method given is the one to run.
    return method;
}

// ---- Types -----------------------------------------------------------------

int32_t zelkor_type_get_type(ZelkorType* type)
{
    return type ? type->m_Code : ZELKOR_TYPE_END;
}

ZelkorClass* zelkor_class_from_type(ZelkorType* type)
{
    return type ? type->m_Class : nullptr;
}

bool zelkor_type_is_byref(ZelkorType* type)
{
    return type && type->m_ByRef;
}

namespace
{
// Arguments are expanded recursively, giving names such as "N.Pair<N.A,N.B>" with no space after
// the comma. An array is left out of this step. Before finalization the full name is empty and the
// short one is used.
std::string TypeName(const ZelkorClass* klass)
{
    std::string name = klass->m_FullName.empty() ? klass->m_Name : klass->m_FullName;
    if (klass->m_GenericDefinitionClass && !klass->m_GenericArguments.empty() &&
        klass->m_Kind != ZelkorClassKind::Array)
    {
        name += '<';
        for (size_t i = 0; i < klass->m_GenericArguments.size(); ++i)
            name += (i ? "," : "") + TypeName(klass->m_GenericArguments[i]);
        name += '>';
    }
    return name;
}
} // namespace

char* zelkor_type_get_name(ZelkorType* type)
{
    if (!type || !type->m_Class)
        return nullptr;
    std::string name = TypeName(type->m_Class);
    if (type->m_ByRef)
        name += '&';
    // The caller owns this copy and releases it with zelkor_free; strdup allocates with malloc,
    // which matches the free there.
    return strdup(name.c_str());
}

void zelkor_free(void* memory)
{
    std::free(memory);
}

System::Type* zelkor_type_get_object(ZelkorType* type)
{
    try
    {
        // Making the type object can raise, and the exception is turned into null so that it does
        // not reach the caller.
        return type && type->m_Class ? System::Type::Of(type->m_Class) : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

// Null until the static initialisers ran, when the checked cast below answers.
ZelkorClass* const zelkor::detail::g_TypeClass = System::Type::ZelkorStaticClass();

ZelkorClass* zelkor_class_from_system_type(ZelkorObject* typeObject)
{
    if (ZelkorClass* klass = System::Type::ClassHandleOf(typeObject))
        return klass;
    auto* type = zelkor::As<System::Type>(typeObject);
    // An object that is not a type gives null.
    return type ? type->GetClassHandle() : nullptr;
}

// ---- Images ----------------------------------------------------------------

ZelkorImage* zelkor_assembly_open(ZelkorDomain* domain, const char* name)
{
    if (!domain || !name || !*name)
        return nullptr;
    std::lock_guard lock(MetadataMutex());
    // Only finds images that already exist and never creates one, so an unknown name gives null.
    // The name may end in ".dll". The domain is tested for null but otherwise plays no part.
    return ImageNamed(name, false);
}

const char* zelkor_image_get_name(ZelkorImage* image)
{
    return image ? image->m_Name.c_str() : nullptr;
}

const char* zelkor_image_get_filename(ZelkorImage* image)
{
    return image ? image->m_FileName.c_str() : nullptr;
}

ZelkorImage* zelkor_get_corlib()
{
    // Creates the image if it does not exist yet, so the result is never null, even before
    // InitializeMetadata.
    return CoreLibraryImage();
}
