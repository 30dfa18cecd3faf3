// The spline path's point beside the same Catmull-Rom polynomial written
// inline over the same array, one million calls each.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Curves/SplinePath.h"
#include "Game/Seams/SeamJournal.h"
#include "Platform/ScriptRuntime/Core/Handle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::SplinePath;
using PointArray = SplinePath::PointArray;

constexpr int32_t kCalls = 1000000;
constexpr int32_t kPathPoints = 16;

struct CurveRig
{
    zelkor::Handle<PointArray> path;
};

CurveRig& EnsureCurveRig()
{
    static CurveRig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new CurveRig();
        PointArray* path = PointArray::New(kPathPoints);
        for (int32_t i = 0; i < kPathPoints; ++i)
            (*path)[i] = Vector3(static_cast<float>(i), std::sin(static_cast<float>(i)), 0.5f * static_cast<float>(i));
        rig->path = zelkor::Handle<PointArray>(path);
        return rig;
    }();
    return *s_Rig;
}

void Spline_InterpolateAMillionPoints(benchmark::State& state)
{
    PointArray* path = EnsureCurveRig().path.Get();
    for (auto _ : state)
    {
        Vector3 sum;
        for (int32_t i = 0; i < kCalls; ++i)
            sum = sum + SplinePath::Interpolate(path, static_cast<float>(i) * (1.0f / kCalls));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(Spline_InterpolateAMillionPoints)->Unit(benchmark::kMillisecond);

void Spline_TheSamePolynomialInline(benchmark::State& state)
{
    PointArray* path = EnsureCurveRig().path.Get();
    for (auto _ : state)
    {
        Vector3 sum;
        for (int32_t i = 0; i < kCalls; ++i)
        {
            const int32_t n = path->get_Length();
            const float s = static_cast<float>(i) * (1.0f / kCalls) * static_cast<float>(n - 3);
            const int32_t k = std::min(static_cast<int32_t>(std::floor(s)), n - 4);
            const float u = s - static_cast<float>(k);
            const Vector3 p0 = (*path)[k];
            const Vector3 p1 = (*path)[k + 1];
            const Vector3 p2 = (*path)[k + 2];
            const Vector3 p3 = (*path)[k + 3];
            const float u2 = u * u;
            sum = sum + 0.5f * ((-p0 + 3.0f * p1 - 3.0f * p2 + p3) * (u2 * u) +
                                (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 + (p2 - p0) * u + 2.0f * p1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(Spline_TheSamePolynomialInline)->Unit(benchmark::kMillisecond);

} // namespace
