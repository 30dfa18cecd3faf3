/*
 * Registers small classes, value types and enums, then checks through the runtime's C functions
 * and C++ templates that the metadata describes them as declared: names, parents, fields, offsets,
 * methods, attributes, type objects and static initialisers. Two of the classes carry deliberate
 * registration faults, so that the consistency check has something to report. The initialiser
 * counters are shared between tests: Shape must still be uninitialised when
 * StaticInitialiserRunsOnce starts, so that test has to come before the one that initialises the
 * script classes together.
 */
#include "Tests/Platform/ScriptRuntime/TestSupport.h"

#include "Platform/ScriptRuntime/Core/ClassHead.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/AsyncResult.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace Tests
{

struct Vec2
{
    // Two 4-byte floats and nothing else: the tests rely on a size of 8 and on y lying 4 bytes
    // after x.
    float x;
    float y;
    System::String* ToString() const { return System::String::Format(ZSTR("({0}, {1})"), x, y); }
    // A plain sum, not a geometric length: (1, 2) gives 3, the result expected when the method is
    // invoked by name.
    float Length() const { return x + y; }
};

// The gap between 0 and 3 leaves values without a name. A boxed 7 must therefore print as its
// number, while 3 prints as Angry.
enum class Mood : int32_t
{
    Calm = 0,
    Angry = 3,
};

// The one-byte underlying type makes a Shape field smaller than a word. A pointer follows it
// there, so the consistency check has to accept the alignment padding in between.
enum class Tiny : uint8_t
{
    Small = 1,
};

// Keeps its three constructor arguments in fields, so a test can read back what the registration
// passed: a string, a number and a type.
class Tag final : public System::Attribute
{
    ZELKOR_CLASS(Tag, System::Attribute)
    void Ctor(System::String* text, int32_t weight, System::Type* type)
    {
        m_Text = text;
        m_Weight = weight;
        m_Type = type;
    }
    System::String* m_Text;
    int32_t m_Weight;
    System::Type* m_Type;
};

class Outer : public System::Object
{
    ZELKOR_CLASS(Outer, System::Object)
};

// Declared beside Outer in C++; the nesting exists only in the metadata, through NestedIn in the
// registration.
class Inner final : public System::Object
{
    ZELKOR_CLASS(Inner, System::Object)
};

// Raised by Shape::Cctor and read by two tests, which both allow the initialiser a single run in
// the whole process.
int g_StaticInits = 0;

class Shape : public System::Object
{
    ZELKOR_CLASS(Shape, System::Object)

    static void Cctor() { ++g_StaticInits; }
    static Shape* s_Default;

    Vec2 origin;
    Mood mood;
    Tiny tiny;
    System::Collections::Generic::List<int32_t>* sizes;
    System::Array<System::String*>* names;
    System::Object* anything;
    System::Action<int32_t>* changed;
    int32_t hidden;
};
Shape* Shape::s_Default = nullptr;

// A script class and an engine binding, each with an initialiser.
int g_ScriptInits = 0;
int g_BindingInits = 0;
class ScriptStatics final : public System::Object
{
    ZELKOR_CLASS(ScriptStatics, System::Object)
    static void Cctor() { ++g_ScriptInits; }
};
class BindingStatics final : public System::Object
{
    ZELKOR_CLASS(BindingStatics, System::Object)
    static void Cctor() { ++g_BindingInits; }
};

// A field left out of the registration.
class Leaky final : public System::Object
{
    ZELKOR_CLASS(Leaky, System::Object)
    int32_t listed;
    // The missing entry leaves a hole that alignment can't explain. Counted from the end of an
    // 8-byte aligned header, listed ends at 4 and alsoListed starts at 16, a gap of 12 bytes
    // before a field that needs an alignment of only 4.
    double forgotten;
    int32_t alsoListed;
};

// A field that the C++ constructor sets.
class Eager final : public System::Object
{
    ZELKOR_CLASS(Eager, System::Object)
    int32_t m_Lives = 3;
};

} // namespace Tests

ZELKOR_VALUE_TYPE(Tests::Vec2);
ZELKOR_ENUM(Tests::Mood);
ZELKOR_ENUM(Tests::Tiny);

ZELKOR_REGISTER_VALUE_TYPE(Tests::Vec2, "Tests", "Vec2", "Tests")
{
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
    ZELKOR_METHOD(Length);
}

ZELKOR_REGISTER_ENUM(Tests::Mood, "Tests", "Mood", "Tests")
{
    b.Value("Calm", Tests::Mood::Calm).Value("Angry", Tests::Mood::Angry);
}

ZELKOR_REGISTER_ENUM(Tests::Tiny, "Tests", "Tiny", "Tests")
{
    b.Value("Small", Tests::Tiny::Small);
}

ZELKOR_REGISTER_CLASS(Tests::Tag, "Tests", "Tag", "Tests")
{
    ZELKOR_FIELD(m_Text, Public);
    ZELKOR_FIELD(m_Weight, Public);
    ZELKOR_FIELD(m_Type, Public);
    // The parameter list repeats that of Tag::Ctor. The attributes on Shape and on its hidden
    // field give their arguments in this order: text, weight, type.
    b.Constructor<System::String*, int32_t, System::Type*>();
}

