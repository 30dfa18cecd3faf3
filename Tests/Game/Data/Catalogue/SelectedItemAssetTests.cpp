// The selected item's asset: the variant its owned record names on the
// item's live catalogue object, and none for each piece that is missing.
#include "Tests/Game/Data/Catalogue/CatalogueTestSupport.h"
#include "Tests/Game/Support/OwnedItems.h"

#include "ScriptingAPI/Core/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using cataloguetest::CatalogueTest;
using Quenmoor::CatalogueObject;
using Quenmoor::CatalogueVariant;
using Quenmoor::GameDataManager;

// Item 3 is owned, selected and live, and its object has two variants. The keyed one comes first,
// so getting the keyless one shows that the key decides and not the position.
class SelectedItemAssetTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        record = gameworld::OwnItem(profile, 3);
        profile->selectedItemId = 3;
        object = cataloguetest::AddCatalogueObject(3, nullptr);
        keyed = zelkor::New<CatalogueVariant>();
        // Any object will do as the key; what matters is that it is not null.
        keyed->variantKey = zelkor::New<System::Object>();
        keyless = zelkor::New<CatalogueVariant>();
        object->variants->Add(keyed);
        object->variants->Add(keyless);
    }

    Quenmoor::OwnedItem* record = nullptr;
    CatalogueObject* object = nullptr;
    CatalogueVariant* keyed = nullptr;
    CatalogueVariant* keyless = nullptr;
};

TEST_F(SelectedItemAssetTest, TheSelectedRecordsFirstVariantIsTheFirstKeylessVariantOfItsObject)
{
    EXPECT_EQ(manager->GetSelectedItemAsset(), keyless);
    // Another owned item selected answers with its own object.
    gameworld::OwnItem(profile, 5);
    // Both objects stay live and both items owned, so only the changed selection can move the
    // answer from one to the other.
    CatalogueObject* other = cataloguetest::AddCatalogueObject(5, nullptr);
    other->variants->Add(zelkor::New<CatalogueVariant>());
    profile->selectedItemId = 5;
    EXPECT_EQ(manager->GetSelectedItemAsset(), (*other->variants)[0]);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SelectedItemAssetTest, EachMissingPieceGivesNoAsset)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        size_t errors;
    };
    // Each case breaks one link of the chain from profile to variant and gives the number of error
    // lines expected. The changes run after the rebuild and reach the fields through this, so they
    // act on the new objects.
    const Case cases[] = {
        {"no profile 1", [this] { manager->saveData->profiles->Clear(); }, 0},
        {"no owned record to select", [this] { profile->ownedItems->Clear(); }, 1},
        {"an empty slot", [this] { manager->catalogueObjects->set_Item(3, nullptr); }, 0},
        {"a destroyed object", [this] { OrvexEngine::Object::DestroyImmediate(object->get_gameObject(), false); }, 0},
        {"no keyless variant", [this] { object->variants->Remove(keyless); }, 0},
        {"a variant number no variant is keyed by", [this] { record->variantId = 2; }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from the complete set-up. This TearDown closes the SetUp before it,
        // and the last SetUp of the loop is closed by the framework's own TearDown.
        TearDown();
        SetUp();
        c.change();
        // Drops the lines logged by the rebuild and the change, so only the lookup's own errors
        // are counted.
        LogLines();
        EXPECT_EQ(manager->GetSelectedItemAsset(), nullptr);
        // The lines themselves, for the rare run under load with one too many.
        const std::vector<std::string> errors = ErrorLines();
        EXPECT_EQ(errors.size(), c.errors) << ::testing::PrintToString(errors);
    }
}

} // namespace
