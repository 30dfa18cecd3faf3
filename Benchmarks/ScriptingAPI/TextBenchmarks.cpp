// The text generator's request cache beside the comparison it is made of
// (an ordinal string comparison plus the settings compared by hand), and
// the canvas vertex stream conversions of 65,536 vertices beside a plain
// loop copying the same attributes between arrays.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Text/TextGenerator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace scriptingapibench;
namespace api = OrvexEngine;
// Measures a repeated text request and both directions of the canvas vertex conversion, each
// beside a hand-written loop or comparison doing the same work. The cache half stores one request
// in a generator, then repeats it with an equal string held in a different object. The stream half
// splits one vertex list into attribute lists while its rig is built, and those lists then serve
// as output for the split benchmark and input for the rebuilding one. The reference loops use
// plain vectors of their own, so they don't disturb the script lists.
template <class T> using List = System::Collections::Generic::List<T>;

// Builds the one request used throughout. Calls with the same font set the same values, which lets
// a later request match the stored one.
api::TextLayoutSettings Settings(api::Font* font)
{
    api::TextLayoutSettings settings;
    settings.font = font;
    settings.color = api::Color(1, 1, 1, 1);
    settings.lineSpacing = 1;
    settings.scaleFactor = 1;
    settings.extents = api::Vector2(400, 100);
    settings.pivot = api::Vector2(0.5f, 0.5f);
    return settings;
}

struct CacheRig
{
    api::TextGenerator* generator;
    api::Font* font;
    System::String* text;
    System::String* sameText;
};

CacheRig& EnsureCacheRig()
{
    // Globals the collector scans keep the objects.
    static CacheRig s_Rig = []
    {
        EnsureRig();
        CacheRig rig;
        // A font object of its own (no engine font: comparing it is the same work).
        rig.font = zelkor::New<api::Font>();
        rig.generator = zelkor::New<api::TextGenerator>();
        rig.text = System::String::New("The quick brown fox jumps over the lazy dog");
        // Made by a second call so that it is a separate object with the same 43 characters.
        // Comparing it with the first string has to read the text and can't stop at equal
        // references.
        rig.sameText = System::String::New("The quick brown fox jumps over the lazy dog");
        // Stores the request before timing, so that the first timed call already finds a match.
        rig.generator->PopulateWithCache(rig.text, Settings(rig.font));
        return rig;
    }();
    return s_Rig;
}

void BM_PopulateWithCacheHit(benchmark::State& state)
{
    CacheRig& rig = EnsureCacheRig();
    // Built outside the loop, so filling in the settings isn't charged to the cache.
    const api::TextLayoutSettings settings = Settings(rig.font);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.generator->PopulateWithCache(rig.sameText, settings));
}
BENCHMARK(BM_PopulateWithCacheHit);

// Floats are compared approximately, the other plain values exactly, and the font through the
// script object's equality operator. The chain stops at the first difference, so equal settings
// are the longest case, and the benchmark uses such a pair.
bool SameSettingsByHand(const api::TextLayoutSettings& a, const api::TextLayoutSettings& b)
{
    using M = api::Mathf;
    return M::Approximately(a.color.r, b.color.r) && M::Approximately(a.color.g, b.color.g) &&
           M::Approximately(a.color.b, b.color.b) && M::Approximately(a.color.a, b.color.a) &&
           a.fontSize == b.fontSize && M::Approximately(a.scaleFactor, b.scaleFactor) &&
           M::Approximately(a.lineSpacing, b.lineSpacing) && a.bestFitMinSize == b.bestFitMinSize &&
           a.bestFitMaxSize == b.bestFitMaxSize && a.fontStyle == b.fontStyle && a.richText == b.richText &&
           a.anchor == b.anchor && a.resizeForBestFit == b.resizeForBestFit && a.updateBounds == b.updateBounds &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           M::Approximately(a.extents.x, b.extents.x) && M::Approximately(a.extents.y, b.extents.y) &&
           M::Approximately(a.pivot.x, b.pivot.x) && M::Approximately(a.pivot.y, b.pivot.y) &&
           api::Object::op_Equality(a.font, b.font);
}

void BM_PopulateWithCacheReference(benchmark::State& state)
{
    CacheRig& rig = EnsureCacheRig();
    const api::TextLayoutSettings settings = Settings(rig.font);
    // A second, separately built value, as the generator compares a request with settings it has
    // kept and not with the caller's own.
    const api::TextLayoutSettings stored = Settings(rig.font);
    // The string goes first, and the settings are compared only if it matches. Both tests succeed
    // here, so the full cost is measured.
    for (auto _ : state)
        benchmark::DoNotOptimize(System::String::Equals(rig.sameText, rig.text) && SameSettingsByHand(settings, stored));
}
BENCHMARK(BM_PopulateWithCacheReference);

constexpr int kVertices = 65536;

// The attribute lists sit between the two conversions: a split fills them from vertices, and a
// rebuild reads them into rebuilt. Keeping rebuilt apart from vertices leaves the source of the
// split untouched.
struct StreamRig
{
    List<api::UIVertex>* vertices;
    List<api::Vector3>* positions;
    List<api::Color32>* colors;
    List<api::Vector2>* uv0;
    List<api::Vector2>* uv1;
    List<api::Vector3>* normals;
    List<api::Vector4>* tangents;
    List<int32_t>* indices;
    List<api::UIVertex>* rebuilt;
};

