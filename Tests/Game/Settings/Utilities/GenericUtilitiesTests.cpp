// The generic utilities over the stand-in scene: prefab instantiation for a
// component, and the list helpers.
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Utilities/CollectionUtil.h"
#include "Game/Settings/Utilities/ServiceCallbacks.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace UtilityTests
{
// Tests the prefab and list helpers on a fake hierarchy, where a clone hook supplies the component
// that a prefab would carry. SetUp installs MarkClones as the hook and registers one prefab;
// g_AddMarker then decides at each instantiation whether the clone gets a Marker. Marker is an
// empty component that gives the templated lookups a type to find. The remaining tests cover list
// comparison, list reuse, deep copies, name search through a hierarchy and callback raising, and
// do not depend on the hook.
class Marker : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Marker, OrvexEngine::ZelkorBehaviour)
};
} // namespace UtilityTests

ZELKOR_REGISTER_CLASS(UtilityTests::Marker, "UtilityTests", "Marker", "Game") {}

namespace
{

using Dravik::ResourceUtil;
using OrvexEngine::GameObject;
using Quenmoor::CollectionUtil;
using UtilityTests::Marker;

// Read by the hook at each clone, so a test can change it between two calls; SetUp puts it back to
// false.
bool g_AddMarker = false;

void MarkClones(GameObject*, GameObject* clone)
{
    if (g_AddMarker)
        clone->AddComponent<Marker>();
}

class GenericUtilitiesTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_AddMarker = false;
        fakehierarchy::SetCloneHook(&MarkClones);
        fakehierarchy::AddResource("Prefabs/Thing", fakehierarchy::Make("Thing"));
    }
    void TearDown() override
    {
        // Taken off so that clones made by other fixtures do not run through MarkClones.
        fakehierarchy::SetCloneHook(nullptr);
        GameTest::TearDown();
    }
};

