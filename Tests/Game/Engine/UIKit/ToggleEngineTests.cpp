// Toggles over the real engine: radio groups with and without an empty
// choice, the start state, the gate, the toggled objects and components;
// then the saved option (its key, preferences a user edited) and the
// interface sound volume slider.
#include "Game/UIKit/Interaction/SavedOption.h"
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::PlayerPrefs;
using Quenmoor::EventDelegate;
using Quenmoor::SavedOption;
using Quenmoor::UICheckToggle;
using Quenmoor::UISliderBar;
using Quenmoor::UITools;

class ToggleTest : public uikitengine::Suite
{
protected:
    // Preferences are stored by key and not with the scene, so the keys used by these tests are
    // deleted by name. A test that stores under a new key has to add it here.
    void TearDown() override
    {
        for (const char* key : {"SavedOption.Music", "Sound", "Choice", "Level"})
            PlayerPrefs::DeleteKey(System::String::New(key));
        PlayerPrefs::DeleteKey(UITools::UiSoundVolumeKey());
        UITools::ResetSoundForTests();
        uikitengine::Suite::TearDown();
    }
    // A toggle whose callbacks note "<name>:on" or "<name>:off".
    UICheckToggle* Toggle(const char* name, int32_t group, bool on, api::GameObject* parent = nullptr)
    {
        api::GameObject* object = Make(name, parent);
        auto* toggle = object->AddComponent<UICheckToggle>();
        toggle->group = group;
        toggle->startsOn = on;
        // The note takes its state from get_current(), so it also shows that the firing toggle is
        // the current one while its callbacks run. The name is captured as a pointer, which holds
        // because the callers pass string literals.
        EventDelegate::Add(toggle->onValueChanged,
                           EventDelegate::Callback::Create(
                               [this, name] {
                                   heard.push_back(std::string(name) +
                                                   (UICheckToggle::get_current()->get_value() ? ":on" : ":off"));
                               }));
        return toggle;
    }
    // Notes of all toggles in one list, so their order across a group can be compared.
    std::vector<std::string> heard;
};

TEST_F(ToggleTest, ARadioGroupKeepsItsActiveMemberOnAndSwitchesTheOldOneOffBeforeTheNewOneFires)
{
    UICheckToggle* a = Toggle("A", 1, true);
    UICheckToggle* b = Toggle("B", 1, false);
    UICheckToggle* c = Toggle("C", 1, false);
    // The first frame starts the toggles, and each one reports its start state, the ones that are
    // off too.
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"A:on", "B:off", "C:off"}));
    heard.clear();
    // The group does not allow an empty choice, so clicking the active member changes nothing and
    // fires nothing.
    a->OnClicked();
    EXPECT_TRUE(a->get_value());
    EXPECT_TRUE(heard.empty());
    b->OnClicked();
    // C was off already and therefore stays silent.
    EXPECT_EQ(heard, (std::vector<std::string>{"A:off", "B:on"}));
    EXPECT_FALSE(a->get_value());
    EXPECT_FALSE(c->get_value());
    EXPECT_EQ(UICheckToggle::FindOnInGroup(1), b);
}

TEST_F(ToggleTest, AGroupThatAllowsNoneIsSwitchedOffByClickingItsActiveMember)
{
    UICheckToggle* a = Toggle("A", 2, true);
    // The flag belongs to the single toggle and not to the group, so both members are given it.
    Toggle("B", 2, false)->allowNoneInGroup = true;
    a->allowNoneInGroup = true;
    Frame();
    a->OnClicked();
    EXPECT_FALSE(a->get_value());
    EXPECT_EQ(UICheckToggle::FindOnInGroup(2), nullptr);
}

