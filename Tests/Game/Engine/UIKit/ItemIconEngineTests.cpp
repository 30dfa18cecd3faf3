// The item icon's models over the real engine's transforms: the fixed model
// scaled into the icon's edge, its particles following the icon's world
// scale, the pulse's ends, and a model fitted to a size on its bounds; and
// an image key's picture decoded by the real engine through the image cache,
// a file that is no image falling back to the presentation by kind.
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::IconItemRecord;
using Quenmoor::ItemIcon;

class ItemIconModelTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        // Widgets live under a panel of the test's own: none is created at
        // the scene's root to outlive the test.
        holder = Make("Holder");
        holder->AddComponent<Quenmoor::UIPanel>();
        icon = Make("Icon", holder)->AddComponent<ItemIcon>();
        icon->nameLabel = Make("Name", icon->get_gameObject())->AddComponent<Quenmoor::UILabel>();
    }
    // A model with one particle system of start size 2 and speed 3.
    api::GameObject* ModelWithParticles()
    {
        api::GameObject* model = Make("Model");
        auto* system = Make("Sparks", model)->AddComponent<api::ParticleSystem>();
        system->set_startSize(2.0f);
        system->set_startSpeed(3.0f);
        return model;
    }
    void Place(int32_t kind, int32_t size, float scale, api::GameObject* prefab)
    {
        icon->Setup(zelkor::New<IconItemRecord>(kind, 0, nullptr, nullptr, 0), 0, size, -1, 22, scale, true, nullptr,
                    nullptr);
        icon->PlaceFixedModel(prefab);
    }

    void TearDown() override
    {
        Suite::TearDown();
        Quenmoor::UILabel::ResetForTests();
    }

    api::GameObject* holder = nullptr;
    ItemIcon* icon = nullptr;
};

TEST_F(ItemIconModelTest, TheFixedModelIsScaledAndLoweredByTheIconsEdge)
{
    struct Case
    {
        int32_t size;
        float scale;
        float expectedScale;
        float expectedHeight;
    };
    for (const Case& c :
         {Case{128, 1.0f, 125.0f, -34.0f}, Case{64, 1.0f, 62.5f, -17.0f}, Case{64, 2.0f, 125.0f, -17.0f}})
    {
        Place(6, c.size, c.scale, Make("Model"));
        ASSERT_TRUE(icon->modelInstance);
        api::Transform* model = icon->modelInstance->get_transform();
        EXPECT_EQ(model->get_parent(), icon->get_transform());
        EXPECT_FLOAT_EQ(model->get_localScale().x, c.expectedScale) << c.size;
        EXPECT_FLOAT_EQ(model->get_localScale().z, c.expectedScale) << c.size;
        EXPECT_FLOAT_EQ(model->get_localPosition().y, c.expectedHeight) << c.size;
        EXPECT_EQ(icon->modelInstance->get_layer(), 22);
    }
}

TEST_F(ItemIconModelTest, ParticlesFollowTheIconsWorldScaleWhenRescaled)
{
    Place(6, 64, 1.0f, ModelWithParticles());
    ASSERT_EQ(icon->modelParticles->get_Count(), 1);
    api::ParticleSystem* system = icon->modelParticles->get_Item(0).Get();
    // At world scale 1 the start values are the model's times size / 128.
    EXPECT_FLOAT_EQ(system->get_startSize(), 1.0f);
    EXPECT_FLOAT_EQ(system->get_startSpeed(), 1.5f);

    holder->get_transform()->set_localScale(Vector3(3, 3, 3));
    icon->RescaleParticles();
    EXPECT_FLOAT_EQ(system->get_startSize(), 3.0f);
    EXPECT_FLOAT_EQ(system->get_startSpeed(), 4.5f);

    // Only kinds 6 and 7 rescale; a clear empties the cache.
    icon->kind = 10;
    holder->get_transform()->set_localScale(Vector3(1, 1, 1));
    icon->RescaleParticles();
    EXPECT_FLOAT_EQ(system->get_startSize(), 3.0f);
    icon->Clear();
    EXPECT_EQ(icon->modelParticles->get_Count(), 0);
}

TEST_F(ItemIconModelTest, EffectsStopAndPlayEveryParticleSystemOfTheModel)
{
    Place(7, 128, 1.0f, ModelWithParticles());
    api::ParticleSystem* system = icon->modelParticles->get_Item(0).Get();
    icon->StopModelEffects();
    EXPECT_FALSE(system->get_gameObject()->get_activeSelf());
    icon->PlayModelEffects();
    EXPECT_TRUE(system->get_gameObject()->get_activeSelf());
}