ZELKOR_REGISTER_CLASS(Tests::Outer, "Tests", "Outer", "Tests") {}

// The namespace is empty because a nested class takes it from the class around it: the full name
// comes out as Tests.Outer+Inner.
ZELKOR_REGISTER_CLASS(Tests::Inner, "", "Inner", "Tests")
{
    b.NestedIn<Tests::Outer>();
}

ZELKOR_REGISTER_CLASS(Tests::ScriptStatics, "Tests", "ScriptStatics", "Tests")
{
    b.StaticConstructor<&ScriptStatics::Cctor>();
}
// The last argument is the image name. It is what sets this class apart from ScriptStatics, so the
// joint run of the script classes' initialisers leaves it alone.
ZELKOR_REGISTER_CLASS(Tests::BindingStatics, "Tests", "BindingStatics", "OrvexEngine")
{
    b.StaticConstructor<&BindingStatics::Cctor>();
}
ZELKOR_REGISTER_CLASS(Tests::Shape, "Tests", "Shape", "Tests")
{
    b.Serializable().Attribute<Tests::Tag>("shape", 2, zelkor::TypeArgument<Tests::Inner>());
    b.StaticConstructor<&Shape::Cctor>();
    // The order of these entries is the order in which the field iteration must return them, so
    // the static comes first and the table in the field test has to follow any change here.
    ZELKOR_STATIC_FIELD(s_Default, Public);
    ZELKOR_FIELD(origin, Public);
    ZELKOR_FIELD(mood, Public);
    ZELKOR_FIELD(tiny, Public);
    ZELKOR_FIELD(sizes, Public);
    ZELKOR_FIELD(names, Public);
    ZELKOR_FIELD(anything, Public);
    ZELKOR_FIELD(changed, Public);
    // The only Shape field that is private, not serialized and tagged; the flag and attribute
    // tests look it up by name.
    ZELKOR_FIELD(hidden, Private).NotSerialized().Attribute<Tests::Tag>("field", 1, zelkor::TypeArgument<int32_t>());
}

ZELKOR_REGISTER_CLASS(Tests::Leaky, "Tests", "Leaky", "Tests")
{
    ZELKOR_FIELD(listed, Public);
    ZELKOR_FIELD(alsoListed, Public);
}

// The field is listed, so what gets reported is not a hole but the value 3 that the C++
// initialiser stores in it.
ZELKOR_REGISTER_CLASS(Tests::Eager, "Tests", "Eager", "Tests")
{
    ZELKOR_FIELD(m_Lives, Private);
}

