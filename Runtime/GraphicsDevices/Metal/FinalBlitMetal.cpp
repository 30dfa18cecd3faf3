// The present path's final blit: a lower-resolution frame drawn onto the
// drawable with a built-in program.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"

namespace
{
// The vertex input packs the clip-space position in xy and the texture coordinates in zw, so a
// single Float4 attribute feeds both. The sampler clamps to the edge, so linear filtering at the
// border does not pull in texels from the opposite side of the frame.
const char* const kFinalBlitSource =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct BlitInput { float4 positionAndUV [[attribute(0)]]; };\n"
    "struct BlitVarying { float4 position [[position]]; float2 uv; };\n"
    "vertex BlitVarying vprog(BlitInput input [[stage_in]])\n"
    "{\n"
    "    BlitVarying output;\n"
    "    output.position = float4(input.positionAndUV.xy, 0.0, 1.0);\n"
    "    output.uv = input.positionAndUV.zw;\n"
    "    return output;\n"
    "}\n"
    "constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);\n"
    "fragment half4 fshader(BlitVarying input [[stage_in]], texture2d<half> source [[texture(0)]])\n"
    "{\n"
    "    return source.sample(blitSampler, input.uv);\n"
    "}\n";
} // namespace

// The functions, quad and vertex layout are kept once vertexFunction exists; while it is null,
// each call tries to build them again. The pipeline is rebuilt when the target's pixel format
// changes, because Metal fixes that format in the pipeline. A null target, or one without a
// texture, returns true and leaves lastTarget as it was.
bool PrepareFinalBlitMetal(FinalBlitResources& resources, GfxDeviceMetal& device, RenderSurfaceMetal* target)
{
    gpu::Device& layer = device.GetLayerDevice();
    if (resources.vertexFunction == nullptr)
    {
        gpu::Ref<gpu::Library> library = CreateLibraryFromSourceMetal(layer, kFinalBlitSource);
        if (library != nullptr)
        {
            resources.vertexFunction = library->NewFunction("vprog");
            resources.fragmentFunction = library->NewFunction("fshader");
        }
        // Four corners as x, y, u, v. Clip-space y points up while v runs down, so the top-left
        // corner (-1, 1) takes uv (0, 0) and the bottom-left (-1, -1) takes (0, 1), which keeps
        // the image upright.
        const float quad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        // Triangles 0-1-2 and 2-3-0 share the diagonal from top left to bottom right.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        resources.quadVertices = layer.NewBuffer(quad, sizeof(quad));
        resources.quadIndices = layer.NewBuffer(indices, sizeof(indices));
        resources.vertexDescriptor = gpu::VertexDescriptor{};
        resources.vertexDescriptor.attributes[0] = gpu::VertexAttributeDescriptor{gpu::VertexFormat::Float4, 0, 0};
        // The stride of 16 is four floats of four bytes, one row of the quad above; the two must
        // change together.
        resources.vertexDescriptor.layouts[0] = gpu::VertexBufferLayoutDescriptor{16, gpu::StepFunction::PerVertex, 1};
    }
    if (resources.vertexFunction == nullptr || resources.fragmentFunction == nullptr)
        return false;
    if (target == nullptr || target->texture == nullptr)
        return true;
    const RenderSurfaceMetal* last = resources.lastTarget;
    // Two targets of the same format share one pipeline, so switching between them costs nothing
    // here.
    if (last == nullptr || last->texture == nullptr || resources.pipeline == nullptr ||
        resources.pipeline->Descriptor().colorAttachments[0].pixelFormat != target->texture->Format())
    {
        gpu::PipelineDescriptor descriptor;
        descriptor.sampleCount = 1;
        descriptor.colorAttachments[0].pixelFormat = target->texture->Format();
        descriptor.colorAttachments[0].blendingEnabled = false;
        descriptor.vertexFunction = resources.vertexFunction;
        descriptor.fragmentFunction = resources.fragmentFunction;
        descriptor.vertexDescriptor = resources.vertexDescriptor;
        descriptor.label = "Final Blit";
        gpu::Error error;
        resources.pipeline = layer.NewRenderPipelineState(descriptor, &error);
        if (resources.pipeline == nullptr)
            PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.description.c_str(),
                         error.reason.c_str());
    }
    resources.lastTarget = target;
    return true;
}

void DrawFinalBlitMetal(FinalBlitResources& resources, GfxDeviceMetal& device, int textureID)
{
    MetalTexture* source = FindMetalTexture(textureID);
    RenderSurfaceMetal* target = resources.lastTarget;
    if (source == nullptr || source->texture == nullptr || target == nullptr || target->texture == nullptr)
        return;
    // Metal allows one open encoder per command buffer, so the device's pass has to end before the
    // blit opens its own.
    device.EndRenderPassMetal();
    device.EnsureCommandBufferMetal();
    gpu::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = target->texture;
    // The quad covers the whole target, so the old contents need not be loaded.
    pass.colorAttachments[0].loadAction = gpu::LoadAction::DontCare;
    pass.colorAttachments[0].storeAction = gpu::StoreAction::Store;
    // This encoder stays local and never enters the context, so the device's pass state does not
    // know of it and it has to be ended in this function.
    gpu::Ref<gpu::RenderEncoder> encoder = device.GetCommandBuffer() != nullptr
                                               ? GetMetalContext().commandBuffer->NewRenderCommandEncoder(pass)
                                               : nullptr;
    if (encoder == nullptr)
        return;
    encoder->SetRenderPipelineState(resources.pipeline.get());
    encoder->SetCullMode(gpu::CullMode::None);
    encoder->SetVertexBuffer(resources.quadVertices.get(), 0, 0);
    encoder->SetFragmentTexture(source->texture.get(), 0);
    encoder->DrawIndexedPrimitives(gpu::PrimitiveType::Triangle, 6, gpu::IndexType::UInt16,
                                   resources.quadIndices.get(), 0);
    encoder->EndEncoding();
}
