// A layout rebuild of a vertical group of 1,000 children beside computing
// the same positions in a plain loop and setting them on the same rects;
// and, to show what the rebuild spends its time on, the plain loop again
// with each row's sizes asked of its components as the group asks them.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"
#include "Benchmarks/ScriptingAPI/UI/UIBenchmarkEngine.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/LayoutGroup.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace
{
namespace api = OrvexEngine;

using uiobjects::AddScript;
using uiobjects::NewRect;
using uiobjects::ScriptOf;
using uibench::EnsureEngine;

constexpr int kRows = 1000;
constexpr float kRowHeight = 20;
constexpr float kSpacing = 2;
constexpr float kWidth = 300;

struct Column
{
    GameObject* root = nullptr;
    api::RectTransform* rect = nullptr;
    std::vector<api::RectTransform*> rows;
};

// A vertical group of rows that each prefer kRowHeight, without force expand.
Column& TheColumn()
{
    static Column s_Column = []
    {
        Column column;
        column.root = NewRect(nullptr, kWidth, kRows * (kRowHeight + kSpacing));
        auto* group = AddScript<api::VerticalLayoutGroup>(*column.root);
        group->set_spacing(kSpacing);
        group->set_childForceExpandHeight(false);
        for (int i = 0; i < kRows; ++i)
        {
            GameObject* row = NewRect(column.root, 10, 10);
            AddScript<api::LayoutElement>(*row)->set_preferredHeight(kRowHeight);
            column.rows.push_back(ScriptOf<api::RectTransform>(row->GetTransform()));
        }
        column.rect = ScriptOf<api::RectTransform>(column.root->GetTransform());
        return column;
    }();
    return s_Column;
}

void BM_LayoutVerticalGroupRebuild(benchmark::State& state)
{
    EnsureEngine();
    Column& column = TheColumn();
    for (auto _ : state)
        api::LayoutRebuildTask::ForceRebuildNow(column.rect);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayoutVerticalGroupRebuild)->Unit(benchmark::kMicrosecond);

// The same edges set on the same rects, from positions worked out by hand.
void BM_LayoutPlainLoopSetsSamePositions(benchmark::State& state)
{
    EnsureEngine();
    Column& column = TheColumn();
    for (auto _ : state)
    {
        float y = 0;
        for (api::RectTransform* row : column.rows)
        {
            row->SetInsetAndSizeFromParentEdge(api::RectTransform::Left, 0, kWidth);
            row->SetInsetAndSizeFromParentEdge(api::RectTransform::Top, y, kRowHeight);
            y += kRowHeight + kSpacing;
        }
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayoutPlainLoopSetsSamePositions)->Unit(benchmark::kMicrosecond);

void BM_LayoutPlainLoopWithSizeQueries(benchmark::State& state)
{
    EnsureEngine();
    Column& column = TheColumn();
    for (auto _ : state)
    {
        float y = 0;
        for (api::RectTransform* row : column.rows)
        {
            // One axis's min, preferred and flexible, as the group reads them per pass.
            const float height = api::LayoutQuery::GetMinSize(row, 1) + api::LayoutQuery::GetPreferredSize(row, 1) +
                                 api::LayoutQuery::GetFlexibleSize(row, 1);
            row->SetInsetAndSizeFromParentEdge(api::RectTransform::Left, 0, kWidth);
            row->SetInsetAndSizeFromParentEdge(api::RectTransform::Top, y, kRowHeight);
            y += height * 0 + kRowHeight + kSpacing;
        }
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayoutPlainLoopWithSizeQueries)->Unit(benchmark::kMicrosecond);

} // namespace