namespace
{

ZelkorField* FieldOf(ZelkorClass* klass, const char* name)
{
    return zelkor_class_get_field_from_name(klass, name);
}

// The runtime hands out the name as a buffer that the caller must release with zelkor_free, so the
// text is copied first. A null name becomes "(null)", since a std::string can't be built from a
// null pointer.
std::string TypeName(ZelkorType* type)
{
    char* name = zelkor_type_get_name(type);
    std::string out = name ? name : "(null)";
    zelkor_free(name);
    return out;
}

TEST(Metadata, RegistrationReportsAFieldLeftOutAndOneSetByTheCppConstructor)
{
    bool leaky = false;
    bool eager = false;
    for (const auto& [level, text] : zelkortest::StartupLog())
    {
        // Level, class name and reason must all occur in the same log entry; once one entry has
        // matched, the flag stays true for the rest of the loop.
        leaky = leaky || (level == 2 && text.find("Registration of Tests.Leaky") != std::string::npos &&
                          text.find("left out") != std::string::npos);
        eager = eager || (level == 2 && text.find("Registration of Tests.Eager") != std::string::npos &&
                          text.find("m_Lives") != std::string::npos);
    }
    EXPECT_TRUE(leaky);
    EXPECT_TRUE(eager);
    // Nothing else was reported: every other registered class tiles its storage.
    for (const auto& [level, text] : zelkortest::StartupLog())
    {
        if (text.find("Registration of") != std::string::npos)
        {
            EXPECT_TRUE(text.find("Tests.Leaky") != std::string::npos || text.find("Tests.Eager") != std::string::npos)
                << text;
        }
    }
}

// Over every registered class of the program (the core library, the example,
// every test's classes): the check's own records, not the log.
TEST(Metadata, EveryRegistrationButTheTwoDeliberateFaultsIsConsistent)
{
    bool leaky = false;
    bool eager = false;
    // The asynchronous call's classes keep native state (flags, a run
    // function) as hidden storage, some of it smaller than a word.
    zelkor::detail::FinalizeClass(zelkor::ClassOf<System::Threading::WaitHandle>());
    // Both classes are finalised before the records are read, so that any problem found in their
    // hidden storage is already listed when the loop runs.
    zelkor::detail::FinalizeClass(zelkor::ClassOf<System::Runtime::Remoting::Messaging::AsyncResult>());
    for (const std::string& problem : zelkor::detail::RegistrationProblems())
    {
        // Searching backwards from position 0 can match only at the start of the text, which makes
        // this a prefix test. The colon ends the class name, so a class called Tests.LeakyOther
        // would not pass for Leaky.
        leaky = leaky || problem.rfind("Tests.Leaky: ", 0) == 0;
        eager = eager || problem.rfind("Tests.Eager: ", 0) == 0;
        EXPECT_TRUE(problem.rfind("Tests.Leaky: ", 0) == 0 || problem.rfind("Tests.Eager: ", 0) == 0) << problem;
    }
    EXPECT_TRUE(leaky);
    EXPECT_TRUE(eager);
}

TEST(Metadata, ClassQueries)
{
    ZelkorClass* shape = zelkor::ClassOf<Tests::Shape>();
    EXPECT_STREQ(zelkor_class_get_name(shape), "Shape");
    EXPECT_STREQ(zelkor_class_get_namespace(shape), "Tests");
    EXPECT_STREQ(zelkor_image_get_name(zelkor_class_get_image(shape)), "Tests");
    EXPECT_STREQ(zelkor_image_get_filename(zelkor_class_get_image(shape)), "Tests.dll");
    EXPECT_EQ(zelkor_class_get_parent(shape), zelkor::ClassOf<System::Object>());
    // Object is the root of the hierarchy, so its parent is null.
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<System::Object>()), nullptr);
    EXPECT_TRUE(zelkor_class_get_flags(shape) & ZELKOR_TYPE_ATTR_SERIALIZABLE);
    EXPECT_FALSE(zelkor_class_is_valuetype(shape));
    EXPECT_TRUE(zelkor_class_is_valuetype(zelkor::ClassOf<Tests::Vec2>()));
    EXPECT_TRUE(zelkor_class_is_enum(zelkor::ClassOf<Tests::Mood>()));
    // Compared by pointer: the base type of the enum must be the very record that TypeOf gives for
    // uint8_t.
    EXPECT_EQ(zelkor_class_enum_basetype(zelkor::ClassOf<Tests::Tiny>()), zelkor::TypeOf<uint8_t>());
    EXPECT_TRUE(zelkor_class_is_abstract(zelkor::ClassOf<System::Attribute>()));
    EXPECT_TRUE(zelkor_class_is_interface(zelkor::ClassOf<System::Collections::IDictionary>()));
    EXPECT_EQ(zelkor_get_corlib(), zelkor_class_get_image(zelkor::ClassOf<System::String>()));
    EXPECT_STREQ(zelkor_image_get_name(zelkor_get_corlib()), "mscorlib");

    // Subclasses, with and without interfaces.
    ZelkorClass* hashtable = zelkor::ClassOf<System::Collections::Hashtable>();
    // The last argument decides whether interfaces count. Hashtable reaches IEnumerable only as an
    // interface, so the same question gives true here and false on the next line.
    EXPECT_TRUE(zelkor_class_is_subclass_of(hashtable, zelkor::ClassOf<System::Collections::IEnumerable>(), true));
    EXPECT_FALSE(zelkor_class_is_subclass_of(hashtable, zelkor::ClassOf<System::Collections::IEnumerable>(), false));
    EXPECT_TRUE(zelkor_class_is_subclass_of(zelkor::ClassOf<System::ArgumentNullException>(),
                                            zelkor::ClassOf<System::Exception>(), false));
    EXPECT_FALSE(zelkor_class_is_subclass_of(zelkor::ClassOf<System::Exception>(),
                                             zelkor::ClassOf<System::ArgumentNullException>(), false));
    // A null class is nobody's subclass: the answer is false and not a crash.
    EXPECT_FALSE(zelkor_class_is_subclass_of(nullptr, shape, true));

    // Nested classes join the enclosing names with '+'.
    ZelkorClass* inner = zelkor::ClassOf<Tests::Inner>();
    EXPECT_EQ(zelkor_class_get_nesting_type(inner), zelkor::ClassOf<Tests::Outer>());
    // With a null image the class is found by namespace and name alone, and both '+' and '/' are
    // accepted between the enclosing and the nested name.
    EXPECT_EQ(zelkor_class_from_name(nullptr, "Tests", "Outer+Inner"), inner);
    EXPECT_EQ(zelkor_class_from_name(nullptr, "Tests", "Outer/Inner"), inner);
    EXPECT_EQ(TypeName(zelkor_class_get_type(inner)), "Tests.Outer+Inner");

    // The core library's classes by name, as the engine's common table finds them.
    for (auto [ns, name] : {std::pair{"System", "Object"},
                            {"System", "String"},
                            {"System", "Int32"},
                            {"System", "Single"},
                            {"System", "Double"},
                            {"System", "Byte"},
                            {"System", "Char"},
                            {"System", "IntPtr"},
                            {"System", "UInt16"},
                            {"System", "UInt32"},
                            {"System", "Int16"},
                            {"System", "Int64"},
                            {"System", "Boolean"},
                            {"System", "MulticastDelegate"},
                            {"System", "DateTime"},
                            {"System", "Enum"},
                            {"System", "IDisposable"},
                            {"System.Collections", "IEnumerator"},
                            {"System.Collections", "Hashtable"},
                            {"System.Collections", "ArrayList"},
                            {"System.Collections", "IList"},
                            {"System.Collections", "IDictionary"},
                            {"System.Collections.Generic", "List`1"},
                            {"System.Security", "SecurityException"},
                            {"System", "Void"}})
        EXPECT_NE(zelkor_class_from_name(zelkor_get_corlib(), ns, name), nullptr) << ns << "." << name;
}

