// The GPU layer's CPU back end: passes with load and store actions run on
// the worker, resolves, blits, texture regions, libraries and journals.
#include "Platform/Metal/GpuLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace
{
// Hands back whatever NewTexture returns, which is null for a shape the device refuses, so callers
// can test refusals with it too. The texture type follows from the sample count: 1 gives Type2D, 4
// gives Type2DMultisample.
gpu::Ref<gpu::Texture> MakeTexture(gpu::Device& device, gpu::PixelFormat format, int w, int h, int samples = 1,
                                   int levels = 1)
{
    gpu::TextureDescriptor d;
    d.format = format;
    d.width = w;
    d.height = h;
    d.sampleCount = samples;
    d.mipmapLevelCount = levels;
    d.type = samples > 1 ? gpu::TextureType::Type2DMultisample : gpu::TextureType::Type2D;
    return device.NewTexture(d);
}
} // namespace

TEST(GpuLayer, ClearLoadActionsAndResolvesRunOnTheWorker)
{
    gpu::Device device;
    gpu::Ref<gpu::CommandQueue> queue = device.NewCommandQueue();
    gpu::Ref<gpu::Texture> msaa = MakeTexture(device, gpu::PixelFormat::RGBA8Unorm, 4, 4, 4);
    gpu::Ref<gpu::Texture> resolved = MakeTexture(device, gpu::PixelFormat::RGBA8Unorm, 4, 4);
    gpu::Ref<gpu::Texture> depth = MakeTexture(device, gpu::PixelFormat::Depth32Float, 4, 4);
    ASSERT_NE(msaa, nullptr);
    gpu::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = msaa;
    pass.colorAttachments[0].loadAction = gpu::LoadAction::Clear;
    // The samples are resolved into the single-sampled texture when the pass ends, and the result
    // is read from there. Both textures are 4 x 4 in the same format.
    pass.colorAttachments[0].storeAction = gpu::StoreAction::MultisampleResolve;
    pass.colorAttachments[0].resolveTexture = resolved;
    pass.colorAttachments[0].clearColor[0] = 1.0f;
    pass.colorAttachments[0].clearColor[3] = 1.0f;
    pass.depthAttachment.texture = depth;
    pass.depthAttachment.loadAction = gpu::LoadAction::Clear;
    // 0.25 has an exact binary form, so it survives the change from double to the 32-bit depth
    // format unaltered.
    pass.depthAttachment.clearDepth = 0.25;
    gpu::Ref<gpu::CommandBuffer> buffer = queue->NewCommandBuffer();
    gpu::Ref<gpu::RenderEncoder> encoder = buffer->NewRenderCommandEncoder(pass);
    // No pipeline state is set. The draw is counted by the encoder, but the pixels checked below
    // are those of the clear.
    encoder->DrawPrimitives(gpu::PrimitiveType::Triangle, 0, 3);
    encoder->EndEncoding();
    // Atomic because the completion handler may run on the worker thread while this thread goes
    // on.
    std::atomic<int> handled{0};
    buffer->AddCompletedHandler([&handled] { handled.fetch_add(1); });
    // Encoding alone does not queue anything: the status changes only after the commit.
    EXPECT_EQ(buffer->Status(), gpu::CommandBufferStatus::NotEnqueued);
    buffer->Commit();
    // Wait before reading any texture, since the pass runs on the worker. The handler count of 1
    // shows that handlers have also run by the time the wait returns.
    buffer->WaitUntilCompleted();
    EXPECT_EQ(buffer->Status(), gpu::CommandBufferStatus::Completed);
    EXPECT_EQ(handled.load(), 1);
    float pixel[4];
    ASSERT_TRUE(gpu::ReadPixel(*resolved, 3, 3, pixel));
    EXPECT_FLOAT_EQ(pixel[0], 1.0f);
    // Depth comes back in the first channel. Its store action was left at the default, which the
    // journal line below shows as DontCare, yet the cleared value can still be read in this back
    // end.
    ASSERT_TRUE(gpu::ReadPixel(*depth, 0, 0, pixel));
    EXPECT_FLOAT_EQ(pixel[0], 0.25f);
    EXPECT_EQ(encoder->DrawCount(), 1);
    EXPECT_EQ(buffer->GetJournal()[0], "NewRenderCommandEncoder color0=Clear/MultisampleResolve depth=Clear/DontCare");
    // Committing twice runs it once.
    buffer->Commit();
    // Waiting for the whole queue gives a wrongly repeated run time to finish, so that it would
    // show in the count.
    queue->WaitUntilIdle();
    EXPECT_EQ(queue->CompletedCount(), 1);
}