StreamRig& EnsureStreamRig()
{
    static StreamRig s_Rig = []
    {
        EnsureRig();
        StreamRig rig;
        // The count is given up front so that the additions below needn't regrow the list.
        rig.vertices = zelkor::New<List<api::UIVertex>>(int32_t(kVertices));
        // Values follow the index so that vertices differ. The red byte wraps at 256, so vertex
        // 300 has red 44, while its position keeps 300.
        for (int i = 0; i < kVertices; ++i)
            rig.vertices->Add(api::UIVertex{api::Vector3(float(i), 1, 2), api::Vector3(0, 0, -1),
                                            api::Color32(uint8_t(i), 2, 3, 4), api::Vector2(float(i), 0),
                                            api::Vector2(0, float(i)), api::Vector4(1, 0, 0, -1)});
        rig.positions = zelkor::New<List<api::Vector3>>();
        rig.colors = zelkor::New<List<api::Color32>>();
        rig.uv0 = zelkor::New<List<api::Vector2>>();
        rig.uv1 = zelkor::New<List<api::Vector2>>();
        rig.normals = zelkor::New<List<api::Vector3>>();
        rig.tangents = zelkor::New<List<api::Vector4>>();
        rig.indices = zelkor::New<List<int32_t>>();
        rig.rebuilt = zelkor::New<List<api::UIVertex>>();
        // Fills the attribute lists before either benchmark starts. The rebuilding one depends on
        // this when it runs alone, and the split one then writes to lists that have already grown
        // to size.
        api::CanvasRenderer::SplitUIVertexStreams(rig.vertices, rig.positions, rig.colors, rig.uv0, rig.uv1,
                                                  rig.normals, rig.tangents, rig.indices);
        return rig;
    }();
    return s_Rig;
}

void BM_SplitUIVertexStreams(benchmark::State& state)
{
    StreamRig& r = EnsureStreamRig();
    // Every pass hands over the same eight lists, so the timing reflects repeated use and not the
    // growth of new lists.
    for (auto _ : state)
        api::CanvasRenderer::SplitUIVertexStreams(r.vertices, r.positions, r.colors, r.uv0, r.uv1, r.normals,
                                                  r.tangents, r.indices);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SplitUIVertexStreams);

void BM_CreateUIVertexStream(benchmark::State& state)
{
    StreamRig& r = EnsureStreamRig();
    // Reads the lists as the last split left them. The target starts out empty, so its growth
    // falls in the early passes and is spread over the run.
    for (auto _ : state)
        api::CanvasRenderer::CreateUIVertexStream(r.rebuilt, r.positions, r.colors, r.uv0, r.uv1, r.normals,
                                                  r.tangents, r.indices);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_CreateUIVertexStream);

// Every vector gets its full size on construction, so the loops can assign by index and no
// allocation falls within the timing. The contents are zeros or defaults, which cost the same to
// copy as real values.
struct PlainStreams
{
    std::vector<api::UIVertex> vertices = std::vector<api::UIVertex>(kVertices);
    std::vector<api::Vector3> positions = std::vector<api::Vector3>(kVertices);
    std::vector<api::Color32> colors = std::vector<api::Color32>(kVertices);
    std::vector<api::Vector2> uv0 = std::vector<api::Vector2>(kVertices);
    std::vector<api::Vector2> uv1 = std::vector<api::Vector2>(kVertices);
    std::vector<api::Vector3> normals = std::vector<api::Vector3>(kVertices);
    std::vector<api::Vector4> tangents = std::vector<api::Vector4>(kVertices);
    // The size has to go in parentheses: in braces it would make a vector of one element holding
    // 65536.
    std::vector<int32_t> indices = std::vector<int32_t>(kVertices);
};

void BM_SplitPlainLoopReference(benchmark::State& state)
{
    PlainStreams s;
    for (auto _ : state)
    {
        for (int i = 0; i < kVertices; ++i)
        {
            const api::UIVertex& v = s.vertices[size_t(i)];
            s.positions[size_t(i)] = v.position;
            s.normals[size_t(i)] = v.normal;
            s.colors[size_t(i)] = v.color;
            s.uv0[size_t(i)] = v.uv0;
            s.uv1[size_t(i)] = v.uv1;
            s.tangents[size_t(i)] = v.tangent;
            // Each vertex is its own index, so the list comes out as 0, 1, 2 and so on.
            s.indices[size_t(i)] = i;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SplitPlainLoopReference);

void BM_CreatePlainLoopReference(benchmark::State& state)
{
    PlainStreams s;
    // A new PlainStreams has zeros here, which would make every vertex read element 0. Writing 0
    // to 65535 makes the loop walk the whole of each stream.
    for (int i = 0; i < kVertices; ++i)
        s.indices[size_t(i)] = i;
    for (auto _ : state)
    {
        for (int i = 0; i < kVertices; ++i)
        {
            // The index is loaded from memory and used for every attribute, so the loop pays for
            // the same indirection that an index list brings.
            const int32_t f = s.indices[size_t(i)];
            api::UIVertex& v = s.vertices[size_t(i)];
            v.position = s.positions[size_t(f)];
            v.normal = s.normals[size_t(f)];
            v.color = s.colors[size_t(f)];
            v.uv0 = s.uv0[size_t(f)];
            v.uv1 = s.uv1[size_t(f)];
            v.tangent = s.tangents[size_t(f)];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_CreatePlainLoopReference);
} // namespace