TEST(Metadata, FieldsInDeclarationOrderWithTheirTypesAndOffsets)
{
    ZelkorClass* shape = zelkor::ClassOf<Tests::Shape>();
    // One expected row per field: its name, the kind code of its type and the full type name.
    struct Expected
    {
        const char* name;
        int32_t code;
        const char* type;
    };
    // The enums are reported as value types under their own names, not as integers. The list is a
    // generic instance whose name includes its argument, while the delegate is a plain class named
    // without one.
    const Expected expected[] = {
        {"s_Default", ZELKOR_TYPE_CLASS, "Tests.Shape"},
        {"origin", ZELKOR_TYPE_VALUETYPE, "Tests.Vec2"},
        {"mood", ZELKOR_TYPE_VALUETYPE, "Tests.Mood"},
        {"tiny", ZELKOR_TYPE_VALUETYPE, "Tests.Tiny"},
        {"sizes", ZELKOR_TYPE_GENERICINST, "System.Collections.Generic.List`1<System.Int32>"},
        {"names", ZELKOR_TYPE_SZARRAY, "System.String[]"},
        {"anything", ZELKOR_TYPE_OBJECT, "System.Object"},
        {"changed", ZELKOR_TYPE_CLASS, "System.Action`1"},
        {"hidden", ZELKOR_TYPE_I4, "System.Int32"},
    };
    // Iteration starts from a null iterator, which each call moves on by one field. After the nine
    // rows the next call must return null, which proves that no further field is listed.
    void* iterator = nullptr;
    for (const Expected& e : expected)
    {
        ZelkorField* field = zelkor_class_get_fields(shape, &iterator);
        // Stops the test here, because the checks below would go on to use a null field.
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(zelkor_field_get_name(field), e.name);
        EXPECT_EQ(zelkor_type_get_type(zelkor_field_get_type(field)), e.code) << e.name;
        EXPECT_EQ(TypeName(zelkor_field_get_type(field)), e.type);
        EXPECT_EQ(zelkor_field_get_parent(field), shape);
    }
    EXPECT_EQ(zelkor_class_get_fields(shape, &iterator), nullptr);

    // Offsets count the object header; value-type fields the boxed header too.
    EXPECT_EQ(zelkor_field_get_offset(FieldOf(shape, "origin")), ZELKOR_OBJECT_HEADER_SIZE);
    // The 4-byte x comes first, so y lies at header size + 4, although in an unboxed Vec2 it is
    // only 4 bytes from the start.
    EXPECT_EQ(zelkor_field_get_offset(FieldOf(zelkor::ClassOf<Tests::Vec2>(), "y")), ZELKOR_OBJECT_HEADER_SIZE + 4);
    uint32_t hiddenFlags = zelkor_field_get_flags(FieldOf(shape, "hidden"));
    // Access is a value spread over several bits, so it is masked out and compared, where the
    // flags below are tested as single bits.
    EXPECT_EQ(hiddenFlags & ZELKOR_FIELD_ATTR_ACCESS_MASK, ZELKOR_FIELD_ATTR_PRIVATE);
    EXPECT_TRUE(hiddenFlags & ZELKOR_FIELD_ATTR_NOT_SERIALIZED);
    EXPECT_TRUE(zelkor_field_get_flags(FieldOf(shape, "s_Default")) & ZELKOR_FIELD_ATTR_STATIC);
    // Leads from the field to its type, then to the class, and checks that the class derives from
    // MulticastDelegate.
    EXPECT_TRUE(zelkor_class_is_subclass_of(zelkor_class_from_type(zelkor_field_get_type(FieldOf(shape, "changed"))),
                                            zelkor::ClassOf<System::MulticastDelegate>(), false));

    // Reading and writing through the field records.
    auto* object = zelkor::New<Tests::Shape>();
    Tests::Vec2 origin{1.5f, -2.0f};
    // A value-type field is written from the address of the value. The result is then read through
    // the C++ member, which shows that the recorded offset agrees with the real layout.
    zelkor_field_set_value(object, FieldOf(shape, "origin"), &origin);
    EXPECT_EQ(object->origin.y, -2.0f);
    int32_t hidden = 0;
    object->hidden = 9;
    zelkor_field_get_value(object, FieldOf(shape, "hidden"), &hidden);
    EXPECT_EQ(hidden, 9);
    Tests::Shape::s_Default = object;
    Tests::Shape* read = nullptr;
    // For a reference field the address passed is that of a pointer variable, which receives the
    // object reference itself.
    zelkor_field_static_get_value(FieldOf(shape, "s_Default"), &read);
    EXPECT_EQ(read, object);
    // Drops the reference, so the static doesn't keep this object alive for the tests that follow.
    Tests::Shape::s_Default = nullptr;
}

