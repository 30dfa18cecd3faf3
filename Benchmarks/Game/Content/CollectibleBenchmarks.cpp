// The spline path's point beside the same Catmull-Rom polynomial written
// inline over the same array, one million calls each; the run's draws of 20
// pieces over 200 parts beside the same weighted walk over a plain array of
// their weights.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Curves/SplinePath.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace benchgame
{
// False here means no engine: EnsureDrawRig then returns null and both draw benchmarks skip with
// an error. The spline rig starts only the script runtime and never calls this.
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::SplinePath;
using PointArray = SplinePath::PointArray;

constexpr int32_t kCalls = 1000000;
// Each segment needs four neighbouring points, so 16 points give 16 - 3 = 13 segments.
constexpr int32_t kPathPoints = 16;

struct CurveRig
{
    zelkor::Handle<PointArray> path;
};

// Builds the points on the first call and returns the same rig after that, so both spline
// benchmarks read one array. The rig is never deleted, so the reference stays valid until the
// program ends.
CurveRig& EnsureCurveRig()
{
    static CurveRig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new CurveRig();
        PointArray* path = PointArray::New(kPathPoints);
        // x and z rise evenly while y follows a sine, so the segments differ: point 2 is about (2,
        // 0.909, 1).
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
        // Adding every point into a sum that is then passed to DoNotOptimize keeps the compiler
        // from dropping the calls as unused.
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
            // Stretches the 0 to 1 parameter over the segments. For i = 500000 and n = 16, s = 0.5
            // * 13 = 6.5, so k = 6, u = 0.5 and points 6 to 9 are read.
            const float s = static_cast<float>(i) * (1.0f / kCalls) * static_cast<float>(n - 3);
            // The cap of n - 4 = 12 keeps k + 3 at 15, the last index. A parameter of exactly 1
            // would give s = 13 and, without the cap, a read of index 16.
            const int32_t k = std::min(static_cast<int32_t>(std::floor(s)), n - 4);
            const float u = s - static_cast<float>(k);
            const Vector3 p0 = (*path)[k];
            const Vector3 p1 = (*path)[k + 1];
            const Vector3 p2 = (*path)[k + 2];
            const Vector3 p3 = (*path)[k + 3];
            const float u2 = u * u;
            // At u = 0 the terms reduce to p1 and at u = 1 to p2, so the curve passes through the
            // two middle points while p0 and p3 only shape its slope there.
            sum = sum + 0.5f * ((-p0 + 3.0f * p1 - 3.0f * p2 + p3) * (u2 * u) +
                                (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 + (p2 - p0) * u + 2.0f * p1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(Spline_TheSamePolynomialInline)->Unit(benchmark::kMillisecond);

// kParts must stay a multiple of kPacks. With 205 parts the pack size would still come out as 20,
// and part 204 would get pack 10, one past the last.
constexpr int32_t kParts = 200;
constexpr int32_t kPacks = 10;
constexpr int32_t kPieces = 20;

struct DrawRig
{
    Quenmoor::ContentPackCatalog* catalog = nullptr;
    // One list serves every DrawParts call, so the benchmark loop makes no list of its own.
    zelkor::Handle<Quenmoor::ContentPackCatalog::IdList> result;
    // Runs parallel to ids: weights[i] is the weight of the part whose id is ids[i].
    std::vector<int32_t> weights;
    std::vector<int32_t> ids;
};

// The static keeps whatever the first call gave, null included, so a failed engine start is not
// tried again and each draw benchmark has to test for null.
DrawRig* EnsureDrawRig()
{
    static DrawRig* s_Rig = []() -> DrawRig*
    {
        if (!benchgame::EnsureTrackEngine())
            return nullptr;
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new DrawRig();
        using Quenmoor::ContentPackCatalog;
        auto* catalog = zelkor::New<OrvexEngine::GameObject>(ZSTR("Packs"))->AddComponent<ContentPackCatalog>();
        catalog->Awake();
        // Assigned after Awake, so these lists stand whatever Awake leaves in the two fields.
        catalog->parts = ContentPackCatalog::PartList::New();
        catalog->packDefinitions = ContentPackCatalog::PackList::New();
        for (int32_t p = 0; p < kPacks; ++p)
        {
            auto* pack = zelkor::New<Quenmoor::PackDefinition>();
            // Packs are added in packId order because the part loop below uses packId as an index
            // into this list.
            pack->packId = p;
            pack->partIds = Quenmoor::PackDefinition::IdList::New();
            pack->parts = Quenmoor::PackDefinition::PartList::New();
            catalog->packDefinitions->Add(pack);
        }
        auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::GameDataManager::localProfile = profile;
        for (int32_t i = 0; i < kParts; ++i)
        {
            auto* part = zelkor::New<Quenmoor::PartDefinition>();
            part->partId = 1000 + i;
            // A pack's parts are listed together, as the catalogue numbers them.
            part->packId = i / (kParts / kPacks);
            // Weights cycle through 50 to 110 in steps of ten: part 9 gets 50 + 2 * 10 = 70.
            part->weight = 50 + i % 7 * 10;
            catalog->parts->Add(part);
            (*catalog->packDefinitions)[part->packId]->partIds->Add(part->partId);
            (*catalog->packDefinitions)[part->packId]->parts->Add(part);
            // Part 0 gets no copy, part 1 one and part 2 two, then the pattern repeats, so the
            // profile holds a mix of owned and unowned parts.
            for (int32_t copy = 0; copy < i % 3; ++copy)
                profile->AddPackPart(part->partId, 0);
        }
        Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(11);
        // Must match the kPieces that both draw benchmarks multiply by when they report items, or
        // the two rates stop being comparable.
        catalog->piecesCollected = kPieces;
        for (int32_t i = 0; i < kParts; ++i)
        {
            // Asks the catalogue for the weight instead of copying part->weight, so the plain walk
            // uses the figures the catalogue itself reports. This has to follow the filling of the
            // parts and the profile.
            rig->weights.push_back(catalog->GetPartWeightAt(i, false));
            rig->ids.push_back(1000 + i);
        }
        rig->catalog = catalog;
        rig->result = zelkor::Handle<ContentPackCatalog::IdList>(ContentPackCatalog::IdList::New());
        return rig;
    }();
    return s_Rig;
}

void Draws_DrawTwentyPiecesOverTwoHundredParts(benchmark::State& state)
{
    DrawRig* rig = EnsureDrawRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        rig->catalog->DrawParts(rig->result.Get(), 0);
        benchmark::DoNotOptimize(rig->result.Get()->get_Count());
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(Draws_DrawTwentyPiecesOverTwoHundredParts)->Unit(benchmark::kMicrosecond);

void Draws_TheSameWalkOverAPlainArray(benchmark::State& state)
{
    DrawRig* rig = EnsureDrawRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    // The same generator object the rig installed, so both sides pay for the same random source.
    // Its sequence carries on from one benchmark to the next, so they do not draw identical
    // pieces.
    Quenmoor::RandomUtil* random = Quenmoor::TrackRandom::generator;
    std::vector<int32_t> drawn;
    // At most kPieces ids are pushed between clears, so the vector never reallocates while timed.
    drawn.reserve(kPieces);
    for (auto _ : state)
    {
        drawn.clear();
        // Summed once for each batch of 20 draws. Nothing changes the weights between draws, so
        // the same id can come up more than once.
        int64_t total = 0;
        for (int32_t weight : rig->weights)
            total += weight;
        for (int32_t d = 0; d < kPieces; ++d)
        {
            int64_t r = random->Range(0, static_cast<int32_t>(total));
            // Subtracts weights until r drops below zero. With weights 50, 60, 70 and r = 100, the
            // first leaves 50 and the second gives -10, so index 1 is drawn. The strict test gives
            // the first part exactly 0 to 49, and a zero weight could never be picked.
            for (size_t i = 0; i < rig->weights.size(); ++i)
                if ((r -= rig->weights[i]) < 0)
                {
                    drawn.push_back(rig->ids[i]);
                    break;
                }
        }
        benchmark::DoNotOptimize(drawn.data());
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(Draws_TheSameWalkOverAPlainArray)->Unit(benchmark::kMicrosecond);

} // namespace
