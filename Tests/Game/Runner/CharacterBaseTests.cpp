// The character base over the stand-in scene: the material choice, showing
// and hiding, the model tint, and replacing and restoring a character's
// clips by name.
#include "Tests/Game/Runner/RunnerWorld.h"

#include "Game/Runner/CharacterBase.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>
#include <vector>

namespace characterbasetests
{

using Quenmoor::CharacterBase;

// Counts its clip-change hook.
class CountingCharacter final : public CharacterBase
{
    ZELKOR_CLASS(CountingCharacter, CharacterBase)

    void OnClipsChanged() override { ++clipChanges; }
    // Turned into a number, 1 for on and 0 for off, so a test can see which value the hook was
    // last given.
    void OnActiveChanged(bool on) override { lastActive = on ? 1 : 0; }

    int32_t clipChanges;
    int32_t lastActive;
};

} // namespace characterbasetests

ZELKOR_REGISTER_CLASS(characterbasetests::CountingCharacter, "", "CountingCharacter", "Game")
{
    using characterbasetests::CountingCharacter;
    // Declared to the runtime but kept out of serialisation, as both fields are mere test
    // counters.
    ZELKOR_FIELD(clipChanges, Public).NotSerialized();
    ZELKOR_FIELD(lastActive, Public).NotSerialized();
}

namespace
{

using characterbasetests::CountingCharacter;
using OrvexEngine::Material;
using Quenmoor::CharacterBase;
using Quenmoor::ClipEntry;

using Names = std::vector<std::string>;

class CharacterBaseTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        // Adds the runner's fakes, which the clip, renderer and colour checks read from, to the
        // track scene set up before it.
        runnerworld::Install();
        character = fakehierarchy::Make("character")->AddComponent<CountingCharacter>();
        // Put on the character's own object and assigned by hand; ReplaceClips and RestoreClips
        // then work on it.
        character->characterAnimation = character->get_gameObject()->AddComponent<OrvexEngine::Animation>();
    }

    Quenmoor::CharacterBase::ClipEntryList*
    Entries(std::initializer_list<std::pair<OrvexEngine::AnimationClip*, const char*>> items)
    {
        auto* list = Quenmoor::CharacterBase::ClipEntryList::New();
        for (const auto& [clip, name] : items)
        {
            auto* entry = zelkor::New<ClipEntry>();
            entry->clip = clip;
            // Keeps null apart from an empty string, so tests can try both ways of leaving a name
            // out.
            entry->name = name ? System::String::New(name) : nullptr;
            list->Add(entry);
        }
        return list;
    }

    // In the order the clips were added, so a clip that was removed and added again shows up at
    // the end.
    Names Clips() { return runnerworld::ClipNames(character->GetAnimation()); }

    CountingCharacter* character = nullptr;
};

TEST_F(CharacterBaseTest, TheMaterialIsThePreferredOneUnlessForcedOrMissingAndTheAlternateWinsWhenAsked)
{
    Material* plain = trackworld::MakeMaterial({});
    Material* preferred = trackworld::MakeMaterial({});
    Material* alternate = trackworld::MakeMaterial({});
    Material* before = trackworld::MakeMaterial({});
    struct Case
    {
        bool useAlternate;
        Material* defaultMaterial;
        Material* preferredMaterial;
        Material* alternateMaterial;
        bool forceDefault;
        Material* expected;
    };
    // The alternate comes first when asked for and present, then the preferred one, then the
    // default, which also wins over the preferred when forced. With the default both forced and
    // null, even an alternate that was asked for is passed over and the renderer is left alone.
    for (const Case& c :
         {Case{false, plain, preferred, alternate, false, preferred},
          Case{false, plain, preferred, alternate, true, plain}, Case{false, plain, nullptr, alternate, false, plain},
          Case{true, plain, preferred, alternate, false, alternate},
          Case{true, plain, preferred, nullptr, false, preferred},
          // Nothing to fall back on: the renderer keeps what it had.
          Case{true, nullptr, preferred, alternate, true, before},
          Case{false, nullptr, nullptr, alternate, false, before}})
    {
        // A new renderer with a known material for each case, so that "unchanged" can be told from
        // "set".
        auto* renderer = fakehierarchy::Make("part")->AddComponent<OrvexEngine::Renderer>();
        renderer->set_sharedMaterial(before);
        // Starts at the opposite of the expected value, so the check below proves that SetMaterial
        // wrote the flag, including in the cases where the renderer keeps its material.
        character->useAlternateMaterial = !c.useAlternate;
        character->SetMaterial(renderer, c.useAlternate, c.defaultMaterial, c.preferredMaterial, c.alternateMaterial,
                               c.forceDefault);
        EXPECT_EQ(runnerworld::SharedMaterialOf(renderer), c.expected);
        EXPECT_EQ(character->IsAlternateMaterial(), c.useAlternate);
    }
}

