// 1,000 nine-sliced images building their meshes (36 vertices, 18
// triangles each) into the shared vertex helper, beside appending the same
// 36,000 vertices and triangles from positions computed beforehand.
#include "Benchmarks/ScriptingAPI/UI/UIBenchmarkEngine.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"
#include "ScriptingAPI/Core/RectTransform.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
namespace api = OrvexEngine;

constexpr int kImages = 1000;
// Nine slices of four vertices each. The reference uses this as a fixed stride, so it must match
// what the builder writes.
constexpr int kVerticesPerImage = 36;

// The vertices of all images lie in one flat array, with image n starting at n * 36. The index
// list is stored once, counted from an image's own first vertex, and serves them all.
struct Images
{
    std::vector<api::CanvasImage*> images;
    // What the builder writes for each image, read back once.
    std::vector<api::UIVertex> vertices;
    // Holds 54 entries, six per slice. Slice 1 adds 4 to each corner and gives 4, 5, 6 and 6, 7,
    // 4.
    std::vector<int32_t> indices;
};

// A 64 x 64 sprite with a 16-pixel border on every side.
api::Sprite* BorderedSprite()
{
    ::Sprite* sprite = static_cast<::Sprite*>(Produce(::Sprite::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    sprite->Reset();
    ::Texture2D* texture = ::Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    texture->InitTexture(64, 64, kTexFormatRGBA32);
    sprite->SetRect(Rectf(0, 0, 64, 64));
    // Borders of 16 on both sides leave 64 - 16 - 16 = 32 pixels each way for the centre slice.
    sprite->SetBorder(Vector4f(16, 16, 16, 16));
    sprite->SetPixelsToUnits(100);
    SpriteRenderData& data = sprite->GetRenderData();
    // The render data needs the texture and the area used in it as well as the sprite's own rect;
    // here that area is the whole texture.
    data.texture = texture;
    data.textureRect = Rectf(0, 0, 64, 64);
    return reinterpret_cast<api::Sprite*>(ToZelkor(GetOrCreateScriptObjectOf(sprite)));
}

// Built on the first call and then shared by both benchmarks, so the reference appends exactly the
// vertices that the builder produced. The engine must be up before that first call.
Images& TheImages()
{
    static Images s_Images = []
    {
        Images made;
        GameObject* canvas = uiobjects::NewRect(nullptr, 800, 600);
        AddComponentToGameObject(*canvas, Canvas::kClassID);
        api::Sprite* sprite = BorderedSprite();
        api::VertexHelper* helper = api::Graphic::get_sharedVertexHelper();
        for (int i = 0; i < kImages; ++i)
        {
            // Widths run from 60 to 120 and heights from 50 to 90. Image 8 is 70 x 80. As 7 and 5
            // have no common factor, the sizes repeat after 35 images.
            GameObject* rect = uiobjects::NewRect(canvas, float(60 + i % 7 * 10), float(50 + i % 5 * 10));
            AddComponentToGameObject(*rect, CanvasRenderer::kClassID);
            auto* image = uiobjects::AddScript<api::CanvasImage>(*rect);
            image->set_sprite(sprite);
            image->set_drawMode(api::ImageDrawMode::NineSliced);
            made.images.push_back(image);
            // The loop below reads the helper from vertex 0, so it counts on the builder replacing
            // the previous image's vertices. If they piled up, the total checked in
            // BM_BuildNineSlicedImages would exceed 36,000.
            image->BuildNineSliceMesh(helper);
            for (int32_t v = 0; v < helper->get_currentVertCount(); ++v)
            {
                api::UIVertex vertex;
                helper->ReadVertex(vertex, v);
                made.vertices.push_back(vertex);
            }
        }
        // Every image has the same 18 triangles over its own 36 vertices.
        for (int quad = 0; quad < kVerticesPerImage / 4; ++quad)
            for (int32_t corner : {0, 1, 2, 2, 3, 0})
                made.indices.push_back(quad * 4 + corner);
        return made;
    }();
    return s_Images;
}

void BM_BuildNineSlicedImages(benchmark::State& state)
{
    uibench::EnsureEngine();
    Images& images = TheImages();
    // The total must be 1,000 * 36 = 36,000, or the stride in the reference would point at the
    // wrong vertices. After SkipWithError the range loop below runs no iterations, so no early
    // return is needed.
    if (images.vertices.size() != size_t(kImages * kVerticesPerImage))
        state.SkipWithError("an image did not build 36 vertices");
    api::VertexHelper* helper = api::Graphic::get_sharedVertexHelper();
    for (auto _ : state)
        for (api::CanvasImage* image : images.images)
        {
            image->BuildNineSliceMesh(helper);
            benchmark::DoNotOptimize(helper->get_currentVertCount());
        }
    // Items are vertices, 36,000 per iteration. The reference counts the same way, so the two
    // rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kImages * kVerticesPerImage);
}
BENCHMARK(BM_BuildNineSlicedImages)->Unit(benchmark::kMicrosecond);

// The reference: the same vertices and triangles appended as they stand.
void BM_WriteNineSliceVerticesDirectly(benchmark::State& state)
{
    uibench::EnsureEngine();
    Images& images = TheImages();
    api::VertexHelper* helper = api::Graphic::get_sharedVertexHelper();
    for (auto _ : state)
        for (size_t image = 0; image < images.images.size(); ++image)
        {
            // The stored indices start at 0 for each image, so the helper has to be empty before
            // its vertices go in.
            helper->Clear();
            // Image 2 starts at vertex 72.
            const api::UIVertex* first = images.vertices.data() + image * kVerticesPerImage;
            // Position, colour and the first texture coordinate are all that is passed on from the
            // stored vertex.
            for (int v = 0; v < kVerticesPerImage; ++v)
                helper->AppendVertex(first[v].position, first[v].color, first[v].uv0);
            // Three indices make a triangle, so 54 of them give 18 calls.
            for (size_t i = 0; i < images.indices.size(); i += 3)
                helper->AppendTriangle(images.indices[i], images.indices[i + 1], images.indices[i + 2]);
            benchmark::DoNotOptimize(helper->get_currentVertCount());
        }
    state.SetItemsProcessed(state.iterations() * kImages * kVerticesPerImage);
}
BENCHMARK(BM_WriteNineSliceVerticesDirectly)->Unit(benchmark::kMicrosecond);
} // namespace
