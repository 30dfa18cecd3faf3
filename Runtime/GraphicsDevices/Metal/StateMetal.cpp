// Render state objects, the pipeline, depth-stencil and sampler caches,
// texture binding and drawing.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"

#include <algorithm>
#include <cstdio>

namespace
{
gpu::BlendFactor BlendFactorMetal(int value)
{
    // The table is indexed by the engine's blend value, so its order must not change: 5 gives
    // SourceAlpha and 10 gives OneMinusSourceAlpha. A value outside 0 to 10 falls back to One.
    static const gpu::BlendFactor kTable[11] = {
        gpu::BlendFactor::Zero,
        gpu::BlendFactor::One,
        gpu::BlendFactor::DestinationColor,
        gpu::BlendFactor::SourceColor,
        gpu::BlendFactor::OneMinusDestinationColor,
        gpu::BlendFactor::SourceAlpha,
        gpu::BlendFactor::OneMinusSourceColor,
        gpu::BlendFactor::DestinationAlpha,
        gpu::BlendFactor::OneMinusDestinationAlpha,
        gpu::BlendFactor::SourceAlphaSaturated,
        gpu::BlendFactor::OneMinusSourceAlpha,
    };
    return value >= 0 && value < 11 ? kTable[value] : gpu::BlendFactor::One;
}

gpu::BlendOperation BlendOperationMetal(int value)
{
    static const gpu::BlendOperation kTable[5] = {gpu::BlendOperation::Add, gpu::BlendOperation::Subtract,
                                                  gpu::BlendOperation::ReverseSubtract, gpu::BlendOperation::Min,
                                                  gpu::BlendOperation::Max};
    // Logic and advanced operations have no form here: they add.
    return value >= 0 && value < 5 ? kTable[value] : gpu::BlendOperation::Add;
}

gpu::CompareFunction CompareFunctionMetal(int value)
{
    // Both 0 and 8 give Always, as does a value out of range. For stencil, 0 has a further
    // meaning: GetDepthStencilStateMetal leaves such a face out before this table is asked.
    static const gpu::CompareFunction kTable[9] = {
        gpu::CompareFunction::Always,    gpu::CompareFunction::Never,        gpu::CompareFunction::Less,
        gpu::CompareFunction::Equal,     gpu::CompareFunction::LessEqual,    gpu::CompareFunction::Greater,
        gpu::CompareFunction::NotEqual,  gpu::CompareFunction::GreaterEqual, gpu::CompareFunction::Always,
    };
    return value >= 0 && value < 9 ? kTable[value] : gpu::CompareFunction::Always;
}

gpu::StencilOperation StencilOperationMetal(int value)
{
    // Entries 0 and 8 are both Keep, and so is a value out of range, so an unknown operation
    // leaves the stencil contents alone.
    static const gpu::StencilOperation kTable[9] = {
        gpu::StencilOperation::Keep,           gpu::StencilOperation::Zero,
        gpu::StencilOperation::Replace,        gpu::StencilOperation::IncrementClamp,
        gpu::StencilOperation::DecrementClamp, gpu::StencilOperation::Invert,
        gpu::StencilOperation::IncrementWrap,  gpu::StencilOperation::DecrementWrap,
        gpu::StencilOperation::Keep,
    };
    return value >= 0 && value < 9 ? kTable[value] : gpu::StencilOperation::Keep;
}

gpu::PrimitiveType PrimitiveTypeMetal(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return gpu::PrimitiveType::TriangleStrip;
    case kPrimitiveLines:
        return gpu::PrimitiveType::Line;
    case kPrimitiveLineStrip:
        return gpu::PrimitiveType::LineStrip;
    case kPrimitivePoints:
        return gpu::PrimitiveType::Point;
    default:
        // Triangle lists have no case of their own; they and unknown topologies both end here.
        return gpu::PrimitiveType::Triangle;
    }
}

