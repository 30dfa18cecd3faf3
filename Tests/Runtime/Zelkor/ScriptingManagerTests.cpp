/*
 * Tests the string and exception helpers of the bridge and the manager's tables that map script
 * classes to engine class IDs and back. The string and raise tests run without the fixture. The
 * table tests refill the manager's common script table with entries of their own and then ask for
 * classes, methods and IDs. Answers about class IDs are kept between calls, so refilling must drop
 * them, and each manager has its own set.
 */
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

using namespace bridgetest;

TEST(ScriptingStrings, ToCppIsLenientUtf8)
{
    struct Case
    {
        std::u16string units;
        std::string utf8;
    };
    // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four
    // bytes. A lone D800 is not replaced or refused but encoded as if it were a character, in
    // three bytes. The last case mixes lengths of one, two and three bytes.
    const Case cases[] = {
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD800)), "\xED\xA0\x80"},
        {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
    {
        ZelkorString* string = zelkor_string_new_utf16(c.units.data(), int32_t(c.units.size()));
        EXPECT_EQ(ScriptingStringToCpp(string), c.utf8);
    }
    // Null converts to an empty string, so the result cannot tell a null string from an empty one.
    EXPECT_EQ(ScriptingStringToCpp(nullptr), "");
    EXPECT_EQ(ScriptingStringToCppFromRef(nullptr), "");
}

TEST(ScriptingRaise, MessagesAreCutAt5119CharactersAndClassesFollowTheFunction)
{
    const std::string longText(6000, 'x');
    try
    {
        // Of the 6000 characters 881 are dropped without an error. Each FAIL in this test is
        // reached only if the helper returns instead of raising.
        RaiseArgumentException("%s", longText.c_str());
        FAIL();
    }
    catch (const zelkor::Thrown<System::ArgumentException>& raised)
    {
        EXPECT_EQ(ScriptingStringToCpp(raised.Exception()->get_Message()).size(), 5119u);
    }
    try
    {
        // The cast gives the null a pointer type. No message is passed in, and the exception then
        // carries the text "(null)".
        RaiseIfNull(static_cast<void*>(nullptr));
        FAIL();
    }
    catch (const zelkor::Thrown<System::NullReferenceException>& raised)
    {
        EXPECT_EQ(ScriptingStringToCpp(raised.Exception()->get_Message()), "(null)");
    }
    try
    {
        RaiseOrvexException("bad key %d", 7);
        FAIL();
    }
    catch (const zelkor::Thrown<System::Exception>& raised)
    {
        // Found by name only: the scripting API is linked whole.
        EXPECT_EQ(ScriptingClassFullName(zelkor_object_get_class(raised.Exception())), "OrvexEngine.OrvexException");
        EXPECT_EQ(ScriptingStringToCpp(raised.Exception()->get_Message()), "bad key 7");
    }
}

TEST_F(BridgeTest, MissingRequiredEntriesAreLoggedOptionalOnesAreNot)
{
    // Six entries, of which four cannot be found: a class and a method that are required, and a
    // class and a method that are optional. Only the two required ones may be logged, hence the
    // count of 2 below.
    const CommonScriptEntry entries[] = {
        {"OrvexEngine.dll", "OrvexEngine", "Object", nullptr, true},
        {"OrvexEngine.dll", "OrvexEngine", "NoSuchClass", nullptr, true},
        {"OrvexEngine.dll", "OrvexEngine", "NoSuchOptional", nullptr, false},
        {"OrvexEngine.dll", "OrvexEngine", "Object", "NoSuchMethod", true},
        {"OrvexEngine.dll", "OrvexEngine", "Object", "AlsoMissing", false},
        {"OrvexEngine.dll", "OrvexEngine", "Object", "GetInstanceID", true},
    };
    ConsoleCapture console;
    // The reports are written while the table is filled, so the capture has to exist before this
    // call.
    manager->FillCommonScriptTable(entries, std::size(entries));
    const std::string text = console.Text();
    EXPECT_EQ(console.Entries().size(), 2u) << text;
    EXPECT_NE(text.find("Unable to find type [OrvexEngine.dll]OrvexEngine.NoSuchClass"), std::string::npos);
    EXPECT_NE(text.find("Unable to find method NoSuchMethod in [OrvexEngine.dll]OrvexEngine.Object"),
              std::string::npos);
    EXPECT_NE(manager->CommonClass("OrvexEngine", "Object"), nullptr);
    EXPECT_NE(manager->CommonMethod("Object", "GetInstanceID"), nullptr);
    EXPECT_EQ(manager->CommonClass("OrvexEngine", "NoSuchOptional"), nullptr);
    EXPECT_NE(manager->GetEngineImage(), nullptr);
}