TEST(GpuLayer, BuffersRunInCommitOrder)
{
    gpu::Device device;
    gpu::Ref<gpu::CommandQueue> queue = device.NewCommandQueue();
    std::vector<int> order;
    std::mutex mutex;
    for (int i = 0; i < 5; ++i)
    {
        gpu::Ref<gpu::CommandBuffer> buffer = queue->NewCommandBuffer();
        // The index is captured by value, as the loop variable changes before the handler may run.
        // The vector and the mutex are captured by reference and have to outlive every handler,
        // which the wait on the queue ensures.
        buffer->AddCompletedHandler(
            [i, &order, &mutex]
            {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
            });
        buffer->Commit();
    }
    // Once the queue is idle no handler is left to run, so the vector can be read without the
    // lock.
    queue->WaitUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(GpuLayer, BlitsCopyRegionsAndMakeMipmaps)
{
    gpu::Device device;
    gpu::Ref<gpu::CommandQueue> queue = device.NewCommandQueue();
    // Three levels are the full chain for this size: 4 x 4, 2 x 2 and 1 x 1.
    gpu::Ref<gpu::Texture> source = MakeTexture(device, gpu::PixelFormat::RGBA8Unorm, 4, 4, 1, 3);
    gpu::Ref<gpu::Texture> destination = MakeTexture(device, gpu::PixelFormat::RGBA8Unorm, 2, 2);
    std::vector<uint8_t> pixels(4 * 4 * 4);
    // Only red is set, to ten times the pixel's index, so values run from 0 to 150 and each names
    // its source pixel.
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = uint8_t(i / 4 * 10);
    source->ReplaceRegion(gpu::Region{{0, 0, 0}, {4, 4, 1}}, 0, pixels.data(), 16);
    gpu::Ref<gpu::CommandBuffer> buffer = queue->NewCommandBuffer();
    gpu::Ref<gpu::BlitEncoder> blit = buffer->NewBlitCommandEncoder();
    // Copies the lower right quarter. Pixel (2, 2) has index 10 and holds 100, pixel (3, 3) has
    // index 15 and holds 150. In the copy they are the first and the fourth pixel, at bytes 0 and
    // 12.
    blit->CopyFromTexture(source, 0, 0, {2, 2, 0}, {2, 2, 1}, destination, 0, 0, {0, 0, 0});
    blit->GenerateMipmaps(source);
    blit->EndEncoding();
    buffer->Commit();
    buffer->WaitUntilCompleted();
    uint8_t copied[2 * 2 * 4];
    destination->GetBytes(copied, 8, gpu::Region{{0, 0, 0}, {2, 2, 1}}, 0);
    EXPECT_EQ(copied[0], 100);  // source pixel (2, 2)
    EXPECT_EQ(copied[12], 150); // source pixel (3, 3)
    // Level 2 is a single pixel. Averaging 2 x 2 blocks gives 25, 45, 105 and 125 in level 1, and
    // their mean is 75, with no rounding on the way.
    const uint8_t* level2 = source->LevelData(2, 0);
    EXPECT_EQ(level2[0], 75) << "the average of all sixteen";
}

TEST(GpuLayer, TextureCreationRefusesImpossibleShapes)
{
    gpu::Device device;
    EXPECT_EQ(MakeTexture(device, gpu::PixelFormat::Invalid, 4, 4), nullptr);
    EXPECT_EQ(MakeTexture(device, gpu::PixelFormat::RGBA8Unorm, 0, 4), nullptr);
    EXPECT_EQ(MakeTexture(device, gpu::PixelFormat::RGBA8Unorm, 4, 4, 1, 4), nullptr) << "more levels than 4 x 4 has";
    EXPECT_NE(MakeTexture(device, gpu::PixelFormat::RGBA8Unorm, 4, 4, 1, 3), nullptr);
    // Refused requests are journalled as well: three refusals and one success make four entries.
    EXPECT_EQ(device.GetJournal().size(), 4u);
    // Writes outside the level are clipped, never past the storage.
    gpu::Ref<gpu::Texture> texture = MakeTexture(device, gpu::PixelFormat::R32Float, 2, 2);
    const float values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The region starts at (1, 1) and reaches past the 2 x 2 level, so only its first value lands
    // inside. That 1.0 is the last of the four floats read back, and the other three texels keep
    // their zeros.
    texture->ReplaceRegion(gpu::Region{{1, 1, 0}, {3, 3, 1}}, 0, values, 12);
    float read[4];
    texture->GetBytes(read, 8, gpu::Region{{0, 0, 0}, {2, 2, 1}}, 0);
    EXPECT_EQ(read[3], 1.0f);
    EXPECT_EQ(read[0], 0.0f);
}

TEST(GpuLayer, LibrariesFindEntryPointsAndTheirIndices)
{
    gpu::Device device;
    gpu::Error error;
    // The source spaces its binding attributes in two ways, [[buffer(1)]] and [[ buffer( 0 ) ]],
    // and both have to be found.
    gpu::Ref<gpu::Library> library = device.NewLibraryWithSource(
        "struct V { float4 p [[position]]; };\n"
        "vertex V vprog(const device float4* v [[buffer(1)]], constant float4& u [[ buffer( 0 ) ]]) { V o; return o; "
        "}\n"
        "fragment half4 fshader(texture2d<half> t [[texture(3)]], sampler s [[sampler(2)]]) { return half4(0); }\n",
        &error);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->FunctionNames(), (std::vector<std::string>{"vprog", "fshader"}));
    gpu::Ref<gpu::Function> vertex = library->NewFunction("vprog");
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->Stage(), "vertex");
    // Indices are listed in parameter order, not sorted: the first parameter is bound to 1, the
    // second to 0.
    EXPECT_EQ(vertex->bufferIndices, (std::vector<int>{1, 0}));
    gpu::Ref<gpu::Function> fragment = library->NewFunction("fshader");
    EXPECT_EQ(fragment->textureIndices, (std::vector<int>{3}));
    EXPECT_EQ(fragment->samplerIndices, (std::vector<int>{2}));
    EXPECT_EQ(library->NewFunction("xlatMtlMain"), nullptr);
    // The body is never closed, so no library is returned and the error is filled in.
    EXPECT_EQ(device.NewLibraryWithSource("vertex float4 f() {", &error), nullptr);
    EXPECT_EQ(error.description, "Compilation failed");

    // An empty descriptor is refused for its missing vertex function, and a proper pair is
    // accepted. Putting the fragment function in the vertex slot is refused again, so the
    // function's stage counts and not merely its presence.
    gpu::PipelineDescriptor pipeline;
    EXPECT_EQ(device.NewRenderPipelineState(pipeline, &error), nullptr);
    EXPECT_EQ(error.reason, "no vertex function");
    pipeline.vertexFunction = vertex;
    pipeline.fragmentFunction = fragment;
    EXPECT_NE(device.NewRenderPipelineState(pipeline, &error), nullptr);
    pipeline.vertexFunction = fragment;
    EXPECT_EQ(device.NewRenderPipelineState(pipeline, &error), nullptr);
}