gpu::StencilDescriptor StencilFace(const StencilStateDesc& s, bool front)
{
    // Functions and operations are chosen per face, while the read and write masks are shared by
    // both.
    gpu::StencilDescriptor d;
    d.stencilCompareFunction = CompareFunctionMetal(front ? s.stencilFuncFront : s.stencilFuncBack);
    d.stencilFailureOperation = StencilOperationMetal(front ? s.stencilFailOpFront : s.stencilFailOpBack);
    d.depthFailureOperation = StencilOperationMetal(front ? s.stencilZFailOpFront : s.stencilZFailOpBack);
    d.depthStencilPassOperation = StencilOperationMetal(front ? s.stencilPassOpFront : s.stencilPassOpBack);
    d.readMask = s.readMask;
    d.writeMask = s.writeMask;
    return d;
}

void PrintLayerError(const char* format, const gpu::Error& error)
{
    // The format string must hold exactly two %s, for the description and then the reason.
    PrintConsole(format, error.description.c_str(), error.reason.c_str());
}

uint32_t SurfaceFormat(const RenderSurfaceBase* base, bool second)
{
    // Gives 0 for a missing surface, one without storage, or one whose texture was not created.
    // DrawBuffers puts that 0 in the pipeline key, where it stands for no attachment.
    const auto* surface = static_cast<const RenderSurfaceMetal*>(base);
    if (surface == nullptr || (surface->flags & kSurfaceCreateNoStorage))
        return 0;
    const gpu::Ref<gpu::Texture>& texture = second ? surface->secondTexture : surface->texture;
    return texture != nullptr ? uint32_t(texture->Format()) : 0;
}
} // namespace