TEST_F(BridgeTest, AClassWithoutItsOwnScriptClassGetsItsNearestBases)
{
    ScriptingClassPtr objectClass = manager->GetObjectClass();
    ASSERT_NE(objectClass, nullptr);
    // No script class bears the test behaviour's name: it shows as Behaviour.
    EXPECT_STREQ(zelkor_class_get_name(manager->ScriptClassForClassID(bridgetest::TestBehaviour::kClassID)),
                 "Behaviour");
    EXPECT_EQ(manager->ScriptClassForClassID(kClassIDObject), objectClass);
    EXPECT_EQ(manager->ClassIDForScriptClass(objectClass), kClassIDObject);
    // A script class that has no engine class among its bases gives -1, while an unknown class ID
    // in the other direction gives null.
    EXPECT_EQ(manager->ClassIDForScriptClass(zelkor_class_from_name(nullptr, "System", "String")), -1);
    EXPECT_EQ(manager->ScriptClassForClassID(100000), nullptr);
}

TEST_F(BridgeTest, ClassIDAnswersAreNeverKeptPastTheTablesTheyCameFrom)
{
    ScriptingClassPtr scriptable = manager->CommonClass("OrvexEngine", "ScriptableObject");
    ScriptingClassPtr behaviour = manager->CommonClass("OrvexEngine", "ZelkorBehaviour");
    ASSERT_NE(scriptable, nullptr);
    ASSERT_NE(behaviour, nullptr);
    // This ID must be neither -1 nor that of Object, or the later change of answer would prove
    // nothing.
    const int asBehaviour = manager->ClassIDForScriptClass(behaviour);
    ASSERT_NE(asBehaviour, -1);
    ASSERT_NE(asBehaviour, kClassIDObject);
    EXPECT_EQ(manager->ClassIDForScriptClass(scriptable), asBehaviour);
    EXPECT_EQ(manager->ClassIDForScriptClass(scriptable), asBehaviour); // the kept answer

    // Without ZelkorBehaviour in the table a scriptable object is a plain object.
    const CommonScriptEntry objectOnly[] = {{"OrvexEngine.dll", "OrvexEngine", "Object", nullptr, true}};
    // Refilling has to throw away the answer just kept for ScriptableObject. If it survived, the
    // next check would still see the ID of ZelkorBehaviour.
    manager->FillCommonScriptTable(objectOnly, std::size(objectOnly));
    EXPECT_EQ(manager->ClassIDForScriptClass(scriptable), kClassIDObject);

    // A manager made later reads none of those answers: before its tables are
    // built it knows no class, after that it knows them again.
    auto later = std::make_unique<ScriptingManager>();
    // An answer here would mean that kept IDs are shared between managers.
    EXPECT_EQ(later->ClassIDForScriptClass(behaviour), -1);
    {
        ConsoleCapture quiet;
        later->FillCommonScriptTable();
    }
    // The order matters: the script classes are filled in first, then the class ID table is
    // rebuilt on them.
    later->RebuildClassIDTable();
    EXPECT_EQ(later->ClassIDForScriptClass(behaviour), asBehaviour);
    EXPECT_EQ(later->ClassIDForScriptClass(scriptable), asBehaviour);
    // The first manager still answers from its reduced table, so building the second one has not
    // touched it.
    EXPECT_EQ(manager->ClassIDForScriptClass(scriptable), kClassIDObject);
    manager = std::move(later); // the process's manager now, for the teardown
}
