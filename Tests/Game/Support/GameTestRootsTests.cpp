// The game fixtures keep script objects in their members between statements;
// the fixture itself is made on the ordinary heap, which the collector does
// not scan, so the base fixture has to be a root of its own.
#include "Tests/Game/Support/GameWorld.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/Zelkor.h"

namespace
{

using Quenmoor::CatalogueVariant;
using VariantList = System::Collections::Generic::List<CatalogueVariant*>;

class GameTestRootsTest : public gameworld::GameTest
{
protected:
    CatalogueVariant* variant = nullptr;
    VariantList* list = nullptr;
};

// Out of line, so no copy of the new objects is left in the test's frame:
// the fixture's members are their only holders.
__attribute__((noinline)) void Fill(CatalogueVariant*& variant, VariantList*& list)
{
    variant = zelkor::New<CatalogueVariant>();
    variant->variantName = System::String::New("kept");
    list = VariantList::New();
}

__attribute__((noinline)) zelkor::WeakHandle<CatalogueVariant>* Watch(CatalogueVariant* variant)
{
    return new zelkor::WeakHandle<CatalogueVariant>(variant);
}

TEST_F(GameTestRootsTest, ObjectsOnlyTheFixtureHoldsOutliveCollections)
{
    Fill(variant, list);
    std::unique_ptr<zelkor::WeakHandle<CatalogueVariant>> watch(Watch(variant));
    zelkor_gc_collect();
    ASSERT_NE(watch->Get(), nullptr);
    // The list's first Add grows it and reads the member again after the
    // allocation: what the catalogue fixtures do with their variants.
    list->Add(variant);
    zelkor_gc_collect();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ((*list)[0], watch->Get());
    EXPECT_EQ((*list)[0]->variantName->ToUtf8(), "kept");
}

} // namespace