TEST(Metadata, GenericListLayoutAsTheFieldSerializerReadsIt)
{
    auto* list = System::Collections::Generic::List<int32_t>::New();
    // A capacity of 8 with three items keeps the array length and the item count apart, so a
    // mix-up of the two would show.
    list->set_Capacity(8);
    for (int32_t i = 1; i <= 3; ++i)
        list->Add(i * 10);
    ZelkorClass* klass = zelkor_object_get_class(list);
    EXPECT_STREQ(zelkor_class_get_name(klass), "List`1");
    EXPECT_TRUE(zelkor_class_is_generic(klass));
    EXPECT_EQ(zelkor_class_get_generic_argument(klass, 0), zelkor::ClassOf<int32_t>());
    // The second declared field is the item array; the size follows it.
    void* iterator = nullptr;
    // The result is dropped on purpose: this call only moves the iterator past the first declared
    // field.
    zelkor_class_get_fields(klass, &iterator);
    ZelkorField* items = zelkor_class_get_fields(klass, &iterator);
    ZelkorField* size = zelkor_class_get_fields(klass, &iterator);
    EXPECT_STREQ(zelkor_field_get_name(items), "_items");
    // The size must start right behind the array pointer, with no gap between them.
    EXPECT_EQ(zelkor_field_get_offset(size), zelkor_field_get_offset(items) + static_cast<int32_t>(sizeof(void*)));
    ZelkorArray* array = nullptr;
    zelkor_field_get_value(list, items, &array);
    int32_t count = 0;
    zelkor_field_get_value(list, size, &count);
    // The array's length is the capacity, 8; only the size field tells that three items are in
    // use.
    EXPECT_EQ(zelkor_array_length(array), 8);
    EXPECT_EQ(count, 3);
    // Element size 4 and index 2 address the third item: the loop added 10, 20 and 30.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(zelkor_array_addr(array, 4, 2)), 30);

    // Methods by name work on any element type.
    ZelkorObject* made = zelkor_object_new(zelkor::ClassOf<System::Collections::Generic::List<double>>());
    ZelkorObject* exception = nullptr;
    zelkor_runtime_object_init(made, &exception);
    ZelkorMethod* add = zelkor_class_get_method_from_name(zelkor_object_get_class(made), "Add", 1, 0);
    for (double value : {0.5, 1.5, 2.5, 3.5, 4.5})
    {
        // Each entry is the address of an argument, not the argument itself; a double is passed by
        // pointing at the loop variable.
        void* arguments[] = {&value};
        zelkor_runtime_invoke(add, made, arguments, &exception);
    }
    auto* typed = static_cast<System::Collections::Generic::List<double>*>(made);
    EXPECT_EQ(typed->Count(), 5);
    EXPECT_EQ((*typed)[4], 4.5);
    int32_t index = 1;
    void* getArguments[] = {&index};
    ZelkorMethod* getItem = zelkor_class_get_method_from_name(zelkor_object_get_class(made), "get_Item", 1, 0);
    // The double comes back as a boxed object and has to be unboxed. Index 1 is the second value
    // added, 1.5.
    EXPECT_EQ(zelkor::Unbox<double>(zelkor_runtime_invoke(getItem, made, getArguments, &exception)), 1.5);
    // The argument array holds the address of index, so changing the variable is enough for the
    // next call. With five items the valid indices end at 4, so 5 is the first one out of range.
    index = 5;
    // A managed exception doesn't pass through the invoke as a C++ throw: the result is null and
    // the exception object arrives through the last argument.
    EXPECT_EQ(zelkor_runtime_invoke(getItem, made, getArguments, &exception), nullptr);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::ArgumentOutOfRangeException>());
}