TEST_F(ToggleTest, AValueSetBeforeStartOnlySetsTheStartStateAndStartFiresOnceWithoutFading)
{
    UICheckToggle* toggle = Toggle("Early", 0, false);
    // A panel above the mark, so the widget makes no UI root that outlives
    // the test.
    toggle->get_gameObject()->AddComponent<Quenmoor::UIPanel>();
    auto* mark = Make("Mark", toggle->get_gameObject())->AddComponent<Quenmoor::UIAtlasSprite>();
    toggle->checkMark = mark;
    // No frame has run yet, so the toggle has not started: the value goes into startsOn and the
    // callbacks wait for the start.
    toggle->set_value(true);
    EXPECT_TRUE(toggle->startsOn);
    EXPECT_TRUE(heard.empty());
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"Early:on"}));
    // Full alpha after one frame means that the start did not fade the mark in.
    EXPECT_FLOAT_EQ(mark->get_alpha(), 1.0f);
    EXPECT_FALSE(toggle->switchInstantly);
    // After the start a click does fade. The tween's target is checked and not the alpha, which
    // needs further frames to get there.
    toggle->OnClicked();
    auto* fade = mark->GetComponent<Quenmoor::TweenAlpha>();
    ASSERT_TRUE(api::Object::op_Implicit(fade));
    EXPECT_FLOAT_EQ(fade->to, 0.0f);
}

TEST_F(ToggleTest, AGateAnsweringFalseBlocksClicksAndCode)
{
    UICheckToggle* toggle = Toggle("Gated", 0, false);
    Frame();
    // Drops the note from the start, so anything heard later would have come past the gate.
    heard.clear();
    bool asked = false;
    toggle->gate = UICheckToggle::Gate::Create(
        [&asked](bool)
        {
            asked = true;
            return false;
        });
    toggle->OnClicked();
    toggle->set_value(true);
    // Shows that the gate was really consulted, and that the toggle did not stay off for some
    // other reason.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(toggle->get_value());
    EXPECT_TRUE(heard.empty());
}

TEST_F(ToggleTest, ToggledObjectsAndComponentsFollowTheirToggle)
{
    UICheckToggle* toggle = Toggle("Switch", 0, false);
    api::GameObject* shown = Make("Shown");
    api::GameObject* hidden = Make("Hidden");
    // This second toggle only serves as a component whose enabled state can be watched.
    auto* behaviour = Make("Driven")->AddComponent<UICheckToggle>();
    auto* objects = toggle->get_gameObject()->AddComponent<Quenmoor::ToggledObjects>();
    objects->whenOn->Add(shown);
    objects->whenOff->Add(hidden);
    // An empty entry in the list must not stop the others from being switched.
    objects->whenOn->Add(nullptr);
    auto* components = toggle->get_gameObject()->AddComponent<Quenmoor::ToggledComponents>();
    components->whenOn->Add(behaviour);
    // Awake ran before the lists were filled; the callback reads them live.
    Frame();
    // The toggle starts off, and its start callback already applies that state: the "on" lists are
    // switched off and the "off" list on.
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_TRUE(hidden->get_activeSelf());
    EXPECT_FALSE(behaviour->get_enabled());
    toggle->OnClicked();
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_FALSE(hidden->get_activeSelf());
    EXPECT_TRUE(behaviour->get_enabled());
}

// ---- saved option and volume ----

TEST_F(ToggleTest, ASavedOptionWithoutAKeyUsesTheFixedPrefixAndTheObjectsName)
{
    auto* option = Make("Music")->AddComponent<SavedOption>();
    EXPECT_EQ(option->get_key()->ToUtf8(), "SavedOption.Music");
    option->prefKey = ZSTR("Sound");
    EXPECT_EQ(option->get_key()->ToUtf8(), "Sound");
}

TEST_F(ToggleTest, AToggleReadsAnyStoredIntegerButZeroAsOnAndStoresOneOrZero)
{
    // Seven stands for any integer other than zero.
    PlayerPrefs::SetInt(ZSTR("Sound"), 7);
    api::GameObject* object = Make("Sound");
    auto* toggle = object->AddComponent<UICheckToggle>();
    auto* option = object->AddComponent<SavedOption>();
    option->prefKey = ZSTR("Sound");
    // The option was added to an active object before it had its key, so it is switched off and on
    // again to load under "Sound".
    option->set_enabled(false);
    option->set_enabled(true);
    EXPECT_TRUE(toggle->startsOn);
    Frame();
    // Starting the toggle writes its state back, which turns the stored 7 into 1. The default of
    // -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(ZSTR("Sound"), -1), 1);
    toggle->OnClicked();
    EXPECT_EQ(PlayerPrefs::GetInt(ZSTR("Sound"), -1), 0);
}

