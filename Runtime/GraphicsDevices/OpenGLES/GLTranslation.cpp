/*
 * Turns engine numbers into GL values by array position, so the order of entries is the mapping
 * itself. The GLTables functions read constant arrays through one bounds-checked helper and work
 * at any time. The GLTranslation members depend on the context: Initialize fills them from the
 * capabilities, and FindRenderTextureFormat searches the result backwards, so it needs Initialize
 * to have run. Two kinds of "nothing" occur: kGLNoEquivalent for a value GL cannot express, and 0
 * for empty format slots.
 */
#include "Runtime/GraphicsDevices/OpenGLES/GLTranslation.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

namespace
{
// N is deduced from the array, so the bound follows the table when entries are added. The sign
// test comes before the cast because a negative int would turn into a huge size_t. With the three
// entries of kMag, index 2 gives GL_LINEAR and index 3 gives kGLNoEquivalent.
template <size_t N> GLenum Lookup(const GLenum (&table)[N], int index)
{
    return index >= 0 && size_t(index) < N ? table[index] : kGLNoEquivalent;
}

// Both ends map to GL_ALWAYS: index 0 and index 8, which is kFuncAlways.
const GLenum kCompare[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOp[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactor[] = {GL_ZERO,
                               GL_ONE,
                               GL_DST_COLOR,
                               GL_SRC_COLOR,
                               GL_ONE_MINUS_DST_COLOR,
                               GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_COLOR,
                               GL_DST_ALPHA,
                               GL_ONE_MINUS_DST_ALPHA,
                               GL_SRC_ALPHA_SATURATE,
                               GL_ONE_MINUS_SRC_ALPHA};
// The 16 placeholders fill indices 5 to 20 so that GL_MULTIPLY_KHR lands on 21 and
// GL_HSL_LUMINOSITY_KHR on 35; removing one would shift every advanced mode. The _KHR modes need
// the advanced blend extension and are not accepted by glBlendEquationSeparate.
const GLenum kBlendOp[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
                           // Logical operations have no GL equivalent here.
                           kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent,
                           kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent,
                           kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent,
                           kGLNoEquivalent, GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR,
                           GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR,
                           GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR,
                           GL_HSL_LUMINOSITY_KHR};
const GLenum kShaderStage[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                               GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
// Colour attachment n sits at index n + 3, so index 5 is GL_COLOR_ATTACHMENT2 and index 10 the
// last one. Index 1 has no GL counterpart.
const GLenum kReadDrawBuffer[] = {GL_NONE,
                                  kGLNoEquivalent,
                                  GL_BACK,
                                  GL_COLOR_ATTACHMENT0,
                                  GL_COLOR_ATTACHMENT1,
                                  GL_COLOR_ATTACHMENT2,
                                  GL_COLOR_ATTACHMENT3,
                                  GL_COLOR_ATTACHMENT4,
                                  GL_COLOR_ATTACHMENT5,
                                  GL_COLOR_ATTACHMENT6,
                                  GL_COLOR_ATTACHMENT7};
// Filter 2 blends between mip levels, which has no meaning without mipmaps, so it yields
// kGLNoEquivalent here instead of falling back to GL_LINEAR.
const GLenum kMinNoMip[] = {GL_NEAREST, GL_LINEAR, kGLNoEquivalent};
const GLenum kMinMip[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
// Magnification reads a single level, so filter 2 can share GL_LINEAR with filter 1.
const GLenum kMag[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLenum kWrap[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
// Values are clear-mask bits; kind 3 covers colour and depth but leaves stencil out.
const GLenum kBufferKind[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
// Must stay in the order of GLCapability. The assertion below compares counts only, so two swapped
// entries would still compile and toggle the wrong state.
const GLenum kCapability[] = {GL_BLEND,
                              GL_COLOR_LOGIC_OP,
                              GL_CULL_FACE,
                              GL_DEBUG_OUTPUT,
                              GL_DEBUG_OUTPUT_SYNCHRONOUS,
                              GL_DEPTH_CLAMP,
                              GL_DEPTH_TEST,
                              GL_DITHER,
                              GL_FRAMEBUFFER_SRGB,
                              GL_LINE_SMOOTH,
                              GL_MULTISAMPLE,
                              GL_POLYGON_OFFSET_FILL,
                              GL_POLYGON_OFFSET_LINE,
                              GL_POLYGON_OFFSET_POINT,
                              GL_POLYGON_SMOOTH,
                              GL_PRIMITIVE_RESTART,
                              GL_PRIMITIVE_RESTART_FIXED_INDEX,
                              GL_RASTERIZER_DISCARD,
                              GL_SAMPLE_ALPHA_TO_COVERAGE,
                              GL_SAMPLE_ALPHA_TO_ONE_EXT,
                              GL_SAMPLE_COVERAGE,
                              GL_SAMPLE_SHADING,
                              GL_SAMPLE_MASK,
                              GL_SCISSOR_TEST,
                              GL_STENCIL_TEST,
                              GL_TEXTURE_CUBE_MAP_SEAMLESS,
                              GL_PROGRAM_POINT_SIZE};
// Each entry is one bit, but not 1 << index: index 3 is 0x8 while index 4 is 0x20. An index past
// 12 returns kGLNoEquivalent, which has many bits set, so test for it before combining results.
const GLenum kBarrier[] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,       GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,      GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT};
static_assert(sizeof(kCapability) / sizeof(kCapability[0]) == kGLCapCount);
// One entry per engine value, so a value added to an enumeration fails here.
static_assert(sizeof(kCompare) / sizeof(kCompare[0]) == kFuncAlways + 1);
static_assert(sizeof(kBlendFactor) / sizeof(kBlendFactor[0]) == kBlendOneMinusSrcAlpha + 1);
static_assert(sizeof(kShaderStage) / sizeof(kShaderStage[0]) == kShaderStageCount);
static_assert(sizeof(GLTables::kTopologies) / sizeof(GLTables::kTopologies[0]) == kPrimitivePoints + 1);
// sizeof does not evaluate its operand, so a non-static member can be measured without an object.
static_assert(sizeof(GLTranslation::textureFormats) / sizeof(GLTranslation::textureFormats[0]) == kTextureFormatCount);
static_assert(sizeof(GLTranslation::renderTextureFormats) / sizeof(GLTranslation::renderTextureFormats[0]) ==
              kRenderTextureFormatCount);
static_assert(sizeof(GLTranslation::bufferTargets) / sizeof(GLTranslation::bufferTargets[0]) == kGLBufferTargetCount);
} // namespace

// Indexed by the swizzle field of a texture format row; each row names the sources of red, green,
// blue and alpha. Row 4 leaves the channels as they are, and row 7 turns a red-only texture into
// an alpha one: a stored 0.5 samples as (0, 0, 0, 0.5).
const GLenum kGLSwizzleTable[9][4] = {{GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},   {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
                                      {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},   {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
                                      {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
                                      {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
                                      {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE}};

GLenum GLTables::CompareFunction(int e)
{
    return Lookup(kCompare, e);
}
GLenum GLTables::StencilOperation(int e)
{
    return Lookup(kStencilOp, e);
}
GLenum GLTables::BlendFactor(int e)
{
    return Lookup(kBlendFactor, e);
}
GLenum GLTables::BlendOperation(int e)
{
    return Lookup(kBlendOp, e);
}
GLenum GLTables::ShaderStage(int s)
{
    return Lookup(kShaderStage, s);
}
GLenum GLTables::ReadDrawBuffer(int i)
{
    return Lookup(kReadDrawBuffer, i);
}
GLenum GLTables::MinFilter(int f, bool mipmaps)
{
    return mipmaps ? Lookup(kMinMip, f) : Lookup(kMinNoMip, f);
}
GLenum GLTables::MagFilter(int f)
{
    return Lookup(kMag, f);
}
GLenum GLTables::WrapMode(int w)
{
    return Lookup(kWrap, w);
}
GLenum GLTables::BufferKindMask(int k)
{
    return Lookup(kBufferKind, k);
}
GLenum GLTables::Capability(int c)
{
    return Lookup(kCapability, c);
}
GLenum GLTables::MemoryBarrier(int i)
{
    return Lookup(kBarrier, i);
}

// Reads the global graphics capabilities as well as caps, so both must be filled in first. Later
// steps reuse earlier rows and entries, which makes the order of assignments matter.
void GLTranslation::Initialize(const GlesCaps& caps, int level)
{
    const bool es2 = level == 1;
    const bool storage = caps.hasTextureStorage != 0;
    // The two half-float enums have different values, and ES 2 accepts only the OES one.
    const GLenum half = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    framebufferTarget[0] = caps.hasSeparateReadFramebuffer ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    framebufferTarget[1] = caps.hasSeparateReadFramebuffer ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    textureTarget[0] = GL_TEXTURE_2D;
    // The member is signed, so the marker is stored as a negative number; the cast in
    // GetTextureTarget turns it back into kGLNoEquivalent.
    textureTarget[1] = GetGraphicsCaps().has3DTextures ? GLenum(GL_TEXTURE_3D) : kGLNoEquivalent;
    textureTarget[2] = GL_TEXTURE_CUBE_MAP;

    const GLTextureFormatRow none = {
        kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, kGLNoEquivalent, 0, 0};
    // Every row starts as unsupported, and the assignments below override the known ones. Formats
    // such as 6, 8 to 12 and 35 to 61 keep the marker.
    for (GLTextureFormatRow& row : textureFormats)
        row = none;
    // Format 0 gets zeros rather than the marker, so it can be told apart from an unsupported
    // format.
    textureFormats[0] = GLTextureFormatRow{0, 0, 0, 0, 0, 0, 0};
    const uint32_t immutable = storage ? 4u : 0u;
    // Without texture storage, ES 2 takes unsized internal formats. For format 4, level 1 then
    // gives GL_RGBA, while level 1 with storage, or a higher level, gives GL_RGBA8.
    const bool unsized = es2 && !storage;
    // Core desktop contexts have no alpha textures: red with a swizzle.
    if (GetGraphicsCaps().isDesktop)
        textureFormats[1] = {GL_R8, GL_R8, GL_R8, GL_RED_EXT, GL_UNSIGNED_BYTE, immutable, 7};
    else
        textureFormats[1] = {
            GL_ALPHA8_EXT, GL_ALPHA, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, (storage && !es2) ? 4u : 0u, 7};
    textureFormats[2] = {
        GL_RGBA4, unsized ? GLenum(GL_RGBA) : GLenum(GL_RGBA4), GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, immutable,
        4};
    textureFormats[3] = {GL_RGB8,
                         unsized ? GLenum(GL_RGB) : GLenum(GL_RGB8),
                         unsized ? GLenum(GL_SRGB_EXT) : GLenum(GL_SRGB8),
                         GL_RGB,
                         GL_UNSIGNED_BYTE,
                         immutable,
                         4};
    textureFormats[4] = {GL_RGBA8,
                         unsized ? GLenum(GL_RGBA) : GLenum(GL_RGBA8),
                         unsized ? GLenum(GL_SRGB_ALPHA_EXT) : GLenum(GL_SRGB8_ALPHA8),
                         GL_RGBA,
                         GL_UNSIGNED_BYTE,
                         immutable,
                         4};
    // Copies the finished row 4, so it must come after it; only the swizzle differs.
    textureFormats[5] = textureFormats[4];
    textureFormats[5].swizzle = 8;
    textureFormats[7] = {
        GL_RGB565, unsized ? GLenum(GL_RGB) : GLenum(GL_RGB565), GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, immutable,
        3};
    textureFormats[13] = textureFormats[2];
    // Flags stay 0 even when storage is available, so this format is never marked immutable. The
    // BGRA extension wants the internal format to equal the upload format.
    textureFormats[14] = {GL_BGRA8_EXT, GL_BGRA_EXT, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, 4};
    // The float rows test es2 alone, not unsized: on ES 2 the internal format stays unsized even
    // with storage, and the type argument picks the precision. The sized name is still there in
    // storageFormat.
    textureFormats[15] = {GL_R16F, es2 ? GLenum(GL_RED_EXT) : GLenum(GL_R16F), GL_R16F, GL_RED_EXT, half, immutable, 1};
    textureFormats[16] = {GL_RG16F, es2 ? GLenum(GL_RG_EXT) : GLenum(GL_RG16F), GL_RG16F, GL_RG_EXT, half, immutable,
                          2};
    textureFormats[17] = {GL_RGBA16F, es2 ? GLenum(GL_RGBA) : GLenum(GL_RGBA16F), GL_RGBA16F, GL_RGBA, half, immutable,
                          4};
    textureFormats[18] = {GL_R32F, es2 ? GLenum(GL_RED_EXT) : GLenum(GL_R32F), GL_R32F, GL_RED_EXT, GL_FLOAT, immutable,
                          1};
    textureFormats[19] = {
        GL_RG32F, es2 ? GLenum(GL_RG_EXT) : GLenum(GL_RG32F), GL_RG32F, GL_RG_EXT, GL_FLOAT, immutable, 2};
    textureFormats[20] = {
        GL_RGBA32F, es2 ? GLenum(GL_RGBA) : GLenum(GL_RGBA32F), GL_RGBA32F, GL_RGBA, GL_FLOAT, immutable, 4};
    // ETC2 decoders also read ETC1 data, so above level 1 the same bytes are declared as ETC2,
    // which adds an sRGB form. Format and type are 0 because compressed uploads take neither.
    // Flags are 1, or 5 with storage.
    textureFormats[34] = {GL_ETC1_RGB8_OES,
                          es2 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_RGB8_ETC2),
                          es2 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_SRGB8_ETC2),
                          0,
                          0,
                          1u | immutable,
                          3};

    // The position is the render-texture format number, and 0 marks a number without a GL format.
    const int32_t rt[] = {GL_RGBA8,    0,          GL_RGBA16F, 0,          GL_RGB565,    GL_RGBA4, GL_RGB5_A1, 0,
                          GL_RGB10_A2, 0,          0,          GL_RGBA32F, GL_RG32F,     GL_RG16F, GL_R32F,    GL_R16F,
                          GL_R8,       GL_RGBA32I, GL_RG32I,   GL_R32I,    GL_BGRA8_EXT, 0};
    static_assert(sizeof(rt) == sizeof(renderTextureFormats));
    for (int i = 0; i < 22; ++i)
        renderTextureFormats[i] = rt[i];
    depthFormats[0] = 0;
    depthFormats[1] = caps.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    // Reads depthFormats[1], so that must be set first. Without packed depth-stencil the result
    // carries no stencil bits, and without 24-bit depth it equals the 16-bit choice, nonlinear
    // variant included.
    depthFormats[2] = GetGraphicsCaps().hasPackedDepthStencil ? GLenum(GL_DEPTH24_STENCIL8)
                      : caps.hasDepth24                       ? GLenum(GL_DEPTH_COMPONENT24)
                                                              : GLenum(depthFormats[1]);
    vertexTypes[0] = GL_FLOAT;
    vertexTypes[1] = half;
    vertexTypes[2] = GL_UNSIGNED_BYTE;
    vertexTypes[3] = GL_BYTE;
    vertexTypes[4] = GL_UNSIGNED_INT;
    // Follows the order of GLBufferTarget; the size assertion would not notice two swapped
    // entries.
    const int32_t targets[] = {
        GL_ELEMENT_ARRAY_BUFFER,  GL_ARRAY_BUFFER,         GL_COPY_WRITE_BUFFER,        GL_COPY_READ_BUFFER,
        GL_PIXEL_PACK_BUFFER,     GL_PIXEL_UNPACK_BUFFER,  GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
        GL_PARAMETER_BUFFER,      GL_QUERY_BUFFER,         GL_UNIFORM_BUFFER,           GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER};
    static_assert(sizeof(targets) == sizeof(bufferTargets));
    for (int i = 0; i < 14; ++i)
        bufferTargets[i] = targets[i];
    const bool khr = caps.hasKHRDebug != 0;
    // KHR_debug and EXT_debug_label use different enums for the first six object kinds; the last
    // five are the same in both.
    const int32_t labels[] = {khr ? GL_BUFFER : GL_BUFFER_OBJECT_EXT,
                              khr ? GL_SHADER : GL_SHADER_OBJECT_EXT,
                              khr ? GL_PROGRAM : GL_PROGRAM_OBJECT_EXT,
                              khr ? GL_VERTEX_ARRAY : GL_VERTEX_ARRAY_OBJECT_EXT,
                              khr ? GL_QUERY : GL_QUERY_OBJECT_EXT,
                              khr ? GL_PROGRAM_PIPELINE : GL_PROGRAM_PIPELINE_OBJECT_EXT,
                              GL_TRANSFORM_FEEDBACK,
                              GL_SAMPLER,
                              GL_TEXTURE,
                              GL_RENDERBUFFER,
                              GL_FRAMEBUFFER};
    static_assert(sizeof(labels) == sizeof(labelTypes));
    for (int i = 0; i < 11; ++i)
        labelTypes[i] = labels[i];
}

// Reverse of GetRenderTextureFormat by linear search. The nonzero entries are distinct, so at most
// one can match: GL_RGB565 gives 4.
uint32_t GLTranslation::FindRenderTextureFormat(GLenum glFormat) const
{
    // Skipping zero entries keeps a glFormat of 0 from matching the empty slot at index 1.
    for (int i = 0; i < 22; ++i)
        if (renderTextureFormats[i] != 0 && GLenum(renderTextureFormats[i]) == glFormat)
            return uint32_t(i);
    // Zero could not signal failure, because it is the number of GL_RGBA8.
    return kGLNoEquivalent;
}
