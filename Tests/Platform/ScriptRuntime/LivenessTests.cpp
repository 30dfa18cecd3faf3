/*
 * Checks the walk that finds which script objects are still reachable. Each test builds a small
 * object graph, opens a state with zelkor_liveness_begin, gives it roots or the registered
 * statics, and closes it with zelkor_liveness_end; the batches recorded on the way are then
 * examined. The callbacks write into a Report reached through g_Report, so a test must set that
 * pointer before it begins a walk.
 */
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Tests
{

class Asset : public System::Object
{
    ZELKOR_CLASS(Asset, System::Object)
    int32_t m_Id;
};

class Texture final : public Asset
{
    ZELKOR_CLASS(Texture, Asset)
};

class Scene final : public System::Object
{
    ZELKOR_CLASS(Scene, System::Object)

    static Scene* s_Loaded; // registered: the walk starts from it too

    Asset* m_Main;
    // The first test points this at the same asset as m_Main, which gives the walk two paths to
    // one object.
    Asset* m_Again;
    System::Collections::Generic::List<System::Object*>* m_Things;
    System::Action<>* m_Callback;
    // A plain integer registered among the references: the walk must pass over it.
    int64_t m_NotAReference;
};
Scene* Scene::s_Loaded = nullptr;

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Asset, "Tests", "Asset", "Tests")
{
    ZELKOR_FIELD(m_Id, Public);
}

ZELKOR_REGISTER_CLASS(Tests::Texture, "Tests", "Texture", "Tests") {}

ZELKOR_REGISTER_CLASS(Tests::Scene, "Tests", "Scene", "Tests")
{
    ZELKOR_STATIC_FIELD(s_Loaded, Public);
    ZELKOR_FIELD(m_Main, Public);
    ZELKOR_FIELD(m_Again, Public);
    ZELKOR_FIELD(m_Things, Public);
    ZELKOR_FIELD(m_Callback, Public);
    ZELKOR_FIELD(m_NotAReference, Public);
}

namespace
{

using Tests::Asset;

struct Report
{
    std::vector<std::vector<ZelkorObject*>> m_Batches;
    int m_Stops = 0;
    int m_Resumes = 0;
    bool m_DisabledInside = false;
};

// The callbacks are lambdas that capture nothing, so they reach the running test's local Report
// through this pointer.
Report* g_Report;

Asset* MakeAsset(bool texture, int32_t id)
{
    Asset* asset = texture ? static_cast<Asset*>(zelkor::New<Tests::Texture>()) : zelkor::New<Asset>();
    asset->m_Id = id;
    return asset;
}

TEST(Liveness, ReportsExactlyTheReachableObjectsOfTheFilterClassInBatches)
{
    Report report;
    g_Report = &report;

    // Reachable from the root: through fields, a list, a closure, twice over.
    auto* scene = zelkor::New<Tests::Scene>();
    scene->m_Main = MakeAsset(false, 1);
    scene->m_Again = scene->m_Main;
    scene->m_Things = System::Collections::Generic::List<System::Object*>::New();
    scene->m_Things->Add(MakeAsset(true, 2));
    scene->m_Things->Add(System::String::New("not an asset"));
    scene->m_Things->Add(MakeAsset(false, 3));
    Asset* captured = MakeAsset(false, 4);
    // The closure is the scene's only path to asset 4, so the walk finds it only by looking into
    // the delegate's captured state.
    scene->m_Callback = System::Action<>::Create([captured] { (void)captured; });
    // Reachable from the registered static.
    auto* other = zelkor::New<Tests::Scene>();
    other->m_Main = MakeAsset(true, 5);
    Tests::Scene::s_Loaded = other;
    // Alive (on this stack) but reachable from neither.
    Asset* loose = MakeAsset(false, 99);
    scene->m_NotAReference = 99;

    ZelkorLivenessState* state = zelkor_liveness_begin(
        zelkor::ClassOf<Asset>(), 2,
        [](ZelkorObject** objects, int32_t count, void*)
        {
            g_Report->m_Batches.emplace_back(objects, objects + count);
            g_Report->m_DisabledInside = GC_is_disabled() != 0;
        },
        nullptr, [] { ++g_Report->m_Stops; }, [] { ++g_Report->m_Resumes; });
    EXPECT_EQ(report.m_Stops, 1);
    zelkor_liveness_from_root(scene, state);
    zelkor_liveness_from_root(scene, state); // marks last until the end: nothing twice
    zelkor_liveness_from_statics(state);
    EXPECT_EQ(report.m_Resumes, 0);
    zelkor_liveness_end(state);
    EXPECT_EQ(report.m_Resumes, 1);
    EXPECT_TRUE(report.m_DisabledInside);
    EXPECT_FALSE(GC_is_disabled());

    // A multiset keeps duplicates, so an asset reported twice would fail the comparison. Asset 1
    // has two paths and the scene is walked twice, yet id 1 may appear once.
    std::multiset<int32_t> ids;
    for (const auto& batch : report.m_Batches)
    {
        EXPECT_GE(batch.size(), 1u);
        EXPECT_LE(batch.size(), 2u);
        for (ZelkorObject* object : batch)
            ids.insert(static_cast<Asset*>(object)->m_Id);
    }
    EXPECT_EQ(ids, (std::multiset<int32_t>{1, 2, 3, 4, 5}));
    // Reading the loose asset after the walk keeps it in use until here, so its absence from the
    // ids comes from being unreachable and not from having been collected.
    EXPECT_EQ(loose->m_Id, 99);
    Tests::Scene::s_Loaded = nullptr;
}

TEST(Liveness, TheFilterClassSelectsDerivedClassesAndBadInputIsIgnored)
{
    Report report;
    g_Report = &report;
    auto* scene = zelkor::New<Tests::Scene>();
    scene->m_Main = MakeAsset(true, 7);
    scene->m_Again = MakeAsset(false, 8);
    // A batch limit of 0 must still deliver the match, and the stop and resume callbacks may be
    // null.
    ZelkorLivenessState* state = zelkor_liveness_begin(
        zelkor::ClassOf<Tests::Texture>(), 0,
        [](ZelkorObject** objects, int32_t count, void*)
        { g_Report->m_Batches.emplace_back(objects, objects + count); },
        nullptr, nullptr, nullptr);
    zelkor_liveness_from_root(nullptr, state);
    zelkor_liveness_from_root(scene, state);
    zelkor_liveness_end(state);
    // Asset 8 is a plain Asset, the base of the filter class, so only texture 7 is left.
    ASSERT_EQ(report.m_Batches.size(), 1u);
    ASSERT_EQ(report.m_Batches[0].size(), 1u);
    EXPECT_EQ(static_cast<Asset*>(report.m_Batches[0][0])->m_Id, 7);
    zelkor_liveness_from_root(scene, nullptr);
    zelkor_liveness_from_statics(nullptr);
    zelkor_liveness_end(nullptr);
}

} // namespace
