// The challenge definitions the game ships: Content/game compiled as the
// content command compiles it, the player's managers started over it, and
// the catalogue loaded from the compiled text resource by its path.
#include "Game/Content/Lines/LineTable.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/GameRegistration.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/Resources.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using Quenmoor::ChallengeCatalog;
using Quenmoor::ChallengeInfo;
using Quenmoor::ChallengeMode;

class ChallengeDefinitionsEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("game", "test_game_data_engine", {.loadFirstScene = false, .edit = {}}); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        ChallengeCatalog::ResetForTests();
    }
};

TEST_F(ChallengeDefinitionsEngineTest, TheShippedDefinitionsLoadFromTheCompiledTextResource)
{
    ASSERT_TRUE(ChallengeCatalog::LoadCatalog());
    ASSERT_TRUE(ChallengeCatalog::HasDefinitions());

    // Every definition is usable: its own key and id, a reachable target,
    // enabled, and names read for its enumerations (not the defaults of a
    // misspelt name).
    std::set<int32_t> keys;
    std::set<std::string> ids;
    bool fromStats = false;
    for (ChallengeInfo* definition : *ChallengeCatalog::definitions)
    {
        EXPECT_TRUE(keys.insert(definition->key).second) << "key " << definition->key << " twice";
        EXPECT_TRUE(ids.insert(definition->id->ToUtf8()).second) << definition->id->ToUtf8();
        EXPECT_NE(definition->id->ToUtf8(), ChallengeInfo::DefaultId()->ToUtf8());
        EXPECT_GT(definition->target, 0) << definition->id->ToUtf8();
        EXPECT_GT(definition->text1->Length(), 0) << definition->id->ToUtf8();
        EXPECT_TRUE(ChallengeCatalog::IsEnabled(definition->key));
        fromStats = fromStats || definition->mode == ChallengeMode::FromStats;
    }
    EXPECT_GE(keys.size(), 5u);
    EXPECT_TRUE(fromStats);
    ASSERT_NE(ChallengeCatalog::FindById(102), nullptr);
    EXPECT_EQ(ChallengeCatalog::FindById(102)->target, 1000);
}

} // namespace

namespace
{

TEST_F(ChallengeDefinitionsEngineTest, TheShippedCharacterLinesLoadFromTheCompiledTextResource)
{
    ASSERT_TRUE(Quenmoor::LineTable::LoadDefault());
    auto* deaths = Quenmoor::LineTable::GetRecordsOfKind(Quenmoor::LineKind::Death);
    ASSERT_EQ(deaths->get_Count(), 1);
    EXPECT_EQ(deaths->get_Item(0)->lines->get_Count(), 2);
    EXPECT_EQ(deaths->get_Item(0)->GetCharacterSprite(1)->ToUtf8(), "portrait_sad_1");
    EXPECT_EQ(Quenmoor::LineTable::GetRecordsOfKind(Quenmoor::LineKind::Title)->get_Count(), 1);
    Quenmoor::LineTable::ResetForTests();
}

} // namespace