TEST_F(GenericUtilitiesTest, InstantiatePrefabNamesTheCloneAfterThePathAndAMissingPrefabIsNullWithAnErrorLine)
{
    GameObject* clone = ResourceUtil::InstantiatePrefab(ZSTR("Prefabs/Thing"));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(fakehierarchy::NameOf(clone), "Resource:Prefabs/Thing");
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(ResourceUtil::InstantiatePrefab(ZSTR("Prefabs/Nowhere")), nullptr);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(GenericUtilitiesTest, InstantiateComponentGivesTheClonesComponentOrNullWithAnErrorLineLeavingTheClone)
{
    // The registered prefab has no Marker of its own; the component comes from the hook, so this
    // must be set before the call.
    g_AddMarker = true;
    Marker* marker = ResourceUtil::InstantiateComponent<Marker>(ZSTR("Prefabs/Thing"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(fakehierarchy::NameOf(marker->get_gameObject()), "Resource:Prefabs/Thing");
    EXPECT_TRUE(ErrorLines().empty());

    g_AddMarker = false;
    int32_t made = fakescene::Get().gameObjectsMade;
    // Null does not mean that nothing was made: the caller gets no pointer to the clone that
    // remains.
    EXPECT_EQ(ResourceUtil::InstantiateComponent<Marker>(ZSTR("Prefabs/Thing")), nullptr);
    EXPECT_EQ(fakescene::Get().gameObjectsMade, made + 1); // the clone stays in the scene
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GenericJson"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Prefabs/Thing"), std::string::npos) << errors[0];

    // No prefab: null and only the instantiation's own line.
    EXPECT_EQ(ResourceUtil::InstantiateComponent<Marker>(ZSTR("Prefabs/Nowhere")), nullptr);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(GenericUtilitiesTest, SameElementsCountsMultiplicitiesInAnyOrder)
{
    using Strings = System::Collections::Generic::List<System::String*>;
    auto make = [](std::initializer_list<const char*> items)
    {
        Strings* list = Strings::New();
        for (const char* item : items)
            list->Add(System::String::New(item));
        return list;
    };
    // Same length and same distinct texts, so only the counts tell them apart: "a" occurs twice
    // against once.
    EXPECT_FALSE(CollectionUtil::SameElements(make({"a", "a", "b"}), make({"a", "b", "b"})));
    EXPECT_TRUE(CollectionUtil::SameElements(make({"a", "b"}), make({"b", "a"})));
    EXPECT_FALSE(CollectionUtil::SameElements(make({"a"}), make({"a", "a"})));
    Strings* same = make({"a"});
    EXPECT_TRUE(CollectionUtil::SameElements(same, same));
    // The cast gives the null an element type, which a bare nullptr lacks.
    EXPECT_FALSE(CollectionUtil::SameElements(same, static_cast<Strings*>(nullptr)));
    EXPECT_TRUE(CollectionUtil::SameElements(make({}), make({})));
}

TEST_F(GenericUtilitiesTest, ResetListMakesANullListAndEmptiesAFullOneAndEnsureCapacityOnlyRaises)
{
    using Floats = System::Collections::Generic::List<float>;
    Floats* list = nullptr;
    // The pointer is passed by reference, so a null variable comes back holding a new list.
    CollectionUtil::ResetList(list);
    ASSERT_NE(list, nullptr);
    list->Add(1.0f);
    Floats* before = list;
    CollectionUtil::ResetList(list);
    // An existing list is emptied in place, so other holders of the pointer see the same, now
    // empty, list.
    EXPECT_EQ(list, before);
    EXPECT_EQ(list->Count(), 0);
    CollectionUtil::EnsureCapacity(32, list);
    EXPECT_EQ(list->get_Capacity(), 32);
    CollectionUtil::EnsureCapacity(8, list);
    EXPECT_EQ(list->get_Capacity(), 32);
}

TEST_F(GenericUtilitiesTest, DeepCopyOfTheTrackQueueSharesNoEntryWithTheSource)
{
    auto* queue = zelkor::New<Quenmoor::TrackQueue>();
    queue->Add(zelkor::New<Quenmoor::TrackQueueEntry>());
    // A null entry keeps its place: index 1 of the copy is null too, and the count stays 2.
    queue->Add(nullptr);
    queue->Flag = true;
    Quenmoor::TrackQueue* copy = Quenmoor::CollectionUtil::DeepCopy(queue);
    ASSERT_NE(copy, queue);
    ASSERT_EQ(copy->get_Count(), 2);
    EXPECT_NE((*copy->Entries)[0], (*queue->Entries)[0]);
    EXPECT_NE((*copy->Entries)[0], nullptr);
    EXPECT_EQ((*copy->Entries)[1], nullptr);
    EXPECT_TRUE(copy->Flag);
    copy->Clear();
    EXPECT_EQ(queue->get_Count(), 2);
    EXPECT_ANY_THROW(Quenmoor::CollectionUtil::DeepCopy<Quenmoor::TrackQueue>(nullptr));
}

TEST_F(GenericUtilitiesTest, CollectByNameAddsAnObjectWithTwoMatchesOnceAndIgnoresCase)
{
    GameObject* root = fakehierarchy::Make("Root");
    GameObject* coin = fakehierarchy::Make("GoldCoin", root);
    coin->AddComponent<Marker>();
    // Two markers on one object must give one entry, not one per component found.
    coin->AddComponent<Marker>();
    GameObject* hidden = fakehierarchy::Make("coin_hidden", root);
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    // Matches the name but has no Marker, while Gem below has a Marker but the wrong name. Both
    // stay out, and so does the root, whose name does not match.
    fakehierarchy::Make("CoinWithout", root);
    fakehierarchy::Make("Gem", root)->AddComponent<Marker>();
    auto* rootMarker = root->AddComponent<Marker>();
    System::Collections::Generic::List<GameObject*>* result = nullptr;
    // The search takes in inactive objects and keeps the child order: GoldCoin, then coin_hidden.
    CollectionUtil::CollectByName<Marker>(ZSTR("COIN"), rootMarker, result);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->Count(), 2);
    EXPECT_EQ((*result)[0], coin);
    EXPECT_EQ((*result)[1], hidden);
    // No root: the list is only reset.
    CollectionUtil::CollectByName<Marker>(ZSTR("coin"), nullptr, result);
    EXPECT_EQ(result->Count(), 0);
}

TEST_F(GenericUtilitiesTest, RaiseCallsTheCallbackWithItsArgumentsAndWithoutOneDoesNothing)
{
    using Handler = System::Delegate<void(int32_t, bool)>;
    // Static because the handler is a plain static function, which cannot capture locals.
    static int32_t s_Heard = 0;
    struct Hears
    {
        // Folds both arguments into one number: -3 shows that the value 3 and the flag false both
        // arrived.
        static void Heard(int32_t value, bool flag) { s_Heard = flag ? value : -value; }
    };
    Quenmoor::ServiceCallbacks::Raise<int32_t, bool>(ZSTR("score"), static_cast<Handler*>(nullptr), 3, true);
    EXPECT_EQ(s_Heard, 0);
    EXPECT_TRUE(LogLines().empty());
    Quenmoor::ServiceCallbacks::Raise<int32_t, bool>(ZSTR("score"), Handler::Create(&Hears::Heard), 3, false);
    EXPECT_EQ(s_Heard, -3);
}

} // namespace