TEST(Metadata, AttributesAreMadeWithTheirArguments)
{
    ZelkorClass* shape = zelkor::ClassOf<Tests::Shape>();
    ZelkorClass* tag = zelkor::ClassOf<Tests::Tag>();
    EXPECT_TRUE(zelkor_class_has_attribute(shape, tag));
    EXPECT_FALSE(zelkor_class_has_attribute(zelkor::ClassOf<Tests::Inner>(), tag));
    // Asking with a null attribute class gives false, even though the class does carry an
    // attribute.
    EXPECT_FALSE(zelkor_class_has_attribute(shape, nullptr));
    ZelkorArray* attributes = zelkor_custom_attrs_class(shape, tag);
    ASSERT_EQ(zelkor_array_length(attributes), 1);
    auto* made = static_cast<Tests::Tag*>(zelkor_array_get_ref(attributes, 0));
    EXPECT_EQ(made->m_Text->ToUtf8(), "shape");
    EXPECT_EQ(made->m_Weight, 2);
    // The type argument arrives as a managed type object, which has to be turned back into a class
    // before it can be compared.
    EXPECT_EQ(zelkor_class_from_system_type(made->m_Type), zelkor::ClassOf<Tests::Inner>());
    EXPECT_NE(zelkor_custom_attrs_class(shape, tag), attributes); // made again on each call

    ZelkorField* hidden = FieldOf(shape, "hidden");
    EXPECT_TRUE(zelkor_field_has_attribute(hidden, tag));
    // A null attribute class means no filter here, so the field's Tag is still returned.
    auto* fieldTag = static_cast<Tests::Tag*>(zelkor_array_get_ref(zelkor_custom_attrs_field(hidden, nullptr), 0));
    EXPECT_EQ(zelkor_class_from_system_type(fieldTag->m_Type), zelkor::ClassOf<int32_t>());
    // A field without a matching attribute gives null and not an empty array, so callers must test
    // the pointer before they ask for a length.
    EXPECT_EQ(zelkor_custom_attrs_field(FieldOf(shape, "mood"), tag), nullptr);
}

TEST(Metadata, ValueTypesAndEnums)
{
    Tests::Vec2 value{1.0f, 2.0f};
    ZelkorObject* boxed = zelkor_value_box(zelkor::ClassOf<Tests::Vec2>(), &value);
    // The boxed object has to reach the ToString of Vec2 itself; whole floats print without
    // decimals.
    EXPECT_EQ(boxed->ToString()->ToUtf8(), "(1, 2)");
    // These are two separate boxes, so equality must compare the contents and not the references.
    EXPECT_TRUE(boxed->Equals(zelkor::Box(Tests::Vec2{1.0f, 2.0f})));
    ZelkorMethod* length = zelkor_class_get_method_from_name(zelkor::ClassOf<Tests::Vec2>(), "Length", 0, 0);
    ZelkorObject* exception = nullptr;
    // The boxed value serves as the instance of the call, and 1 + 2 gives 3.
    EXPECT_FLOAT_EQ(zelkor::Unbox<float>(zelkor_runtime_invoke(length, boxed, nullptr, &exception)), 3.0f);
    // Both sizes are those of the bare value, 8 bytes, without the object header that the field
    // offsets include.
    EXPECT_EQ(zelkor_class_value_size(zelkor::ClassOf<Tests::Vec2>()), 8);
    EXPECT_EQ(zelkor_class_array_element_size(zelkor::ClassOf<Tests::Vec2>()), 8);

    EXPECT_EQ(zelkor::Box(Tests::Mood::Angry)->ToString()->ToUtf8(), "Angry");
    EXPECT_EQ(zelkor::Box(static_cast<Tests::Mood>(7))->ToString()->ToUtf8(), "7");
    EXPECT_EQ(System::Enum::Parse<Tests::Mood>(ZSTR("Angry")), Tests::Mood::Angry);
    // Parsing also accepts the number in place of the name, and ignores the spaces around it.
    EXPECT_EQ(System::Enum::Parse<Tests::Mood>(ZSTR(" 3 ")), Tests::Mood::Angry);
    // Names are matched with regard to case, so "angry" is no member and throws.
    EXPECT_THROW(System::Enum::Parse<Tests::Mood>(ZSTR("angry")), zelkor::Thrown<System::ArgumentException>);
    // The same argument gives its name by default and its number with the D format.
    EXPECT_EQ(System::String::Format(ZSTR("{0} {0:D}"), Tests::Mood::Angry)->ToUtf8(), "Angry 3");
    EXPECT_EQ(System::String::Format(ZSTR("{0}"), zelkor::Box(Tests::Mood::Calm))->ToUtf8(), "Calm");
}

