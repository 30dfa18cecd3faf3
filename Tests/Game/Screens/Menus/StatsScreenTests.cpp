// The statistics screen over the stand-in scene: the totals in their fixed,
// not ascending, order, the share button shown only where the platform can
// share, its press sharing the save data's format, and the filling stopped
// after the headline without a profile.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Menus/StatsScreen.h"
#include "Game/Screens/Menus/StatsScreenNeeds.h"
#include "Game/Services/Social/SocialSharing.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Screens/Widgets/PickerFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::StatsScreen;
using Quenmoor::UILabel;

// A label whose text is null yields "<null>", so a failed comparison tells an unset label from one
// holding an empty string. The label pointer itself is not checked and has to be valid.
std::string Text(UILabel* label)
{
    System::String* text = label->get_text();
    return text ? text->ToUtf8() : std::string("<null>");
}

class StatsScreenTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        fakehierarchy::SetCloneHook(&pickerfixture::CopyTreeKinds);
        fakescene::Get().reachability = 1;
        Dravik::SocialSharing::ResetForTests();
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // Each total is its stat's number times 100, so a figure on a label names the stat behind
        // it: "1,200" can come from stat 12 alone.
        for (int32_t stat : {3, 5, 6, 7, 12, 13, 14, 15, 16})
            profile->GetStatTotals()->AddStat(stat, stat * 100, -1);
        Quenmoor::GameDataManager::localProfile = profile;
        // Load wires labels but no buttons, yet the tests read headerButton1, headerButton2 and
        // playButton. This resource offers children under those names, so renaming one here breaks
        // the tests that read it.
        GameObject* header = fakehierarchy::Make("Header");
        MakeButton("HeaderButton1", header);
        MakeButton("HeaderButton2", header);
        MakeButton("PlayButton", header);
        fakehierarchy::AddResource("UI/MenuHeader", header);
    }
    void TearDown() override
    {
        // The share test ends without running the frame its routine waits for, so the sharing
        // state is reset here before the scene goes down, as well as in SetUp.
        Dravik::SocialSharing::ResetForTests();
        PopupTest::TearDown();
    }
    // Gives back a screen that is loaded but not entered. A test can therefore still change the
    // profile, the labels or the static texts before it calls Enter or FillStats.
    StatsScreen* Load()
    {
        GameObject* object = fakehierarchy::Make("Stats");
        auto* screen = object->AddComponent<StatsScreen>();
        auto label = [object](const char* name) { return MakeLabel(name, object); };
        screen->headlineLabel = label("Headline");
        screen->statLabel1 = label("S1");
        screen->statLabel2 = label("S2");
        screen->statLabel3 = label("S3");
        screen->statLabel4 = label("S4");
        screen->statLabel5 = label("S5");
        screen->statLabel6 = label("S6");
        screen->statLabel7 = label("S7");
        screen->statLabel8 = label("S8");
        screen->statLabel9 = label("S9");
        screen->extraStatLabel = label("Extra");
        screen->gameDataTextLabel = label("DataText");
        screen->spareLabel = label("Spare");
        // Called after the labels are assigned, so the screen has its parts by the time it loads.
        screen->OnLoaded();
        return screen;
    }
    Quenmoor::PlayerProfile* profile = nullptr;
};

TEST_F(StatsScreenTest, TheLabelsShowTheTotalsInTheirFixedOrderAndTheRestOfTheFill)
{
    Quenmoor::StatsScreenNeeds::extraCounter = 4200;
    Quenmoor::StatsScreenNeeds::statsScreenText = ZSTR("Since your first run");
    StatsScreen* screen = Load();
    // Old text is planted so that the empty string expected below has to come from Enter clearing
    // the label, not from a label that was blank all along.
    screen->spareLabel->set_text(ZSTR("old"));
    screen->Enter(nullptr);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < StatsScreen::kStatCount; ++i)
        shown.push_back(Text(screen->StatLabel(i)));
    // Divided by 100, the row reads stats 12, 13, 16, 14, 15, 3, 5, 6, 7. Stat 16 sits between 13
    // and 14 and the low numbers come last, so a fill that sorted or simply counted up would fail
    // here.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"1,200", "1,300", "1,600", "1,400", "1,500", "300", "500", "600", "700"}));
    // The expected number is computed from the same boosted value, so this pins the wording and
    // the conversion to a whole number without fixing the multiplier itself.
    EXPECT_EQ(Text(screen->headlineLabel.Get()),
              "Score multiplier x" + std::to_string(zelkor::FloatToInt(Quenmoor::GameDataManager::GetBoostedStat5())));
    EXPECT_EQ(Text(screen->extraStatLabel.Get()), "4,200");
    EXPECT_EQ(Text(screen->gameDataTextLabel.Get()), "Since your first run");
    EXPECT_EQ(Text(screen->spareLabel.Get()), "");
    EXPECT_FALSE(screen->spareLabel->get_enabled());
    EXPECT_EQ(LabelOf(screen->playButton.Get()), "Play");
    EXPECT_EQ(LabelOf(screen->headerButton1.Get()), "Back");
}

TEST_F(StatsScreenTest, TheShareButtonShowsOnlyWhereThePlatformSharesAndSharesTheSavedFormat)
{
    Quenmoor::StatsScreenNeeds::statsShareFormat = ZSTR("I ran {0}!");
    Quenmoor::DeviceSettings::persistentDataPath = ZSTR("/data/root");
    StatsScreen* screen = Load();
    screen->Enter(nullptr);
    // An ASSERT, because the tap and the journal check below mean nothing if the button is hidden.
    ASSERT_TRUE(Shown(screen->headerButton2.Get()));
    EXPECT_EQ(LabelOf(screen->headerButton2.Get()), "Share");
    // Emptied right before the tap, so a share event found afterwards was caused by that tap and
    // not by loading or entering the screen.
    Quenmoor::DataManagerJournal().Clear();
    Tap(screen->headerButton2.Get());
    // The score share starts (its routine takes the picture a frame later).
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent share"),
              (Calls{"GameAnalytics.LogEvent share 0 result=started"}));

    // SetUp made the network reachable; taking that away is the one change before the second
    // Enter. The screen is left and entered again, since the button's state is checked after a
    // fresh entry.
    fakescene::Get().reachability = 0;
    screen->Leave(true);
    screen->Enter(nullptr);
    EXPECT_FALSE(Shown(screen->headerButton2.Get()));
    Quenmoor::DeviceSettings::persistentDataPath = nullptr;
}

TEST_F(StatsScreenTest, WithoutAProfileTheFillStopsAfterTheHeadline)
{
    StatsScreen* screen = Load();
    // Removed after Load, so loading still runs with a profile and the exception can be pinned on
    // FillStats.
    Quenmoor::GameDataManager::localProfile = nullptr;
    EXPECT_THROW(screen->FillStats(), zelkor::Thrown<System::NullReferenceException>);
    // Together these two checks place the throw: the headline was already written, while the first
    // stat label was still untouched.
    EXPECT_NE(Text(screen->headlineLabel.Get()), "");
    EXPECT_EQ(Text(screen->statLabel1.Get()), "");
}

} // namespace