TEST_F(CharacterBaseTest, VisibilitySwitchesTheMainRendererAndEveryRendererFoundAtWakeUp)
{
    auto* head = fakehierarchy::Make("head", character->get_gameObject())->AddComponent<OrvexEngine::Renderer>();
    auto* extra = fakehierarchy::Make("extra")->AddComponent<OrvexEngine::Renderer>();
    // Collects the renderers below the character, so head has to exist by now. The extra one has
    // no parent and is not counted, hence a length of 1.
    character->WakeUp();
    ASSERT_EQ(character->renderers->get_Length(), 1);
    EXPECT_EQ(character->GetTransform(), character->get_transform());
    // Assigned after the wake-up, so it can be switched through mainRenderer alone and not through
    // the collected array.
    character->mainRenderer = extra;

    character->SetVisible(false);
    EXPECT_FALSE(runnerworld::IsEnabled(head));
    EXPECT_FALSE(runnerworld::IsEnabled(extra));
    character->SetVisible(true);
    EXPECT_TRUE(runnerworld::IsEnabled(head));
    EXPECT_TRUE(runnerworld::IsEnabled(extra));

    character->SetActive(false);
    // Turning the character off both calls the hook and disables the component.
    EXPECT_EQ(character->lastActive, 0);
    EXPECT_FALSE(character->get_enabled());
}

TEST_F(CharacterBaseTest, AClipWithoutAnEntryNameGoesUnderItsOwnNameSoAgainItReplacesItself)
{
    OrvexEngine::AnimationClip* run = runnerworld::MakeClip("run");
    OrvexEngine::AnimationClip* jump = runnerworld::MakeClip("jump");
    // An empty name falls back to the clip's own, "run", while a given one wins: the jump clip
    // goes in as "leap".
    character->ReplaceClips(Entries({{run, ""}, {jump, "leap"}}));
    EXPECT_EQ(Clips(), (Names{"run", "leap"}));

    OrvexEngine::AnimationClip* faster = runnerworld::MakeClip("run");
    character->ReplaceClips(Entries({{faster, nullptr}}));
    // The old "run" is taken out before the new one goes in, which moves it behind "leap".
    EXPECT_EQ(Clips(), (Names{"leap", "run"}));
    EXPECT_EQ(runnerworld::ClipOf(character->GetAnimation(), "run"), faster);
    // One call of the hook for each ReplaceClips, whatever the number of entries: the two calls
    // handled three.
    EXPECT_EQ(character->clipChanges, 2);
}

TEST_F(CharacterBaseTest, RestoringClipsTakesThemBackFromTheSourceOrOnlyRemovesWithoutOne)
{
    OrvexEngine::AnimationClip* ride = runnerworld::MakeClip("ride");
    character->ReplaceClips(Entries({{ride, "run"}}));

    OrvexEngine::GameObject* bare = fakehierarchy::Make("bare");
    // The object has no animation to take an original from, so "run" is removed and nothing
    // replaces it.
    character->RestoreClips(Entries({{ride, "run"}}), bare);
    EXPECT_TRUE(Clips().empty());

    OrvexEngine::GameObject* source = fakehierarchy::Make("source");
    // The animation sits on a child, so the source has to be searched downwards and not just on
    // its own object.
    OrvexEngine::GameObject* rig = fakehierarchy::Make("rig", source);
    rig->SetActive(false); // inactive animations count
    auto* original = rig->AddComponent<OrvexEngine::Animation>();
    OrvexEngine::AnimationClip* run = runnerworld::MakeClip("run");
    original->AddClip(run, System::String::New("run"));
    // The same clip under two names, of which the source knows "run" alone. Restoring brings that
    // one back and leaves "idle" removed.
    character->ReplaceClips(Entries({{ride, "run"}, {ride, "idle"}}));
    character->RestoreClips(Entries({{ride, "run"}, {ride, "idle"}}), source);
    EXPECT_EQ(Clips(), (Names{"run"}));
    EXPECT_EQ(runnerworld::ClipOf(character->GetAnimation(), "run"), run);
    // Two replacements and two restorings, the one without a source included.
    EXPECT_EQ(character->clipChanges, 4);
}

TEST_F(CharacterBaseTest, TheModelTintOnlyActsInTheMaterialTintMode)
{
    OrvexEngine::GameObject* model = fakehierarchy::Make("model");
    // Placed on a child, so the tint is found by looking below the model handed in.
    auto* tint = fakehierarchy::Make("tint", model)->AddComponent<Quenmoor::ModelTint>();
    Material* material = trackworld::MakeMaterial({});
    tint->material = material;
    const OrvexEngine::Color red(1, 0, 0, 1);
    // The modes on both sides of 2, none of which may touch the material.
    for (int32_t mode : {0, 1, 3})
    {
        Quenmoor::DeviceSettings::tintMode = mode;
        CharacterBase::SetModelTint(model, red);
    }
    EXPECT_TRUE(runnerworld::ColoursSetOn(material).empty());
    Quenmoor::DeviceSettings::tintMode = 2;
    CharacterBase::SetModelTint(model, red);
    // Exactly one colour: the mode 2 call acted once and the three calls before it left nothing
    // behind.
    ASSERT_EQ(runnerworld::ColoursSetOn(material).size(), 1u);
    EXPECT_EQ(runnerworld::ColoursSetOn(material)[0], red);
}

} // namespace