TEST(Metadata, TypesAndTypeObjects)
{
    struct Case
    {
        ZelkorType* type;
        int32_t code;
        const char* name;
    };
    // A mutable reference keeps the code of its value type and adds '&' to the name, while a const
    // reference is described like a plain value. Classes are named through pointers, as in C++
    // signatures.
    const Case cases[] = {
        {zelkor::TypeOf<void>(), ZELKOR_TYPE_VOID, "System.Void"},
        {zelkor::TypeOf<bool>(), ZELKOR_TYPE_BOOLEAN, "System.Boolean"},
        {zelkor::TypeOf<char16_t>(), ZELKOR_TYPE_CHAR, "System.Char"},
        {zelkor::TypeOf<uint8_t>(), ZELKOR_TYPE_U1, "System.Byte"},
        {zelkor::TypeOf<int64_t>(), ZELKOR_TYPE_I8, "System.Int64"},
        {zelkor::TypeOf<double>(), ZELKOR_TYPE_R8, "System.Double"},
        {zelkor::TypeOf<void*>(), ZELKOR_TYPE_I, "System.IntPtr"},
        {zelkor::TypeOf<System::String*>(), ZELKOR_TYPE_STRING, "System.String"},
        {zelkor::TypeOf<Tests::Vec2&>(), ZELKOR_TYPE_VALUETYPE, "Tests.Vec2&"},
        {zelkor::TypeOf<const Tests::Vec2&>(), ZELKOR_TYPE_VALUETYPE, "Tests.Vec2"},
        {zelkor::TypeOf<System::Array<Tests::Vec2>*>(), ZELKOR_TYPE_SZARRAY, "Tests.Vec2[]"},
        {zelkor::TypeOf<System::Collections::Generic::Dictionary<System::String*, int32_t>*>(), ZELKOR_TYPE_GENERICINST,
         "System.Collections.Generic.Dictionary`2<System.String,System.Int32>"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zelkor_type_get_type(c.type), c.code) << c.name;
        EXPECT_EQ(TypeName(c.type), c.name);
    }
    EXPECT_EQ(zelkor_class_get_element_class(zelkor::ClassOf<System::Array<Tests::Vec2>>()),
              zelkor::ClassOf<Tests::Vec2>());
    // A null type gives a null name, the case that TypeName turns into text.
    EXPECT_EQ(zelkor_type_get_name(nullptr), nullptr);

    System::Type* type = System::Type::Of<Tests::Shape>();
    // Compared by pointer: an instance, the class and the type record must all lead to one and the
    // same type object.
    EXPECT_EQ(type, zelkor::New<Tests::Shape>()->GetType());
    EXPECT_EQ(zelkor_type_get_object(zelkor::TypeOf<Tests::Shape*>()), type);
    EXPECT_EQ(zelkor_class_from_system_type(type), zelkor::ClassOf<Tests::Shape>());
    // An object that is not a type object is recognised and gives null; ClassHandleOf below must
    // do the same.
    EXPECT_EQ(zelkor_class_from_system_type(System::String::New("not a type")), nullptr);
    EXPECT_EQ(type->get_FullName()->ToUtf8(), "Tests.Shape");
    EXPECT_EQ(System::Type::GetType(ZSTR("Tests.Outer+Inner")), System::Type::Of<Tests::Inner>());
    // An unknown name gives null and does not throw.
    EXPECT_EQ(System::Type::GetType(ZSTR("Tests.Nothing")), nullptr);
    EXPECT_TRUE(System::Type::Of<System::Exception>()->IsAssignableFrom(System::Type::Of<System::FormatException>()));
    EXPECT_TRUE(System::Type::Of<System::FormatException>()->IsSubclassOf(System::Type::Of<System::Exception>()));
    // The relation is strict: a type is not a subclass of itself.
    EXPECT_FALSE(type->IsSubclassOf(type));

    // What the engine side reads in place: a type object's class, and a
    // class's engine word (registered classes and ones made at run time).
    EXPECT_EQ(System::Type::ClassHandleOf(type), zelkor::ClassOf<Tests::Shape>());
    EXPECT_EQ(System::Type::ClassHandleOf(System::String::New("not a type")), nullptr);
    EXPECT_EQ(System::Type::ClassHandleOf(nullptr), nullptr);
    for (ZelkorClass* klass : {zelkor::ClassOf<Tests::Shape>(), zelkor::ClassOf<System::Array<Tests::Vec2>>()})
    {
        // The word is shared by everything in the process that uses the class, so the old value is
        // saved here and put back after the check.
        const uint64_t kept = zelkor_class_get_engine_word(klass);
        zelkor_class_set_engine_word(klass, 0x0123456789abcdefULL);
        EXPECT_EQ(zelkor::ClassEngineWord(klass), 0x0123456789abcdefULL) << zelkor_class_get_name(klass);
        zelkor_class_set_engine_word(klass, kept);
        EXPECT_EQ(zelkor::ClassEngineWord(klass), kept);
    }
    // A null class reads as 0, so this reader needs no null check before it.
    EXPECT_EQ(zelkor::ClassEngineWord(nullptr), 0u);
}