TEST(GpuLayer, DrawableLayerCountsPresentedDrawables)
{
    gpu::Device device;
    gpu::Ref<gpu::CommandQueue> queue = device.NewCommandQueue();
    gpu::DrawableLayer layer(device, 8, 4);
    for (int frame = 0; frame < 4; ++frame)
    {
        gpu::Ref<gpu::Drawable> drawable = layer.NextDrawable();
        EXPECT_EQ(drawable->GetTexture()->Width(), 8);
        gpu::Ref<gpu::CommandBuffer> buffer = queue->NewCommandBuffer();
        // The present is encoded into the buffer before the commit and takes effect when the
        // buffer runs, so the count is read only after the queue is idle.
        buffer->PresentDrawable(drawable);
        buffer->Commit();
    }
    queue->WaitUntilIdle();
    EXPECT_EQ(layer.PresentedCount(), 4);
    // Each drawable taken, then its present encoded.
    const gpu::Journal& journal = layer.GetJournal();
    // Four frames with two entries each. Drawables are numbered from 1, so the last frame fills
    // entries 6 and 7 with number 4.
    ASSERT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[6], "NextDrawable 4");
    EXPECT_EQ(journal[7], "PresentDrawable 4");
}

// Nearest texel both ways: a 2 x 1 source up to 4 x 2 and a 4 x 2 one down
// to 2 x 1; other formats or multisampled textures are left alone.
TEST(GpuLayer, ScaledBlitsTakeTheNearestTexel)
{
    gpu::Device device;
    gpu::Ref<gpu::CommandQueue> queue = device.NewCommandQueue();
    const auto texture = [&](int width, int height, gpu::PixelFormat format = gpu::PixelFormat::BGRA8Unorm)
    {
        gpu::TextureDescriptor descriptor;
        descriptor.format = format;
        descriptor.width = width;
        descriptor.height = height;
        return device.NewTexture(descriptor);
    };
    gpu::Ref<gpu::Texture> small = texture(2, 1), large = texture(4, 2), back = texture(2, 1);
    gpu::Ref<gpu::Texture> other = texture(4, 2, gpu::PixelFormat::RGBA8Unorm);
    const uint8_t texels[8] = {0, 0, 255, 255, 255, 0, 0, 255}; // red, blue (BGRA)
    small->ReplaceRegion(gpu::Region{{0, 0, 0}, {2, 1, 1}}, 0, texels, 8);
    gpu::Ref<gpu::CommandBuffer> buffer = queue->NewCommandBuffer();
    gpu::Ref<gpu::BlitEncoder> blit = buffer->NewBlitCommandEncoder();
    // The second blit reads what the first one wrote, so the encoder has to run its commands in
    // order. The third goes to an RGBA texture and should change nothing.
    blit->ScaleFromTexture(small, large);
    blit->ScaleFromTexture(large, back);
    blit->ScaleFromTexture(small, other);
    blit->EndEncoding();
    buffer->Commit();
    buffer->WaitUntilCompleted();
    float rgba[4];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            ASSERT_TRUE(gpu::ReadPixel(*large, x, y, rgba));
            // Each source texel covers two columns: x = 1 maps to 3 * 2 / 8 = 0, red, and x = 2
            // maps to 5 * 2 / 8 = 1, blue.
            EXPECT_EQ(rgba[0], x < 2 ? 1.0f : 0.0f) << x << "," << y;
            EXPECT_EQ(rgba[2], x < 2 ? 0.0f : 1.0f) << x << "," << y;
        }
    // Scaling down samples columns 1 and 3 of the large texture, which are red and blue, so the
    // original pair returns.
    ASSERT_TRUE(gpu::ReadPixel(*back, 0, 0, rgba));
    EXPECT_EQ(rgba[0], 1.0f);
    ASSERT_TRUE(gpu::ReadPixel(*back, 1, 0, rgba));
    EXPECT_EQ(rgba[2], 1.0f);
    ASSERT_TRUE(gpu::ReadPixel(*other, 0, 0, rgba));
    EXPECT_EQ(rgba[0], 0.0f) << "another format is not copied";
}

