// The geometry of 1,000 sliced atlas sprites a frame: each sprite's record
// (64 x 64 with 16-pixel borders on a 256 x 256 atlas) turned into its
// texture rectangles and built as a nine-slice of 36 vertices into the
// kit's reused vertex lists, beside writing the same 36 vertices per sprite
// in a plain loop into the same lists. Widget sizes vary as the canvas
// image benchmark's do (60 to 120 by 50 to 90). Target: within 1.5x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/UIKit/Internal/UISpriteBase.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UISpriteRecord.h"
#include "Platform/ScriptRuntime/Core/Handle.h"

#include <benchmark/benchmark.h>

namespace
{

using OrvexEngine::Color32;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using Quenmoor::UiKitList;
using Quenmoor::UISpriteBase;

constexpr int32_t kSprites = 1000;
constexpr int32_t kAtlasSize = 256;

struct Lists
{
    zelkor::Handle<UiKitList<Vector3>> verts{UiKitList<Vector3>::New()};
    zelkor::Handle<UiKitList<Vector2>> uvs{UiKitList<Vector2>::New()};
    zelkor::Handle<UiKitList<Color32>> cols{UiKitList<Color32>::New()};

    void Clear()
    {
        verts.Get()->Clear();
        uvs.Get()->Clear();
        cols.Get()->Clear();
    }
};

Vector4 DrawRectOf(int32_t i)
{
    const float w = float(60 + i % 7 * 10);
    const float h = float(50 + i % 5 * 10);
    return Vector4(-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f);
}

void SlicedAtlasSprites_Fill1000(benchmark::State& state)
{
    gamebench::StartScriptRuntime();
    zelkor::Handle<Quenmoor::UISpriteRecord> record(zelkor::New<Quenmoor::UISpriteRecord>());
    record.Get()->SetRect(32, 32, 64, 64);
    record.Get()->SetBorder(16, 16, 16, 16);
    Lists lists;
    UISpriteBase::GeometryInput input;
    input.type = Quenmoor::SpriteType::Sliced;
    input.border = Vector4(16, 16, 16, 16);
    input.textureWidth = float(kAtlasSize);
    input.textureHeight = float(kAtlasSize);
    input.colour = Color32(255, 255, 255, 255);
    auto frame = [&]
    {
        lists.Clear();
        for (int32_t i = 0; i < kSprites; ++i)
        {
            input.drawRect = DrawRectOf(i);
            Quenmoor::UIAtlasSprite::TextureRects(record.Get(), kAtlasSize, kAtlasSize, input.outer, input.inner);
            UISpriteBase::BuildGeometry(input, lists.verts.Get(), lists.uvs.Get(), lists.cols.Get());
        }
        return lists.verts.Get()->count;
    };
    if (frame() != kSprites * 36)
        state.SkipWithError("a sprite did not build 36 vertices");
    for (auto _ : state)
        benchmark::DoNotOptimize(frame());
    state.SetItemsProcessed(state.iterations() * kSprites * 36);
}
BENCHMARK(SlicedAtlasSprites_Fill1000)->Unit(benchmark::kMicrosecond);

// The reference: the nine cells of each sprite from its four column and row
// edges, texture coordinates given, written quad by quad.
void PlainLoop_NineSliceQuads1000(benchmark::State& state)
{
    gamebench::StartScriptRuntime();
    Lists lists;
    const float u[4] = {0.125f, 0.1875f, 0.3125f, 0.375f};
    const float v[4] = {0.625f, 0.6875f, 0.8125f, 0.875f};
    const Color32 white(255, 255, 255, 255);
    auto frame = [&]
    {
        lists.Clear();
        UiKitList<Vector3>* verts = lists.verts.Get();
        UiKitList<Vector2>* uvs = lists.uvs.Get();
        UiKitList<Color32>* cols = lists.cols.Get();
        for (int32_t i = 0; i < kSprites; ++i)
        {
            const Vector4 r = DrawRectOf(i);
            const float x[4] = {r.x, r.x + 16.0f, r.z - 16.0f, r.z};
            const float y[4] = {r.y, r.y + 16.0f, r.w - 16.0f, r.w};
            for (int c = 0; c < 3; ++c)
                for (int row = 0; row < 3; ++row)
                {
                    verts->Add(Vector3(x[c], y[row], 0));
                    verts->Add(Vector3(x[c], y[row + 1], 0));
                    verts->Add(Vector3(x[c + 1], y[row + 1], 0));
                    verts->Add(Vector3(x[c + 1], y[row], 0));
                    uvs->Add(Vector2(u[c], v[row]));
                    uvs->Add(Vector2(u[c], v[row + 1]));
                    uvs->Add(Vector2(u[c + 1], v[row + 1]));
                    uvs->Add(Vector2(u[c + 1], v[row]));
                    for (int k = 0; k < 4; ++k)
                        cols->Add(white);
                }
        }
        return verts->count;
    };
    frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame());
    state.SetItemsProcessed(state.iterations() * kSprites * 36);
}
BENCHMARK(PlainLoop_NineSliceQuads1000)->Unit(benchmark::kMicrosecond);

} // namespace