// --- State objects

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const BlendStateDesc& desc)
{
    // The opaque handle is really a MetalBlendState pointer into this device's own collection, and
    // SetBlendState casts it back. The depth, stencil and raster states work the same way, so a
    // handle must only be given to the setter of its own kind.
    return reinterpret_cast<const DeviceBlendState*>(InternDeviceState(m_BlendStates, MetalBlendState{desc}));
}
const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const DepthStateDesc& desc)
{
    return reinterpret_cast<const DeviceDepthState*>(InternDeviceState(m_DepthStates, MetalDepthState{desc}));
}
const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const StencilStateDesc& desc)
{
    return reinterpret_cast<const DeviceStencilState*>(InternDeviceState(m_StencilStates, MetalStencilState{desc}));
}
const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const RasterStateDesc& desc)
{
    return reinterpret_cast<const DeviceRasterState*>(InternDeviceState(m_RasterStates, MetalRasterState{desc}));
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state)
{
    // Blending needs no dirty flag: the state is part of the pipeline key, which DrawBuffers
    // builds afresh for each draw.
    m_Blend = reinterpret_cast<const MetalBlendState*>(state);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    const auto* raster = reinterpret_cast<const MetalRasterState*>(state);
    // States are compared by address, not by content. The encoder is not touched here; DrawBuffers
    // sends the raster settings when it finds the flag set.
    if (raster == m_Raster)
        return;
    m_Raster = raster;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    const auto* depth = reinterpret_cast<const MetalDepthState*>(state);
    if (depth == m_Depth)
        return;
    m_Depth = depth;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const auto* stencil = reinterpret_cast<const MetalStencilState*>(state);
    // The reference counts as a change of its own, because the encoder receives it together with
    // the depth-stencil object. Going from reference 1 to 2 with the same state must still mark it
    // dirty.
    if (stencil == m_Stencil && stencilRef == m_StencilRefMetal)
        return;
    m_Stencil = stencil;
    m_StencilRefMetal = stencilRef;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetInvertCulling(bool invert)
{
    // This flag is one of three inputs to the winding worked out in DrawBuffers, so a change has
    // to resend the raster settings.
    if (invert == m_InvertCulling)
        return;
    m_InvertCulling = invert;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetForceCullMode(int mode)
{
    // A mode of -1 means that nothing is forced and the raster state's own cull mode applies.
    if (mode == m_ForceCullMode)
        return;
    m_ForceCullMode = mode;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetOddNegativeScale(bool odd)
{
    if (odd == m_OddNegativeScale)
        return;
    m_OddNegativeScale = odd;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire == m_Wireframe)
        return;
    m_Wireframe = wire;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    // The base class keeps the values. DrawBuffers adds them to the raster state's own bias, so
    // the raster settings must go out again.
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_RasterDirty = true;
}

void GfxDeviceMetal::InvalidateState()
{
    // A new encoder starts without any of the earlier settings, so everything remembered as
    // already sent has to be forgotten. Skipping this after a change of encoder would make
    // DrawBuffers leave out bindings that the new one lacks. The texture table itself is kept,
    // since the dirty flag makes the next draw bind its entries again.
    m_RasterDirty = m_DepthStencilDirty = m_TextureDirty = true;
    std::fill(std::begin(m_BoundBuffers), std::end(m_BoundBuffers), nullptr);
    std::fill(std::begin(m_BoundOffsets), std::end(m_BoundOffsets), int64_t(-1));
    m_LastPipeline = nullptr;
    // Clearing this also turns off the key shortcut in DrawBuffers, so the next draw looks its
    // pipeline up in the map.
    m_HasLastPipeline = false;
    // No reference of zero or more equals -1, so the next SetStencilState with such a value is not
    // skipped as unchanged.
    m_StencilRefMetal = -1;
}

// --- Caches

gpu::PipelineState* GfxDeviceMetal::GetPipelineStateMetal(const PipelineKeyMetal& key)
{
    // A hit may be a null pointer, left by a creation that failed earlier.
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second.get();
    gpu::PipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = gpu::PixelFormat(key.depthFormat);
    descriptor.stencilAttachmentPixelFormat = gpu::PixelFormat(key.stencilFormat);
    descriptor.sampleCount = int(std::max(key.sampleCount, 1u));
    // The count comes from the current setup and not from the key, so this must run while the
    // setup that the key was built from is still in place. Attachments beyond the count keep the
    // descriptor's defaults.
    const int count = std::clamp(m_Setup.colorCount, 0, 8);
    for (int i = 0; i < count; ++i)
    {
        gpu::ColorAttachmentPipelineDescriptor& a = descriptor.colorAttachments[i];
        a.pixelFormat = gpu::PixelFormat(key.colorFormats[i]);
        // Without a blend state or a format the attachment keeps the descriptor's default
        // blending.
        if (key.blend == nullptr || key.colorFormats[i] == 0)
            continue;
        const BlendStateDesc& b = key.blend->desc;
        // One times the source plus Zero times the target, written to all four channels, is just
        // the source, so blending can stay off. The operations are compared after mapping, so one
        // that falls back to Add counts as Add. A write mask of 7 is not identity even with these
        // factors, because the mask still has to be set.
        const bool identity = b.srcBlend == kBlendOne && b.srcBlendAlpha == kBlendOne && b.dstBlend == kBlendZero &&
                              b.dstBlendAlpha == kBlendZero && BlendOperationMetal(b.blendOp) == gpu::BlendOperation::Add &&
                              BlendOperationMetal(b.blendOpAlpha) == gpu::BlendOperation::Add && b.writeMask == 15;
        if (identity)
            continue;
        a.blendingEnabled = true;
        a.rgbBlendOperation = BlendOperationMetal(b.blendOp);
        a.alphaBlendOperation = BlendOperationMetal(b.blendOpAlpha);
        a.sourceRGBBlendFactor = BlendFactorMetal(b.srcBlend);
        a.destinationRGBBlendFactor = BlendFactorMetal(b.dstBlend);
        a.sourceAlphaBlendFactor = BlendFactorMetal(b.srcBlendAlpha);
        a.destinationAlphaBlendFactor = BlendFactorMetal(b.dstBlendAlpha);
        a.writeMask = b.writeMask;
    }
    // The fragment function may be null, as DrawBuffers insists on a vertex program only.
    descriptor.vertexFunction = key.vertexProgram != nullptr ? key.vertexProgram->GetFunction() : nullptr;
    descriptor.fragmentFunction = key.fragmentProgram != nullptr ? key.fragmentProgram->GetFunction() : nullptr;
    if (key.fragmentProgram != nullptr && !key.fragmentProgram->GetLabel().empty())
        descriptor.label = key.fragmentProgram->GetLabel();
    descriptor.vertexDescriptor = BuildVertexDescriptor(key);
    gpu::Error error;
    gpu::Ref<gpu::PipelineState> state = m_Device.NewRenderPipelineState(descriptor, &error);
    if (state == nullptr)
        PrintLayerError("Metal: Error creating pipeline state: %s\n%s\n", error);
    // A failed pipeline stays cached: it is never retried.
    gpu::PipelineState* result = state.get();
    // The plain pointer is taken before the move empties the reference. It stays valid as long as
    // the map holds the entry.
    m_Pipelines.emplace(key, std::move(state));
    return result;
}

gpu::DepthStencilState* GfxDeviceMetal::GetDepthStencilStateMetal(const DepthStencilKeyMetal& key)
{
    auto found = m_DepthStencils.find(key);
    if (found != m_DepthStencils.end())
        return found->second.get();
    gpu::DepthStencilDescriptor descriptor;
    bool hasFront = false, hasBack = false;
    gpu::StencilDescriptor front, back;
    if (key.stencil != nullptr)
    {
        const StencilStateDesc& s = key.stencil->desc;
        // A function of 0 switches the face off, which differs from an Always test that could
        // still run its stencil operations.
        if (s.stencilFuncFront != 0)
        {
            front = StencilFace(s, true);
            hasFront = true;
        }
        if (s.stencilFuncBack != 0)
        {
            back = StencilFace(s, false);
            hasBack = true;
        }
    }
    // With no depth state the descriptor keeps its default comparison and write setting.
    if (key.depth != nullptr)
    {
        descriptor.depthCompareFunction = CompareFunctionMetal(key.depth->desc.depthFunc);
        descriptor.depthWriteEnabled = key.depth->desc.depthWrite != 0;
    }
    // Before 8.1 the faces did not follow an inverted projection's winding.
    const bool swap = !GetMetalDisplay().systemAtLeast81 && key.swap != 0;
    // Each presence flag must move with its face. If only the front face is set and the swap
    // applies, the descriptor gets a back face and no front face.
    descriptor.hasFrontFaceStencil = swap ? hasBack : hasFront;
    descriptor.frontFaceStencil = swap ? back : front;
    descriptor.hasBackFaceStencil = swap ? hasFront : hasBack;
    descriptor.backFaceStencil = swap ? front : back;
    char label[32];
    // The number is the count of states cached so far, so the first one is labelled DepthState_#0.
    std::snprintf(label, sizeof(label), "DepthState_#%i", int(m_DepthStencils.size()));
    descriptor.label = label;
    gpu::Ref<gpu::DepthStencilState> state = m_Device.NewDepthStencilState(descriptor);
    gpu::DepthStencilState* result = state.get();
    m_DepthStencils.emplace(key, std::move(state));
    return result;
}

gpu::SamplerState* GfxDeviceMetal::GetSamplerStateMetal(const SamplerKeyMetal& key)
{
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second.get();
    gpu::SamplerDescriptor descriptor;
    // Filter 0 is nearest throughout, 1 is linear within a level but nearest between levels, and 2
    // is linear in both.
    descriptor.minFilter = descriptor.magFilter = key.filter == 0 ? gpu::SamplerFilter::Nearest : gpu::SamplerFilter::Linear;
    descriptor.mipFilter = key.filter == 2 ? gpu::SamplerFilter::Linear : gpu::SamplerFilter::Nearest;
    // Level 0 leaves the descriptor's default, and higher levels are capped at 16, the most Metal
    // accepts.
    if (key.anisoLevel != 0)
        descriptor.maxAnisotropy = std::min<int>(key.anisoLevel, 16);
    // Wrap 0 repeats and other values clamp to the edge, the same on all three axes.
    const gpu::SamplerAddress address = key.wrap == 0 ? gpu::SamplerAddress::Repeat : gpu::SamplerAddress::ClampToEdge;
    descriptor.sAddressMode = descriptor.tAddressMode = descriptor.rAddressMode = address;
    char label[48];
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i", int(key.filter), int(key.wrap));
    descriptor.label = label;
    gpu::Ref<gpu::SamplerState> state = m_Device.NewSamplerState(descriptor);
    gpu::SamplerState* result = state.get();
    m_Samplers.emplace(key, std::move(state));
    return result;
}

// --- Textures

bool GfxDeviceMetal::BindTextureMetal(int stage, int slot, int samplerIndex, int textureID)
{
    // A false result tells SetTextures not to note the ID, so the same binding is tried again on
    // the next call rather than skipped.
    MetalTexture* record = FindMetalTexture(textureID);
    if (record == nullptr)
        return false;
    // The sampler follows the texture: it is chosen from the filter, wrap and anisotropy that
    // SetTextureParams has put in the record by the time of the bind.
    const SamplerKeyMetal key{0, record->filter, record->wrap, record->anisoLevel, record->flags};
    gpu::SamplerState* sampler = GetSamplerStateMetal(key);
    gpu::RenderEncoder* encoder = GetMetalContext().encoder.get();
    // With no encoder the call still succeeds. The ID then goes into the table, and the rebinding
    // pass in DrawBuffers sends it after InvalidateState has marked the textures dirty.
    if (encoder != nullptr)
    {
        // Stage 2 is the fragment stage and 1 the vertex stage, matching the indices of
        // m_Programs. Other stages bind nothing but still report success.
        if (stage == 2)
        {
            encoder->SetFragmentTexture(record->texture.get(), slot);
            encoder->SetFragmentSamplerState(sampler, samplerIndex);
        }
        else if (stage == 1)
        {
            encoder->SetVertexTexture(record->texture.get(), slot);
            encoder->SetVertexSamplerState(sampler, samplerIndex);
        }
    }
    return true;
}

void GfxDeviceMetal::SetTextures(int stage, int count, const GfxTextureBinding* textures)
{
    if (stage < 0 || stage >= kShaderStageCount || textures == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        // The table has 32 units per stage; a binding outside it is passed over and the rest still
        // go through.
        if (binding.unit < 0 || binding.unit >= 32)
            continue;
        // The table holds what was last bound, so repeating the same ID costs no encoder call.
        if (binding.textureID == m_TextureTable[stage][binding.unit])
            continue;
        if (BindTextureMetal(stage, binding.unit, binding.unit, binding.textureID))
            m_TextureTable[stage][binding.unit] = binding.textureID;
    }
}

// --- Drawing

void GfxDeviceMetal::DrawBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                 const ShaderInputMap& inputs)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    // Without a vertex program there is nothing to draw with.
    if (m_Programs[1] == nullptr)
        return;
    // Streams occupy vertex buffer indices 1 to 4 and the default buffer sits at 5, so a fifth
    // stream would run into it.
    streamCount = std::clamp(streamCount, 0, 4);
    const auto* metalDeclaration = static_cast<const VertexDeclarationMetal*>(declaration);

    PipelineKeyMetal key;
    // The key is compared with memcmp, so padding bytes and unused slots must be zero. Otherwise
    // two equal draws could look different.
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.declaration = metalDeclaration;
    key.blend = m_Blend;
    key.channelMask = inputs.mask;
    std::memcpy(key.channelSlots, inputs.channels, sizeof(key.channelSlots));
    // The key has one byte per stride, so strides have to stay below 256 to be told apart.
    for (int i = 0; i < streamCount; ++i)
        key.strides[i] = uint8_t(streams[i].stride & 0xFF);
    const int colorCount = std::clamp(m_Setup.colorCount, 0, 8);
    for (int i = 0; i < colorCount; ++i)
        key.colorFormats[i] = SurfaceFormat(m_Setup.color[i], false);
    const auto* depthSurface = static_cast<const RenderSurfaceMetal*>(m_Setup.depth);
    key.depthFormat = SurfaceFormat(depthSurface, false);
    // The second texture is the stencil image on a depth surface but the resolved image on a
    // colour surface, hence the isColor test.
    key.stencilFormat = depthSurface != nullptr && depthSurface->isColor == 0 ? SurfaceFormat(depthSurface, true) : 0;
    // Colour surface 0 decides the sample count for the whole pipeline; without one it is 1.
    key.sampleCount = m_Setup.color[0] != nullptr ? uint32_t(std::max(m_Setup.color[0]->samples, 1)) : 1u;
    key.depthWrite = m_Depth != nullptr ? m_Depth->desc.depthWrite : 0;
    key.stencilAttached = key.stencilFormat != 0 ? 1 : 0;
    const ChannelInfoLayout& layout = metalDeclaration->GetLayout();
    // Bits 12 to 27 of the mask are the 16 inputs tested here; for i = 3 that is bit 15 and
    // channels[15]. If a wanted input maps to no channel, or to one with dimension 0, the mesh has
    // no data for it and the default buffer must be bound.
    for (int i = 0; i < 16; ++i)
    {
        if ((inputs.mask & (1u << (12 + i))) == 0)
            continue;
        const int channel = inputs.channels[12 + i];
        if (channel < 0 || channel >= 8 || layout.channels[channel].dimension == 0)
            key.defaultStream = 1;
    }
    // Consecutive draws mostly share their key: one comparison spares the
    // map's search.
    gpu::PipelineState* pipeline;
    // m_LastPipelineState is the answer for the last key, while m_LastPipeline is what the encoder
    // was last given. They are kept apart because a draw can stop before it reaches the encoder.
    if (m_HasLastPipeline && std::memcmp(&key, &m_LastPipelineKey, sizeof(key)) == 0)
        pipeline = m_LastPipelineState;
    else
    {
        pipeline = GetPipelineStateMetal(key);
        m_LastPipelineKey = key;
        m_LastPipelineState = pipeline;
    }

    UpdateBuiltinMatrices();
    gpu::RenderEncoder* encoder = GetMetalContext().encoder.get();
    // Leaving here keeps the dirty flags set, so the pending state goes out with the first draw
    // that has an encoder.
    if (encoder == nullptr)
        return;
    // The flag is needed besides the pointer, because a null m_LastPipeline alone could mean
    // either nothing set or a failed pipeline.
    if (!m_HasLastPipeline || pipeline != m_LastPipeline)
    {
        encoder->SetRenderPipelineState(pipeline);
        m_LastPipeline = pipeline;
        m_HasLastPipeline = true;
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKeyMetal dsKey;
        std::memset(&dsKey, 0, sizeof(dsKey));
        dsKey.depth = m_Depth;
        dsKey.stencil = m_Stencil;
        dsKey.swap = m_InvertProjectionMatrix ? 1 : 0;
        encoder->SetDepthStencilState(GetDepthStencilStateMetal(dsKey));
        // Metal keeps the reference value on the encoder and not in the depth-stencil object, so
        // it is sent separately.
        encoder->SetStencilReferenceValue(uint32_t(m_StencilRefMetal));
    }
    // While there is no raster state the flag stays set, and the settings are sent once one
    // arrives.
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        const int cull = m_ForceCullMode != -1 ? m_ForceCullMode : m_Raster->desc.cullMode;
        // Changing any one of the three flags flips the winding, and changing two cancels out.
        // With all three off the result is clockwise; with only the inverted projection on it is
        // counter-clockwise. When nothing is culled the winding is left clockwise.
        const bool counterClockwise =
            cull != 0 && ((m_OddNegativeScale == m_InvertCulling) == m_InvertProjectionMatrix);
        encoder->SetCullMode(cull == 1 ? gpu::CullMode::Front : cull == 2 ? gpu::CullMode::Back : gpu::CullMode::None);
        encoder->SetFrontFacingWinding(counterClockwise ? gpu::Winding::CounterClockwise : gpu::Winding::Clockwise);
        encoder->SetDepthBias(float(m_Raster->desc.depthBias) + m_GlobalDepthBias,
                              m_Raster->desc.slopeScaledDepthBias + m_GlobalSlopeDepthBias, 0.0f);
        encoder->SetTriangleFillMode(m_Wireframe ? gpu::FillMode::Lines : gpu::FillMode::Fill);
    }
    if (m_TextureDirty)
    {
        // IDs -1 and 0 mark empty table entries. The others are bound directly, since SetTextures
        // would skip them as unchanged.
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            for (int slot = 0; slot < 32; ++slot)
                if (m_TextureTable[stage][slot] != -1 && m_TextureTable[stage][slot] != 0)
                    BindTextureMetal(stage, slot, slot, m_TextureTable[stage][slot]);
        m_TextureDirty = false;
    }
    auto* indexBuffer = static_cast<IndexBufferMetal*>(indices);
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // The base vertex is applied by moving the buffer offsets, so neighbouring ranges with the
        // same base need no new bindings.
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
        {
            for (int i = 0; i < streamCount; ++i)
            {
                auto* stream = static_cast<VertexBufferMetal*>(streams[i].buffer);
                const gpu::Buffer* buffer = stream != nullptr ? stream->Current() : nullptr;
                // A stream without a buffer is skipped, and its index keeps whatever was bound
                // there before.
                if (buffer == nullptr)
                    continue;
                // With a stride of 32 and a base vertex of 100 the offset is 3200 bytes, and index
                // 0 then reads vertex 100. The product is taken in 64 bits so that large meshes do
                // not overflow it.
                const int64_t offset = int64_t(streams[i].stride) * int64_t(range.baseVertex);
                if (buffer != m_BoundBuffers[i] || offset != m_BoundOffsets[i])
                {
                    encoder->SetVertexBuffer(buffer, offset, i + 1);
                    m_BoundBuffers[i] = buffer;
                    m_BoundOffsets[i] = offset;
                }
            }
        }
        if (key.defaultStream)
            encoder->SetVertexBuffer(m_DefaultVertexBuffer.get(), 0, 5);
        const gpu::PrimitiveType primitive = PrimitiveTypeMetal(range.topology);
        const gpu::Buffer* indexData = indexBuffer != nullptr ? indexBuffer->Current() : nullptr;
        int count;
        if (indexBuffer == nullptr)
        {
            encoder->DrawPrimitives(primitive, range.firstVertex, range.vertexCount);
            count = range.vertexCount;
        }
        else
        {
            // An indexed range must lie inside its index buffer.
            const int64_t end = int64_t(range.firstIndexByte) + int64_t(range.indexCount) * 2;
            // Indices take two bytes each: 300 of them from byte 600 end at 1200, which just fits
            // a buffer of 1200 bytes. A range that fails is left out of the statistics too, and
            // the loop goes on with the next one.
            if (indexData == nullptr || range.firstIndexByte < 0 || range.indexCount < 0 ||
                end > int64_t(indexData->Length()))
                continue;
            encoder->DrawIndexedPrimitives(primitive, range.indexCount, gpu::IndexType::UInt16, indexData,
                                           range.firstIndexByte);
            count = range.indexCount;
        }
        // One call counts as one draw call however many ranges it has, while the primitives are
        // added range by range.
        if (r == 0)
            m_Stats.m_Device.drawCalls += 1;
        m_Stats.AddDrawRange(range.topology, count, range.vertexCount);
    }
}