// Frame-sized widenings (written with streaming stores) keep the nearest
// texel of every pixel: each source texel is distinct, rows repeat 2 or 3
// times, and a width that is no multiple of 4 ends in single texels.
TEST(GpuLayer, FrameSizedScaledBlitsTakeTheNearestTexelOfEveryPixel)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    // The cases cover doubling both ways, a width of 1282 that leaves two texels after the groups
    // of four with rows tripled, an uneven height where 340 source rows appear twice and 20 once,
    // and a fourfold widening.
    for (const Case& c :
         {Case{640, 360, 1280, 720}, Case{641, 240, 1282, 720}, Case{640, 360, 1280, 700}, Case{320, 180, 1280, 720}})
    {
        gpu::Device device;
        gpu::Ref<gpu::CommandQueue> queue = device.NewCommandQueue();
        gpu::TextureDescriptor descriptor;
        descriptor.format = gpu::PixelFormat::BGRA8Unorm;
        descriptor.width = c.sw;
        descriptor.height = c.sh;
        gpu::Ref<gpu::Texture> source = device.NewTexture(descriptor);
        // Only the size changes between the two textures. The format has to stay the same, or the
        // blit would leave the destination alone.
        descriptor.width = c.dw;
        descriptor.height = c.dh;
        gpu::Ref<gpu::Texture> destination = device.NewTexture(descriptor);
        std::vector<uint32_t> texels(size_t(c.sw) * size_t(c.sh));
        // The multiplier is odd, so the low 24 bits differ for any two indices below 2^24, and the
        // largest source has only 230400 texels. Forcing the top byte to 255 therefore leaves
        // every texel distinct, and a wrong pick cannot pass by chance.
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
        source->ReplaceRegion(gpu::Region{{0, 0, 0}, {c.sw, c.sh, 1}}, 0, texels.data(), size_t(c.sw) * 4);
        gpu::Ref<gpu::CommandBuffer> buffer = queue->NewCommandBuffer();
        gpu::Ref<gpu::BlitEncoder> blit = buffer->NewBlitCommandEncoder();
        blit->ScaleFromTexture(source, destination);
        blit->EndEncoding();
        buffer->Commit();
        buffer->WaitUntilCompleted();
        const uint8_t* out = destination->LevelData(0, 0);
        // Both loops stop at five wrong pixels, so a broken blit does not report a failure for
        // every pixel of the frame.
        int wrong = 0;
        for (int y = 0; y < c.dh && wrong < 5; ++y)
            for (int x = 0; x < c.dw && wrong < 5; ++x)
            {
                // The pixel's centre, (x + 0.5) * sw / dw, in whole numbers by doubling both
                // sides. From 640 to 1280, x = 5 gives 11 * 640 / 2560 = 2.75, so texel 2. The
                // last row of 700 gives 1399 * 360 / 1400, so row 359, still inside the source.
                const int sx = int((int64_t(2 * x + 1) * c.sw) / (2 * int64_t(c.dw)));
                const int sy = int((int64_t(2 * y + 1) * c.sh) / (2 * int64_t(c.dh)));
                uint32_t texel;
                // The level is read as tightly packed rows of dw * 4 bytes. Copying the four bytes
                // avoids reading a byte pointer as a uint32_t, which alignment and aliasing rules
                // may forbid.
                std::memcpy(&texel, out + (size_t(y) * size_t(c.dw) + size_t(x)) * 4, 4);
                if (texel != texels[size_t(sy) * size_t(c.sw) + size_t(sx)])
                {
                    ADD_FAILURE() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << ": pixel " << x << ","
                                  << y;
                    ++wrong;
                }
            }
    }
}
