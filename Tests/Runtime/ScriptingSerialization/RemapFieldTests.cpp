/*
 * Tests references to engine objects held in script fields: how a remapping visit changes them,
 * and how they pass through the streams as instance IDs. The fixture runs the object engine and
 * the script bridge together, so that a GameObject has both an ID and a script object to put in a
 * field. Remap sends a References script through the hook with a MapIDs, which answers from its
 * map and logs each question. The tests then compare the fields with ScriptOf and the log with the
 * expected visits.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <map>

using namespace fieldtest;
using namespace FieldTests;
using ObjectList = System::Collections::Generic::List<OrvexEngine::Object*>;

namespace
{
// Engine objects with script objects, and the bridge's hooks in.
class ScriptFieldRemapTest : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        // The object engine comes first because the game manager below is created in it. The
        // bridge has to wait for the base SetUp, which makes the ScriptingManager it is given.
        objecttest::StartObjectEngine(objecttest::StandardTestClasses());
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        ScriptFieldTest::SetUp();
        {
            ConsoleCapture quiet;
            StartScriptBridge(*manager);
        }
        // The base SetUp already filled the table, but the bridge has been started on the manager
        // since. Filling it again makes sure the tests' classes are the ones in place when the
        // class ID table is rebuilt.
        FillTestCommonTable(*manager);
        manager->RebuildClassIDTable();
    }
    void TearDown() override
    {
        // The engine's objects go while the bridge is still running, and the base TearDown comes
        // last because it frees the manager the bridge was started with.
        objecttest::StopObjectEngine();
        StopScriptBridge();
        ScriptFieldTest::TearDown();
    }
    // Creates the script object on first use. The tests compare the returned pointers, so they
    // rely on getting the same script object for the same engine object each time.
    static OrvexEngine::Object* ScriptOf(Object* object)
    {
        return static_cast<OrvexEngine::Object*>(ToZelkor(GetOrCreateScriptObject(object)));
    }
};

// Maps IDs and records what it was asked, with the flags.
class MapIDs : public GenerateIDFunctor
{
public:
    std::map<int, int> map;
    std::vector<std::pair<int, uint32_t>> asked;
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override
    {
        asked.emplace_back(instanceID, metaFlags);
        // An ID without an entry is returned unchanged, so a null reference, asked as 0, stays
        // null unless a test maps 0.
        auto found = map.find(instanceID);
        return found != map.end() ? found->second : instanceID;
    }
};

void Remap(References* script, MapIDs& ids, bool writeBack)
{
    // With writeBack false the functor is still asked, but its answers are not stored in the
    // fields.
    PPtrRemapTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&ids);
    GetScriptFieldTransferHooks().pptrRemap(transfer, ToScripting(script), zelkor::ClassOf<References>(), nullptr);
    EXPECT_EQ(transfer.GetMetaFlagDepth(), 1u); // every push popped
}
} // namespace

TEST_F(ScriptFieldRemapTest, WriteBackRewritesSingleArrayAndListFields)
{
    GameObject* from = objecttest::NewGameObject("from");
    GameObject* to = objecttest::NewGameObject("to");
    References* script = zelkor::New<References>();
    script->single = ScriptOf(from);
    script->array = ArrayOf<OrvexEngine::Object*>({ScriptOf(from), nullptr});
    script->list = zelkor::New<ObjectList>();
    script->list->Add(ScriptOf(from));
    script->nested = zelkor::New<Nested>();
    script->nested->target = ScriptOf(from);
    MapIDs ids;
    ids.map[from->GetInstanceID()] = to->GetInstanceID();

    Remap(script, ids, true);
    EXPECT_EQ(script->single, ScriptOf(to));
    EXPECT_EQ((*script->array)[0], ScriptOf(to));
    EXPECT_EQ((*script->array)[1], nullptr);
    EXPECT_EQ(script->list->get_Item(0), ScriptOf(to));
    EXPECT_EQ(script->nested->target, ScriptOf(to));
    // A null array becomes an empty one with write-back; null references go
    // to the function as 0, with the field's flags.
    ASSERT_NE(script->nestedArray, nullptr);
    EXPECT_EQ(script->nestedArray->Length(), 0);
    // One question for single, two for array, one each for list, the null behaviour and nested's
    // target; the empty nestedArray adds none.
    ASSERT_EQ(ids.asked.size(), 6u);
    // Index 2 is array's null second element, after single and the first element.
    EXPECT_EQ(ids.asked[2], (std::pair<int, uint32_t>(0, 0x800)));
    for (const auto& [id, flags] : ids.asked)
        EXPECT_EQ(flags, 0x800u) << id;
}

TEST_F(ScriptFieldRemapTest, AVisitWithoutWriteBackStillDropsDestroyedObjects)
{
    GameObject* kept = objecttest::NewGameObject("kept");
    GameObject* doomed = objecttest::NewGameObject("doomed");
    References* script = zelkor::New<References>();
    script->single = ScriptOf(doomed);
    script->array = ArrayOf<OrvexEngine::Object*>({ScriptOf(kept), ScriptOf(doomed)});
    // Destroys only the engine object; the script object stays in single and array until the visit
    // replaces it with null.
    DestroyObjectHighLevel(doomed);
    MapIDs ids;
    // An ID unlike that of kept, so writing it back would change the first array element.
    ids.map[kept->GetInstanceID()] = 12345;

    Remap(script, ids, false);
    EXPECT_EQ(script->single, nullptr);
    EXPECT_EQ((*script->array)[0], ScriptOf(kept)); // unchanged without write-back
    EXPECT_EQ((*script->array)[1], nullptr);
    EXPECT_EQ(script->nestedArray, nullptr); // a null array stays null
    ASSERT_NE(script->nested, nullptr);      // a null nested class is filled
}

TEST_F(ScriptFieldRemapTest, ReferencesRoundTripThroughTheStreamAsInstanceIDs)
{
    GameObject* target = objecttest::NewGameObject("target");
    References* script = zelkor::New<References>();
    script->single = ScriptOf(target);
    // The null comes first, so the check also covers the position of each element.
    script->array = ArrayOf<OrvexEngine::Object*>({nullptr, ScriptOf(target)});
    Bytes bytes = WriteScript(script);
    References* copy = zelkor::New<References>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, copy));
    EXPECT_EQ(copy->single, ScriptOf(target));
    ASSERT_EQ(copy->array->Length(), 2);
    EXPECT_EQ((*copy->array)[0], nullptr);
    EXPECT_EQ((*copy->array)[1], ScriptOf(target));
    // A reference to an object of another class than the field's reads as null.
    References* wrongClass = zelkor::New<References>();
    wrongClass->behaviour = nullptr;
    Bytes forged = WriteScript(script);
    // The offset comes to 48: array is a count of 4 bytes plus two records of 12, and the list,
    // never set, is only its count. Just the ID's four bytes are replaced; the rest of behaviour's
    // record stays as written.
    const int id = target->GetInstanceID();
    // behaviour's record follows before (4), single (12), array (4 + 24), list (4).
    std::memcpy(forged.data() + 4 + 12 + 28 + 4, &id, 4);
    // A reference of the wrong class is not a failed read: the call still returns true, and
    // single, stored ahead of it, keeps its value.
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(forged, wrongClass));
    EXPECT_EQ(wrongClass->behaviour, nullptr);
    EXPECT_EQ(wrongClass->single, ScriptOf(target));

    // Assigns a fresh object to copy within the call, so the checks below cannot pass on values
    // left by the earlier stream read.
    ConvertScript(script, copy = zelkor::New<References>());
    EXPECT_EQ(copy->single, ScriptOf(target));
    EXPECT_EQ((*copy->array)[1], ScriptOf(target));
}
