// The player's object queries over script behaviours, answered by the
// script bridge: matches and names go by the script object's class.
#include "Runtime/Player/ObjectDestruction.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

using namespace scriptmanagertest;

TEST_F(ScriptManagerTest, PlayerQueriesGoByTheScriptClassOfABehaviour)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* derived = AddScript(*gameObject, "DerivedLifecycle");
    ZelkorBehaviour* base = AddScript(*gameObject, "Lifecycle");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(derived, nullptr);

    EXPECT_EQ(FindComponentWithScriptClass(*gameObject, ZelkorBehaviour::kClassID, TestClass("Lifecycle")), derived)
        << "the first whose class is the script's or derives from it";
    EXPECT_NE(base, derived);
    EXPECT_EQ(FindComponentWithScriptClass(*gameObject, ZelkorBehaviour::kClassID, TestClass("Routines")), nullptr);
    EXPECT_EQ(GetObjectDescription(derived), "Player (BridgeTests.DerivedLifecycle)");
    DestroyObjectHighLevel(gameObject);
}