// An edited preference holding an infinity or no number moved the bar to
// an end or stored the non-number in it.
TEST_F(ToggleTest, ABarKeepsItsValueWhenTheStoredFloatIsNoFiniteNumberAndNothingIsWrittenBack)
{
    for (float stored : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        PlayerPrefs::SetFloat(ZSTR("Level"), stored);
        api::GameObject* object = Make("Level");
        // The object stays inactive while it is put together, so the option first loads when the
        // bar has its value and the option its key.
        object->SetActive(false);
        auto* bar = object->AddComponent<Quenmoor::UIFillBar>();
        bar->set_value(0.4f);
        auto* option = object->AddComponent<SavedOption>();
        option->prefKey = ZSTR("Level");
        object->SetActive(true);
        EXPECT_FLOAT_EQ(bar->get_value(), 0.4f) << stored;
        const float after = PlayerPrefs::GetFloat(ZSTR("Level"), 0.0f);
        // NaN is not equal even to itself and needs isnan, while infinity can be compared
        // directly.
        EXPECT_TRUE(std::isnan(stored) ? std::isnan(after) : after == stored);
    }
}

TEST_F(ToggleTest, APopupChoiceNotAmongTheEntriesIsKeptAndChildTogglesRestoreByName)
{
    PlayerPrefs::SetString(ZSTR("Choice"), ZSTR("Nonsense"));
    api::GameObject* object = Make("Popup");
    // Kept inactive until the key is set, so that activation loads the stored choice.
    object->SetActive(false);
    auto* list = object->AddComponent<Quenmoor::UIPopupList>();
    object->AddComponent<SavedOption>()->prefKey = ZSTR("Choice");
    object->SetActive(true);
    EXPECT_EQ(list->get_value()->ToUtf8(), "Nonsense");

    PlayerPrefs::SetString(ZSTR("Level"), ZSTR("Hard"));
    // The option sits on the parent of the toggles here, and the stored string is the name of the
    // child to switch on.
    api::GameObject* group = Make("Levels");
    group->SetActive(false);
    UICheckToggle* easy = Toggle("Easy", 3, true, group);
    UICheckToggle* hard = Toggle("Hard", 3, false, group);
    auto* option = group->AddComponent<SavedOption>();
    option->prefKey = ZSTR("Level");
    group->SetActive(true);
    // "Easy" was created as the one that starts on, but the stored "Hard" overrides both start
    // states before the first frame.
    EXPECT_FALSE(easy->startsOn);
    EXPECT_TRUE(hard->startsOn);
    Frame();
    // With the key gone, the name found at the end can only have been written after this point.
    PlayerPrefs::DeleteKey(ZSTR("Level"));
    easy->set_value(true);
    group->SetActive(false);
    EXPECT_EQ(PlayerPrefs::GetString(ZSTR("Level"), ZSTR(""))->ToUtf8(), "Easy");
}

TEST_F(ToggleTest, AVolumeSliderShowsTheSteppedVolumeAndStoresItAtStartButNotWithinAStep)
{
    struct Case
    {
        int32_t steps;
        float expected;
    };
    // Five steps are the positions 0, 0.25, 0.5, 0.75 and 1. A volume of 0.3 is 1.2 intervals
    // along and rounds to the first, 0.25. With a step count of 0 nothing is rounded.
    for (const Case& c : {Case{5, 0.25f}, Case{0, 0.3f}})
    {
        UITools::set_uiSoundVolume(0.3f);
        api::GameObject* object = Make("Volume");
        auto* slider = object->AddComponent<UISliderBar>();
        slider->stepCount = c.steps;
        object->AddComponent<Quenmoor::SoundVolume>();
        EXPECT_FLOAT_EQ(slider->get_value(), c.expected);
        // Showing the volume on the slider does not yet change it; the stepped value is stored
        // only in the first frame.
        EXPECT_FLOAT_EQ(UITools::get_uiSoundVolume(), 0.3f);
        Frame();
        EXPECT_FLOAT_EQ(UITools::get_uiSoundVolume(), c.expected) << c.steps;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(UITools::UiSoundVolumeKey(), 0.0f), c.expected);
        if (c.steps == 5)
        {
            // 0.33 is 1.32 intervals along and rounds to the same position, so the volume stays at
            // 0.25.
            slider->set_value(0.33f);
            EXPECT_FLOAT_EQ(UITools::get_uiSoundVolume(), 0.25f);
        }
        // Destroyed at once, so that this slider takes no part in the next case's frame.
        api::Object::DestroyNow(object);
    }
}

} // namespace
