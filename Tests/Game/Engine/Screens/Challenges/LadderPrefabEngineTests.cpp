// The ladder from its shipped prefabs on the OpenGL ES 3 device: every part
// the panel and the rows look for is wired, a three-tier challenge with
// pending progress builds its rows, dots, badges and both markers, the
// climb's frame is pinned as Tests/Golden/Game/Screens/challenge_ladder.png
// (ORVEX_UPDATE_GOLDEN=1 rewrites it), and the reveal runs to its end.
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderWorld.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;
using api::Vector3;
using Quenmoor::ChallengeTierPanel;
using Quenmoor::EventDefinition;

// Per channel: the rasteriser's rounding may move a value by one or two.
constexpr int kTolerance = 3;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

bool ReadPicture(const std::string& path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

int WorstDifference(const Picture& a, const Picture& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

template <class T> T* Part(api::GameObject* root, const char* path)
{
    api::Transform* found = root->get_transform()->Find(System::String::New(path));
    return found ? found->GetComponent<T>() : nullptr;
}

class LadderPrefabTest : public ladderengine::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        api::GameObject* prefab = Prefab("UI/Challenges/ChallengeLadder");
        ASSERT_TRUE(Alive(prefab));
        api::GameObject* popups = api::GameObject::Find(ZSTR("Popups"));
        ASSERT_TRUE(Alive(popups));
        ladder = Quenmoor::UITools::AddChild(popups, prefab);
        m_Made.push_back(ladder);
        panel = zelkor::New<ChallengeTierPanel>();
        kept = zelkor::Handle<ChallengeTierPanel>(panel);
        panel->titleLabel = Part<Quenmoor::UILabel>(ladder, "Title");
        panel->descriptionLabel = Part<Quenmoor::UILabel>(ladder, "Description");
        panel->scrollView = Part<Quenmoor::UIScroller>(ladder, "ScrollView");
        panel->rowGrid = Part<Quenmoor::UIGridLayout>(ladder, "ScrollView/Grid");
        panel->backdrop = Part<Quenmoor::ClipPositionTint>(ladder, "ScrollView/Backdrop");
        panel->scrollFocus = Part<Quenmoor::ConnectorDot>(ladder, "ScrollView/Focus");
        panel->rowPrefab = Prefab("UI/Challenges/TierRow");
        panel->dotPrefab = Prefab("UI/Challenges/ConnectorDot");
        panel->markerPrefab = Prefab("UI/Challenges/ProgressMarker");
        panel->startMarkerPrefab = Prefab("UI/Challenges/StartMarker");
        ASSERT_TRUE(Alive(panel->scrollView.Get()));
        ASSERT_TRUE(Alive(panel->rowGrid.Get()));
        ASSERT_TRUE(Alive(panel->backdrop.Get()));
        ASSERT_TRUE(Alive(panel->scrollFocus.Get()));
        ASSERT_TRUE(Alive(panel->rowPrefab.Get()));
        panel->Prepare();
    }

    api::GameObject* ladder = nullptr;
    ChallengeTierPanel* panel = nullptr;
    // The panel is a plain script object: held where the collector looks.
    zelkor::Handle<ChallengeTierPanel> kept;
};

TEST_F(LadderPrefabTest, TheShippedPrefabsWireEveryPartTheLadderUses)
{
    auto* row = panel->rowPrefab->GetComponent<Quenmoor::ChallengeTierRow>();
    ASSERT_TRUE(Alive(row));
    const std::vector<api::Object*> rowParts = {row->lineWidget.Get(), row->titleLabel.Get(), row->detailLabel.Get(),
                                                row->firstSlot.Get(),  row->secondSlot.Get(), row->bottomCap.Get(),
                                                row->topCap.Get(),     row->badgePrefab.Get()};
    for (size_t i = 0; i < rowParts.size(); ++i)
        EXPECT_TRUE(Alive(rowParts[i])) << i;
    auto* badge = row->badgePrefab->GetComponent<Quenmoor::TierRewardBadge>();
    ASSERT_TRUE(Alive(badge));
    const std::vector<api::Object*> badgeParts = {badge->rewardIcon.Get(), badge->amountLabel.Get(),
                                                  badge->currencySprite.Get(), badge->highlightFrame.Get(),
                                                  badge->normalFrame.Get()};
    for (size_t i = 0; i < badgeParts.size(); ++i)
        EXPECT_TRUE(Alive(badgeParts[i])) << i;
    EXPECT_TRUE(Alive(panel->dotPrefab->GetComponent<Quenmoor::ConnectorDot>()->dotWidget.Get()));
    ASSERT_TRUE(Alive(panel->marker.Get()));
    ASSERT_TRUE(Alive(panel->startMarker.Get()));
    EXPECT_TRUE(panel->marker->animate);
    EXPECT_TRUE(Alive(panel->marker->iconSprite.Get()));
    EXPECT_FLOAT_EQ(panel->rowGrid->cellSizeY, 50.0f);
}