TEST_F(ItemIconModelTest, APulseSwingsBetweenItsTwoEndsAndLeavesTheLabelBehind)
{
    icon->get_transform()->set_localScale(Vector3(2, 2, 2));
    icon->Pulse(false, 0.2f, 0.5f);
    auto* tween = icon->GetComponent<Quenmoor::TweenScale>();
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(tween->from.x, 1.8f);
    EXPECT_FLOAT_EQ(tween->to.x, 2.2f);
    EXPECT_EQ(tween->loopStyle, Quenmoor::TweenLoopStyle::PingPong);
    EXPECT_FLOAT_EQ(tween->duration, 0.5f);
    EXPECT_EQ(icon->nameLabel->get_transform()->get_parent(), holder->get_transform());

    // Kept attached, the label stays under the icon.
    icon->nameLabel->get_transform()->SetParent(icon->get_transform(), false);
    icon->Pulse(true, 0.2f, 0.5f);
    EXPECT_EQ(icon->nameLabel->get_transform()->get_parent(), icon->get_transform());
}

TEST_F(ItemIconModelTest, AFittedModelHasItsBoundsDiagonalAtTheSizeAndItsCentreOnThePivot)
{
    api::GameObject* pivot = Make("Pivot");
    api::GameObject* model = Make("Model", pivot);
    api::GameObject* part = Make("Part", model);
    part->get_transform()->set_localPosition(Vector3(10, 0, 0));
    auto* filter = part->AddComponent<api::MeshFilter>();
    part->AddComponent<api::MeshRenderer>();
    auto* mesh = zelkor::New<api::Mesh>();
    // A 3 x 4 x 0 triangle's box: its diagonal is 5, its centre (11.5, 2, 0).
    mesh->set_vertices(System::Array<Vector3>::New({Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(3, 4, 0)}));
    mesh->set_triangles(System::Array<int32_t>::New({0, 1, 2}));
    filter->set_mesh(mesh);
    model->get_transform()->set_localScale(Vector3(7, 7, 7));

    Quenmoor::ModelViewUtil::FitToSize(100, model, true);
    api::Transform* transform = model->get_transform();
    EXPECT_EQ(transform->get_parent(), pivot->get_transform());
    EXPECT_FLOAT_EQ(transform->get_localScale().x, 20.0f);
    EXPECT_NEAR(transform->get_localPosition().x, -230.0f, 1e-3f);
    EXPECT_NEAR(transform->get_localPosition().y, -40.0f, 1e-3f);

    // Nothing to fit: a unit scale, not an infinite one.
    api::GameObject* empty = Make("Empty", pivot);
    Quenmoor::ModelViewUtil::FitToSize(100, empty, true);
    EXPECT_FLOAT_EQ(empty->get_transform()->get_localScale().x, 1.0f);
    api::Object::DestroyNow(mesh);
}