TEST(Metadata, TwoThreadsAskingForANewClassTypeGetOneObject)
{
    // Classes nobody has asked the type of: arrays nested ever deeper.
    constexpr int kClasses = 200;
    std::vector<ZelkorClass*> classes;
    // Starts at Vec2[][], as other tests already use Vec2[]. Each round of the loop wraps the
    // previous class once more, so the first entry is Vec2[][][] and every later one is a level
    // deeper.
    ZelkorClass* klass = zelkor_array_class_get(zelkor_array_class_get(zelkor::ClassOf<Tests::Vec2>(), 1), 1);
    for (int i = 0; i < kClasses; ++i)
        classes.push_back(klass = zelkor_array_class_get(klass, 1));

    // One list for each thread, so neither needs a lock; they are compared only after both joins.
    std::vector<System::Type*> seen[2];
    std::atomic<int> ready{0};
    auto ask = [&](int side)
    {
        // The thread attaches itself to the runtime before it asks for type objects and detaches
        // when it has finished with them.
        ZelkorThread* thread = zelkor_thread_attach(zelkor_domain_get());
        // Each thread reports in and then spins until both have, so that they go through the list
        // at the same time and are likely to ask for the same new type together.
        ++ready;
        while (ready.load() < 2)
        {
        }
        for (ZelkorClass* each : classes)
            seen[side].push_back(System::Type::Of(each));
        zelkor_thread_detach(thread);
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    first.join();
    second.join();
    for (int i = 0; i < kClasses; ++i)
    {
        ASSERT_NE(seen[0][size_t(i)], nullptr);
        EXPECT_EQ(seen[0][size_t(i)], seen[1][size_t(i)]) << i;
        // A later request from the main thread must also get the object that the two threads saw.
        EXPECT_EQ(System::Type::Of(classes[size_t(i)]), seen[0][size_t(i)]) << i;
        EXPECT_EQ(seen[0][size_t(i)]->GetClassHandle(), classes[size_t(i)]) << i;
    }
}

TEST(Metadata, StaticInitialiserRunsOnce)
{
    // The checks at the end ask for before + 1 and for at most 1, which only fits if before is 0,
    // so nothing may have initialised Shape earlier.
    int before = Tests::g_StaticInits;
    zelkor_runtime_class_init(zelkor::ClassOf<Tests::Shape>());
    zelkor_runtime_class_init(zelkor::ClassOf<Tests::Shape>());
    // A null class is accepted and changes nothing, so the counter still rises by only one.
    zelkor_runtime_class_init(nullptr);
    EXPECT_EQ(Tests::g_StaticInits, before + 1);
    EXPECT_LE(Tests::g_StaticInits, 1);
}

// The scripts' statics are read directly, so no first use runs their
// initialisers: the player runs them all before its first scene, once; the
// engine's bindings keep initialising on their own first use.
TEST(Metadata, TheScriptClassesInitialisersRunOnceTogetherAndTheEnginesAreLeft)
{
    zelkor_runtime_init_script_classes();
    // The second call must find nothing left to run, otherwise the script counter would reach 2.
    zelkor_runtime_init_script_classes();
    EXPECT_EQ(Tests::g_ScriptInits, 1);
    // Holds only as long as no other test initialises BindingStatics.
    EXPECT_EQ(Tests::g_BindingInits, 0);
    EXPECT_EQ(Tests::g_StaticInits, 1); // the class initialised already is not run again
}

TEST(Metadata, MethodsInOrderAndCasts)
{
    ZelkorClass* hashtable = zelkor::ClassOf<System::Collections::Hashtable>();
    void* iterator = nullptr;
    // Methods come back in the order of their registration, one for each call on the same
    // iterator.
    EXPECT_STREQ(zelkor_method_get_name(zelkor_class_get_methods(hashtable, &iterator)), "Add");
    EXPECT_STREQ(zelkor_method_get_name(zelkor_class_get_methods(hashtable, &iterator)), "get_Item");
    // The third argument is the number of parameters, here the key and the value.
    ZelkorMethod* add = zelkor_class_get_method_from_name(hashtable, "Add", 2, 0);
    EXPECT_EQ(zelkor_method_get_param_count(add), 2);
    EXPECT_EQ(zelkor_type_get_type(zelkor_method_get_param(add, 0)), ZELKOR_TYPE_OBJECT);
    EXPECT_EQ(zelkor_type_get_type(zelkor_method_get_return_type(add)), ZELKOR_TYPE_VOID);
    EXPECT_TRUE(zelkor_method_is_instance(add));
    EXPECT_FALSE(zelkor_method_is_generic(add));

    // Held as a plain Object, so that the casts below have to go by the object's runtime class and
    // not by its C++ type.
    System::Object* table = System::Collections::Hashtable::New();
    // As answers a mismatch with null where Cast throws. Both kinds of target are covered, an
    // interface and a class.
    EXPECT_NE(zelkor::As<System::Collections::IDictionary>(table), nullptr);
    EXPECT_EQ(zelkor::As<System::String>(table), nullptr);
    EXPECT_THROW(zelkor::Cast<System::String>(table), zelkor::Thrown<System::InvalidCastException>);
    // Null can be cast to any class and stays null, without an exception.
    EXPECT_EQ(zelkor::Cast<System::String>(nullptr), nullptr);
    // The same cast given the class: the exact class, a base, another class.
    ZelkorClass* stringClass = zelkor::ClassOf<System::String>();
    EXPECT_EQ(zelkor::CastWithClass<System::Collections::Hashtable>(table, hashtable), table);
    EXPECT_EQ(zelkor::CastWithClass<System::Object>(table, zelkor::ClassOf<System::Object>()), table);
    EXPECT_THROW(zelkor::CastWithClass<System::String>(table, stringClass),
                 zelkor::Thrown<System::InvalidCastException>);
    EXPECT_EQ(zelkor::CastWithClass<System::String>(nullptr, stringClass), nullptr);
    // Returns the object itself on a match, interfaces included, and null otherwise; it doesn't
    // throw.
    EXPECT_EQ(zelkor_object_isinst(table, zelkor::ClassOf<System::Collections::ICollection>()), table);
    EXPECT_EQ(zelkor_object_isinst(table, zelkor::ClassOf<System::String>()), nullptr);
}

} // namespace