TEST_F(LadderPrefabTest, AThreeTierLadderWithPendingProgressClimbsAsItsGoldenFrameShowsAndRevealsToItsEnd)
{
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10, 0, 0, 250}, {20, 1, 1, 5}, {40, 1, 0, 900}});
    challenge->theme->colour1 = api::Color(0.2f, 0.3f, 0.6f, 1);
    challenge->theme->colour2 = api::Color(0.1f, 0.15f, 0.3f, 1);
    challenge->theme->colour3 = api::Color(1, 1, 1, 1);
    panel->Bind(challenge, challenge->activeTiers, 25, 12, nullptr);
    ASSERT_EQ(panel->rows->get_Count(), 3);
    EXPECT_TRUE(panel->startMarker->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->marker->linkedMarker.Get(), panel->startMarker.Get());
    // After the marker's delay, part of the way up.
    Seconds(1.3);
    const std::string frame = CapturedFrame();
    const std::string golden = std::string(ORVEX_GAME_GOLDEN) + "/Screens/challenge_ladder.png";
    if (std::getenv("ORVEX_UPDATE_GOLDEN") != nullptr)
        fs::copy_file(frame, golden, fs::copy_options::overwrite_existing);
    Picture actual, expected;
    ASSERT_TRUE(ReadPicture(frame, actual));
    ASSERT_TRUE(ReadPicture(golden, expected)) << golden << " is missing; ORVEX_UPDATE_GOLDEN=1 writes it";
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    EXPECT_LE(WorstDifference(actual, expected), kTolerance) << frame << " against " << golden;

    // The reveal of the stored progress runs its steps and ends.
    profile->itemRecords->GetOrAdd(77, System::DateTime::get_UtcNow(), nullptr)->value = 25;
    ASSERT_TRUE(panel->RevealProgress(challenge));
    Seconds(4.5);
    EXPECT_EQ(Quenmoor::ChallengeLadderNeeds::revealSeenCount, 1);
    EXPECT_FALSE((*panel->rows)[0]->badgeObject->get_activeSelf());
}

// Last of the tests that load prefabs: the close asks the engine to unload
// the unused assets.
TEST_F(LadderPrefabTest, TheIntroductionShowsOnceAndItsCloseStartsThePopIn)
{
    api::GameObject* services = Make("UI");
    services->SetActive(false);
    auto* ui = services->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    EventDefinition* challenge = MakeChallenge({{10}, {20, 1}, {30, 1}});
    panel->BuildRows(challenge, challenge->activeTiers);
    Quenmoor::ScreensOneJournal().Clear();
    panel->ShowIntroductionOnce();
    EXPECT_TRUE(Quenmoor::GameDataManager::GetSaveData()->eventFlagA);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowPrefabPicturePopup").size(), 1u);
    EXPECT_EQ((*panel->rows)[0]->badgeObject->get_transform()->get_localScale(), Vector3(0, 0, 0));
    panel->ShowIntroductionOnce();
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowPrefabPicturePopup").size(), 1u);

    panel->OnIntroductionClosed();
    EXPECT_FALSE(Quenmoor::ChallengeLadderNeeds::introPlayed);
    Seconds(0.2);
    EXPECT_TRUE(Quenmoor::ChallengeLadderNeeds::introPlayed);
    Quenmoor::GameRegistry::uiManager = nullptr;
    // The unload the close asked for ends before the next test loads.
    Seconds(1.0);
}

} // namespace