TEST_F(ItemIconModelTest, AnImageKeysPictureIsShownAndAFileThatIsNoImageFallsBackToTheKind)
{
    namespace fs = std::filesystem;
    auto* texture = Make("Texture", icon->get_gameObject())->AddComponent<Quenmoor::UITextureWidget>();
    icon->iconTexture = texture;
    icon->iconSprite = icon->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
    // The shipped folder of the images, with a real picture and an error
    // page saved under a picture's name.
    const fs::path root = s_Engine.root / "icon-images";
    const fs::path folder = root / Dravik::RemoteImageCache::get_EngineFolder()->ToUtf8() / "icons";
    fs::create_directories(folder);
    auto* source = zelkor::New<api::Texture2D>(4, 2);
    System::Array<uint8_t>* png = source->EncodeToPNG();
    ASSERT_NE(png, nullptr);
    std::ofstream(folder / "real.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->Data()), png->get_Length());
    std::ofstream(folder / "page.png", std::ios::binary) << "<html>Not here</html>";
    Dravik::RemoteImageCache::SetShippedDirectory(System::String::New(root.string()));
    // A size hint looks in the shipped folder only.
    auto show = [this](const char* key)
    {
        icon->Setup(
            zelkor::New<IconItemRecord>(ItemIcon::kKindUnknown, 0, ZSTR("icon_own"), System::String::New(key), 1), 0,
            64, -1, 22, 1.0f, false, nullptr, nullptr);
    };

    show("real.png");
    for (PumpDeadline guard; guard.Pending() && !texture->get_enabled();)
        Frame();
    ASSERT_TRUE(texture->get_enabled());
    ASSERT_NE(texture->get_mainTexture(), nullptr);
    EXPECT_EQ(texture->get_mainTexture()->get_width(), 4);
    EXPECT_EQ(texture->get_width(), 64);

    // The engine's decoder would take the page for its question-mark
    // picture and call it loaded: the cache refuses it, and the record's
    // own sprite shows.
    show("page.png");
    for (PumpDeadline guard; guard.Pending() && !icon->iconSprite->get_enabled();)
        Frame();
    EXPECT_TRUE(icon->iconSprite->get_enabled());
    EXPECT_EQ(icon->iconSprite->get_spriteName()->ToUtf8(), "icon_own");
    EXPECT_FALSE(texture->get_enabled());
    EXPECT_EQ(texture->get_mainTexture(), nullptr);
    EXPECT_EQ(Dravik::RemoteImageCache::GetCached(ZSTR("icons/page.png")), nullptr);
    Dravik::RemoteImageCache::DestroyInstance();
}

// A prefab-set model: a ready entry is built at once on the turntable, one
// still hidden is requested and, when its load fails, gives the default
// sprite.
class ItemIconPrefabSetTest : public ItemIconModelTest
{
protected:
    void SetUp() override
    {
        ItemIconModelTest::SetUp();
        manager = Make("Sets")->AddComponent<Quenmoor::PrefabSetManager>();
        manager->Awake();
        turn = Make("Turn", icon->get_gameObject());
        icon->modelPivot = Make("Pivot", turn)->get_transform();
        icon->iconSprite = icon->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* entry = Make("Entry")->AddComponent<Quenmoor::SetEntry>();
            entry->entryName = System::String::New(("Entry " + std::to_string(i)).c_str());
            entry->hidden = i == 2;
            if (i == 1)
            {
                api::GameObject* model = Make("EntryModel");
                entry->model = model->get_transform();
            }
            manager->entries->Add(entry);
        }
    }
    void TearDown() override
    {
        Quenmoor::PrefabSetManager::ResetForTests();
        ItemIconModelTest::TearDown();
    }
    void ShowSet(int32_t id, Quenmoor::UILabel* second)
    {
        icon->Setup(zelkor::New<IconItemRecord>(5, id, nullptr, nullptr, 0), id, 128, -1, 22, 1.0f, true, nullptr,
                    second);
    }

    Quenmoor::PrefabSetManager* manager = nullptr;
    api::GameObject* turn = nullptr;
};

TEST_F(ItemIconPrefabSetTest, AReadyEntryTurnsOnThePivotWithItsNameInTheSecondLabel)
{
    auto* second = Make("Second", holder)->AddComponent<Quenmoor::UILabel>();
    ShowSet(1, second);
    ASSERT_TRUE(icon->modelInstance);
    EXPECT_EQ(icon->modelInstance->get_transform()->get_parent(), icon->modelPivot.Get());
    EXPECT_EQ(icon->modelInstance->get_layer(), 22);
    EXPECT_FALSE(icon->iconSprite->get_enabled());
    auto* tween = icon->modelPivot->GetComponent<Quenmoor::TweenRotation>();
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->to, Vector3(0, 360, 0));
    EXPECT_EQ(tween->loopStyle, Quenmoor::TweenLoopStyle::Loop);
    EXPECT_FLOAT_EQ(tween->duration, 3.5f);
    EXPECT_NEAR(turn->get_transform()->get_rotation().get_eulerAngles().y, 345.0f, 1e-3f);
    EXPECT_EQ(second->get_text()->ToUtf8(), "Entry 1");
    EXPECT_EQ(icon->nameLabel->get_text()->ToUtf8(), "");
    EXPECT_FALSE(icon->setHandlersAdded);
}

TEST_F(ItemIconPrefabSetTest, AHiddenEntryIsRequestedAndItsFailureShowsTheDefaultSprite)
{
    ShowSet(2, nullptr);
    // The set has no bundle to load from: the request fails at once.
    EXPECT_FALSE(icon->modelInstance);
    EXPECT_EQ(icon->iconSprite->get_spriteName()->ToUtf8(), ItemIcon::DefaultSprite()->ToUtf8());
    EXPECT_TRUE(icon->iconSprite->get_enabled());
    EXPECT_FALSE(icon->setHandlersAdded);
}

} // namespace
