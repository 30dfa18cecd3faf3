/*
 * Fills the capability tables the GL renderer consults, from the context level, the extension
 * list, GL integer queries and the entry points that resolved. InitGLESCaps has to run first: it
 * decides level, clamping and features, then switches off what has no function behind it.
 * InitRenderTextureFormatCaps reads those results and tries out many of the render-texture formats
 * on the driver with a small framebuffer. Both issue GL calls, so a context must be current.
 * GetGlesCaps hands the finished GL table to other code.
 */
#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/PixelFormatGLES.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Points into the GraphicsCaps passed to InitGLESCaps and owns nothing, so that structure must
// outlive every later GetGlesCaps call.
const GlesCaps* s_GlesCaps = nullptr;

// Doubles from 1 until the value is reached, so 1500 gives 2048 and an exact power is returned
// unchanged. Zero and negative values give 1. Growth stops at 1 << 30, which keeps the shift
// inside int but means larger inputs get a result below them.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}
} // namespace

// Before InitGLESCaps has run, this falls back to the table inside the global caps, so callers get
// a valid reference at any time, though perhaps not yet filled values.
const GlesCaps& GetGlesCaps()
{
    return s_GlesCaps != nullptr ? *s_GlesCaps : GetGraphicsCaps().gles;
}

// Most rules ask in the same order: does the level guarantee the feature, does "force-clamped"
// forbid extensions, and only then is the extension listed. Null entry points are handled after
// that, and texture formats come last because they depend on the settled flags. Some fields, such
// as maxUniformBufferBindings, are written only when their feature exists and otherwise keep what
// the caller passed in.
void InitGLESCaps(GLApiGLES& api, GraphicsCaps& caps, int level)
{
    GlesCaps& g = caps.gles;
    // The table is published before it is filled. Anything called from here on that reads it
    // through api.caps or GetGlesCaps sees only the fields assigned so far, so moving assignments
    // around can change what such code sees.
    s_GlesCaps = &g;
    api.caps = &g;
    g.level = level;
    // Level 1 is ES 2, 2 to 4 are the ES 3 family and 6 to 13 are desktop. Level 5 and anything
    // above 13 belong to no group, so for them es2 and modern are both false and many rules below
    // end in their extension branch.
    const bool es2 = level == 1;
    const bool es3 = level >= 2 && level <= 4;
    const bool es31 = level == 3 || level == 4;
    const bool desktop = level >= 6 && level <= 13;
    const bool modern = es3 || desktop;
    const bool clamped = HasCommandLineOption("force-clamped");
    g.isClamped = clamped ? 1 : 0;
    // Looks at the extension list even under "force-clamped". Choosing between this and ext below
    // is therefore part of each rule, and swapping one for the other changes the clamped result.
    auto has = [&](const char* name) { return HasGLExtension(api, name); };
    // An extension-only feature: absent under "force-clamped".
    auto ext = [&](const char* name) { return !clamped && has(name); };

    // 1. Versions and shader level.
    g.majorVersion = g.minorVersion = 0;
    // GL_MAJOR_VERSION and GL_MINOR_VERSION cannot be queried on ES 2, so that version is written
    // by hand.
    if (es2)
        g.majorVersion = 2, g.minorVersion = 0;
    else
    {
        g.majorVersion = api.GetGLInteger(GL_MAJOR_VERSION);
        g.minorVersion = api.GetGLInteger(GL_MINOR_VERSION);
    }
    caps.apiMajorVersion = g.majorVersion;
    caps.apiMinorVersion = g.minorVersion;
    // Levels 1, 5 and above 13 get 30, levels 2 and 6 to 10 get 40, and what remains, such as 3, 4
    // and 11 to 13, gets 50.
    if (es2 || level == 5 || level > 13)
        caps.shaderCaps = 30;
    else if (level == 2 || (level >= 6 && level <= 10))
        caps.shaderCaps = 40;
    else
        caps.shaderCaps = 50;
    caps.countAfterShaderLevel = 4;
    caps.apiLevel = level <= 4 ? level : 0;

    // 2. Strings.
    caps.rendererString = GetGLString(api, 1);
    caps.vendorString = GetGLString(api, 0);
    caps.versionString = GetGLString(api, 2);
    caps.driverVersionString = "n/a";
    std::vector<std::string> parts;
    {
        // Cuts the version string into at most three words plus one unsplit remainder. "OpenGL ES
        // 3.0 build 42" becomes "OpenGL", "ES", "3.0" and "build 42". Runs of spaces count as one
        // separator, and an empty string gives no parts.
        const std::string& v = caps.versionString;
        size_t at = 0;
        while (at < v.size() && parts.size() < 3)
        {
            while (at < v.size() && v[at] == ' ')
                ++at;
            if (at >= v.size())
                break;
            const size_t end = v.find(' ', at);
            parts.push_back(v.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? v.size() : end + 1;
        }
        // Skipping the spaces first keeps them out of the remainder, and a string that ends in
        // spaces adds no empty fourth part.
        while (at < v.size() && v[at] == ' ')
            ++at;
        if (at < v.size())
            parts.push_back(v.substr(at));
    }
    g.esMajorVersion = 0;
    // Only a string that starts with "OpenGL ES" sets the ES version; others keep 0 and "n/a".
    // atoi stops at the dot, so "3.0" gives 3. This is what the driver reports and can differ from
    // majorVersion, which is fixed at 2 for level 1; the texture storage rule below relies on that
    // difference.
    if (parts.size() >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
    {
        g.esMajorVersion = std::atoi(parts[2].c_str());
        if (parts.size() > 3)
            caps.driverVersionString = parts[3];
    }
    // The prefix is added only when the driver's string does not already begin with the word
    // "OpenGL", so it never appears twice.
    caps.fullVersionString =
        !parts.empty() && parts[0] == "OpenGL" ? caps.versionString : "OpenGL " + caps.versionString;

    // 3. Default render-texture format.
    g.defaultRenderTextureFormat = 0;
    // The bit counts describe the framebuffer bound at this moment, so the result depends on the
    // screen's framebuffer being bound when this runs. Only an exact 5/6/5 layout selects format
    // 4.
    if (!desktop && api.GetGLInteger(GL_RED_BITS) == 5 && api.GetGLInteger(GL_GREEN_BITS) == 6 &&
        api.GetGLInteger(GL_BLUE_BITS) == 5)
        g.defaultRenderTextureFormat = 4;

    // 4. Vendors; this platform always takes the PowerVR paths.
    const std::string& r = caps.rendererString;
    auto contains = [&](const char* text) { return r.find(text) != std::string::npos; };
    g.isPowerVR = contains("PowerVR");
    g.isMali = contains("Mali");
    g.isAdreno = contains("Adreno");
    g.isTegra = contains("Tegra");
    g.isIntel = contains("Intel");
    g.isAMD = contains("AMD") || contains("ATI");
    g.isVivante = contains("Vivante");
    g.isPowerVR = 1;
    g.isPowerVROrAdreno = 1;
    g.isAdreno2 = g.isAdreno;
    g.isPowerVROrMali = 1;

    // 5. Features.
    caps.videoMemoryMB = float(NextPowerOfTwo(std::max(GetPhysicalMemoryMB(), 1))) / 4.0f;
    caps.flagAfterMemory = 1;
    caps.maxAnisoLevel = 1;
    // The limit is queried only when an extension defines its enum; otherwise the value stays 1,
    // which also leaves hasAnisoFilter false further down.
    if (ext("GL_EXT_texture_filter_anisotropic") || has("WEBKIT_EXT_texture_filter_anisotropic"))
        caps.maxAnisoLevel = api.GetGLInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    // Units above 32 are ignored even if the driver has more, and the image unit and coordinate
    // counts below take the same limited number.
    caps.maxTexUnits = std::min(api.GetGLInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps.maxTexImageUnits = caps.maxTexUnits;
    caps.maxTexCoords = caps.maxTexUnits;
    caps.maxTextureSize = api.GetGLInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = api.GetGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = api.GetGLInteger(GL_MAX_RENDERBUFFER_SIZE);
    // On ES 2 the NV route needs both extensions: one supplies the draw buffer call, the other the
    // additional colour attachments.
    g.hasDrawBuffers =
        modern ||
        (es2 && (has("WEBGL_draw_buffers") || (has("GL_NV_draw_buffers") && has("GL_NV_fbo_color_attachments"))));
    // The clamp keeps the count between 1 and 8, so a query that yields 0 still leaves one usable
    // target. Without draw buffers the driver is not asked at all.
    caps.maxMRTs = g.hasDrawBuffers ? std::clamp(api.GetGLInteger(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.isNotES2 = !es2;
    caps.hasAnisoFilter = caps.maxAnisoLevel > 1;
    caps.isDesktop = desktop;
    caps.hasMipMaxLevel = es2 ? has("GL_APPLE_texture_max_level") : 1;
    caps.hasStereo = desktop && api.GetGLInteger(GL_STEREO) == 1;
    caps.hasMultisampledRenderToTexture =
        ext("GL_EXT_multisampled_render_to_texture") || ext("GL_IMG_multisampled_render_to_texture");
    if (modern)
        caps.hasMultiSample = 1;
    else if (clamped)
        caps.hasMultiSample = 0;
    else if (caps.hasMultisampledRenderToTexture || has("GL_ARB_framebuffer_object") ||
             has("GL_APPLE_framebuffer_multisample"))
        caps.hasMultiSample = 1;
    else if (has("GL_NV_framebuffer_multisample"))
        caps.hasMultiSample = has("GL_NV_framebuffer_blit");
    caps.flagsA[0] = caps.flagsA[1] = caps.flagsA[2] = 1;
    caps.hasBlendMinMax = es2 ? has("GL_EXT_blend_minmax") : 1;
    // Level 4 may use advanced blending even when clamped, but the extension still has to be
    // listed. The coherent variant below has no such exception.
    caps.hasBlendAdvanced =
        (level == 4 || !clamped) && (has("GL_KHR_blend_equation_advanced") || has("GL_NV_blend_equation_advanced"));
    caps.hasBlendAdvancedCoherent =
        ext("GL_KHR_blend_equation_advanced_coherent") || ext("GL_NV_blend_equation_advanced_coherent");
    caps.hasS3TC = ext("GL_EXT_texture_compression_s3tc") || ext("WEBGL_compressed_texture_s3tc") ||
                   ext("WEBKIT_WEBGL_compressed_texture_s3tc");
    if (clamped)
        caps.hasTimerQuery = level >= 7 && level <= 13;
    else
        caps.hasTimerQuery = (level >= 7 && level <= 13) || has("GL_ARB_timer_query") || has("GL_NV_timer_query") ||
                             has("GL_EXT_disjoint_timer_query") || has("GL_INTEL_timer_query");
    caps.flagB = 1;
    caps.esLevel = level <= 4 ? uint8_t(level) : 0;
    caps.has3DTextures = es2 ? has("GL_OES_texture_3D") : 1;
    // 2 means unrestricted use. 1 is the fallback for contexts like core ES 2, where textures with
    // other sizes work only with clamped wrapping and without mipmaps.
    if (desktop || es3)
        caps.npotTextureSupport = 2;
    else if (clamped)
        caps.npotTextureSupport = 1;
    else
        caps.npotTextureSupport = (has("GL_OES_texture_npot") || has("GL_ARB_texture_non_power_of_two")) ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotTextureSupport;
    // Where the level does not guarantee compute, all three extensions are required together:
    // dispatch alone is of little use without image access and storage buffers for the results.
    if ((level >= 11 && level <= 13) || es31)
        caps.hasComputeShaders = 1;
    else if (clamped)
        caps.hasComputeShaders = 0;
    else
        caps.hasComputeShaders = has("GL_ARB_compute_shader") && has("GL_ARB_shader_image_load_store") &&
                                 has("GL_ARB_shader_storage_buffer_object");
    caps.hasInstancing = (es2 || level == 5) ? (ext("GL_NV_draw_instanced") || ext("GL_EXT_draw_instanced") ||
                                                ext("GL_ARB_draw_instanced"))
                                             : 1;
    caps.flagE = 1;
    caps.flagF = 1;
    caps.hasRandomWrite3D = caps.has3DTextures && caps.hasComputeShaders;
    caps.hasPackedDepthStencil = es2 ? (has("GL_OES_packed_depth_stencil") || has("GL_EXT_packed_depth_stencil")) : 1;
    caps.hasShadowCollectorPass = es2 ? has("GL_EXT_shadow_samplers") : 1;
    caps.hasShadowSamplers = caps.hasShadowCollectorPass;
    // On ES 2 an Adreno must also list depth cube maps before native depth textures are used;
    // other GPUs need only packed depth-stencil.
    if (es2)
        caps.hasNativeDepthTexture = (has("GL_OES_packed_depth_stencil") || has("GL_EXT_packed_depth_stencil")) &&
                                     (!g.isAdreno || has("GL_OES_depth_texture_cube_map"));
    else
        caps.hasNativeDepthTexture = modern ? 1 : 0;
    if (es2)
        caps.hasDepthTexture = (has("GL_OES_depth_texture") || has("GL_GOOGLE_depth_texture") ||
                                has("WEBGL_depth_texture") || has("GL_WEBGL_depth_texture"))
                                   ? 1
                                   : has("GL_ARB_depth_texture");
    else
        caps.hasDepthTexture = 1;
    caps.hasStencilInDepthTexture = caps.hasDepthTexture && caps.hasNativeDepthTexture;
    caps.hasNativeShadowMap = caps.hasShadowCollectorPass;
    caps.supportsShadowRenderTextures = 1;
    // GL ES 2 has no depth cube maps to draw point-light shadows into.
    caps.cubeShadowsUseARGB32 = es2;
    caps.scaleSpotShadowBias = 1;
    caps.flagG = desktop;
    caps.flagsH[0] = caps.flagsH[1] = 1;
    caps.hasPackedDepthStencil2 = caps.hasPackedDepthStencil;
    caps.isDesktop2 = desktop;
    caps.isES2 = es2;

    // GlesCaps.
    g.maxAttributes = std::min(api.GetGLInteger(GL_MAX_VERTEX_ATTRIBS), 11);
    // The IMG extension has its own enum for the sample limit, with a different value from
    // GL_MAX_SAMPLES. The choice is stored in the table and used by the query that follows, so it
    // has to be made first.
    g.maxSamplesQueryName = has("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES;
    // The limit is read only if some form of multisampling exists, since the enum is otherwise not
    // valid on ES 2. The lower bound of 1 means single-sampled.
    g.maxSamples = (caps.hasMultiSample || caps.hasMultisampledRenderToTexture)
                       ? std::max(api.GetGLInteger(GLenum(g.maxSamplesQueryName)), 1)
                       : 1;
    g.hasVertexTextures = api.GetGLInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    // Levels 8 to 13 use up to four separate buffers, while levels such as 2 to 4, 6 and 7 get
    // one. A count of zero, on ES 2 and level 5, also turns GPU skinning off in the line after
    // this block.
    if (es2 || level == 5)
        g.maxTransformFeedbackBuffers = 0;
    else if (level >= 8 && level <= 13)
        g.maxTransformFeedbackBuffers = std::min(api.GetGLInteger(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS), 4);
    else
        g.maxTransformFeedbackBuffers = 1;
    caps.hasGPUSkinning = g.maxTransformFeedbackBuffers > 0;
    if (desktop || es3)
        caps.hasHalfVertexFormats = 1;
    else
        caps.hasHalfVertexFormats = clamped ? 0 : has("GL_OES_vertex_half_float");
    // ES 2 reports the limit in four-component vectors and the others in single components.
    // Multiplying brings both to components: 128 vectors become 512.
    g.maxVertexUniforms =
        es2 ? api.GetGLInteger(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : api.GetGLInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    // vetoUniformBuffer is read here but not set in this function, so whoever wants to disable
    // uniform buffers must set it before the call. It overrides even levels that guarantee them.
    if (g.vetoUniformBuffer)
        g.hasUniformBuffer = 0;
    else if (modern)
        g.hasUniformBuffer = 1;
    else
        g.hasUniformBuffer = ext("GL_ARB_uniform_buffer_object");
    g.useUniformBufferSkinning = g.hasUniformBuffer && !g.isAdreno;
    if (g.hasUniformBuffer)
    {
        g.maxUniformBufferBindings = std::min(api.GetGLInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
        g.maxUniformBlockSize = api.GetGLInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
    }
    if (caps.hasComputeShaders)
    {
        g.maxShaderStorageBufferBindings = std::min(api.GetGLInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(api.GetGLInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }
    // 2 stands for full direct state access, 1 for the named forms without creation by name, and 0
    // for none. This is only a first answer; the entry point checks further down can lower it.
    if (level == 13)
        g.directStateAccess = 2;
    else if (clamped)
        g.directStateAccess = 0;
    else
        g.directStateAccess = has("GL_ARB_direct_state_access") ? 2 : has("GL_EXT_direct_state_access") ? 1 : 0;
    // The count doubles as the write index, so tags are packed without gaps. A desktop context
    // with both compatibility extensions ends with three, "glcore " first; level 5 ends with none.
    // The trailing space belongs to each tag.
    g.shaderTagCount = 0;
    if (es2)
        g.shaderTags[g.shaderTagCount++] = "gles ";
    else if (es3)
        g.shaderTags[g.shaderTagCount++] = "gles3 ";
    else if (desktop)
    {
        g.shaderTags[g.shaderTagCount++] = "glcore ";
        if (has("GL_ARB_ES2_compatibility"))
            g.shaderTags[g.shaderTagCount++] = "gles ";
        if (has("GL_ARB_ES3_compatibility"))
            g.shaderTags[g.shaderTagCount++] = "gles3 ";
    }
    // The OES half-float enum has a different value from the core one, so passing the wrong one
    // makes ES 2 reject the upload.
    g.halfFloatPixelType = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // ES 2 requires the internal format to match the unsized pixel format, hence the unsized sRGB
    // enum there and the sized one elsewhere.
    g.srgbColorInternalFormat = es2 ? GL_SRGB_ALPHA_EXT : GL_SRGB8_ALPHA8;
    g.hasCopyBuffer = (desktop || es3) ? 1 : ext("GL_ARB_copy_buffer");
    g.bufferUploadTarget = g.hasCopyBuffer ? 2 : 1;
    g.hasSRGBTextures = modern ? 1 : (ext("GL_EXT_sRGB") || ext("GL_EXT_texture_sRGB"));
    g.hasSRGBDecode = ext("GL_EXT_texture_sRGB_decode");
    g.hasSRGBCompressed = (desktop && caps.hasS3TC) ? 1 : has("GL_NV_sRGB_formats");
    g.hasPVRTCSRGB = level <= 4 ? has("GL_EXT_pvrtc_sRGB") : 0;
    g.hasES2Compatibility = desktop && has("GL_ARB_ES2_compatibility");
    g.hasES3Compatibility = desktop && has("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = desktop && has("GL_ARB_ES3_1_compatibility");
    g.hasProgramBinaryCache = 0;
    // When clamped, level 4 still consults the extension list while levels 1 to 3 are simply off.
    // The tessellation rule below treats level 4 the same way.
    if (desktop)
        g.hasGeometryShader = 1;
    else if (clamped && level < 4)
        g.hasGeometryShader = 0;
    else
        g.hasGeometryShader =
            has("GL_ARB_geometry_shader4") || has("GL_OES_geometry_shader") || has("GL_EXT_geometry_shader");
    if (level >= 8 && level <= 13)
        g.hasTessellation = 1;
    else if (clamped && level != 4)
        g.hasTessellation = 0;
    else
        g.hasTessellation =
            has("GL_ARB_tessellation_shader") || has("GL_OES_tessellation_shader") || has("GL_EXT_tessellation_shader");
    g.hasKHRDebug = g.hasDebugOutput = g.debugFlag = 0;
    g.hasDebugLabel = has("GL_EXT_debug_label");
    if (desktop || es3)
        g.hasFramebufferBlit = 1;
    else if (clamped)
        g.hasFramebufferBlit = 0;
    else
        g.hasFramebufferBlit =
            (has("GL_NV_framebuffer_blit") && has("GL_NV_read_buffer")) ? 1 : has("GL_ARB_framebuffer_blit");
    g.hasMultisampleResolve = g.hasFramebufferBlit ? 1 : has("GL_APPLE_framebuffer_multisample");
    g.hasSRGBWriteControl = desktop ? 1 : (ext("GL_EXT_sRGB_write_control") || ext("GL_ARB_framebuffer_sRGB"));
    g.hasScaledMultisampleBlit = ext("GL_EXT_framebuffer_multisample_blit_scaled");
    if ((level >= 11 && level <= 13) || es3)
        g.hasInvalidateFramebuffer = 1;
    else
        g.hasInvalidateFramebuffer = ext("GL_ARB_invalidate_subdata") || ext("GL_EXT_discard_framebuffer");
    // Older desktop GL calls a framebuffer incomplete if its draw buffer names a missing
    // attachment, so depth-only targets must select no draw buffer. ES2 compatibility lifts that
    // rule, yet Intel and AMD keep the explicit setting even then.
    if (!desktop)
        g.requireDrawBufferNone = 0;
    else
        g.requireDrawBufferNone = has("GL_ARB_ES2_compatibility") ? (g.isIntel || g.isAMD) : 1;
    g.hasDepth24 = es2 ? has("GL_OES_depth24") : 1;
    // 2 means channels can be swizzled when sampling, 1 means only a BGRA format is available, and
    // 0 means neither. Swizzling is tested first because texture format 9 below accepts nothing
    // less than 2.
    if (modern)
        g.textureSwizzleMode = 2;
    else if (clamped)
        g.textureSwizzleMode = 0;
    else if (has("GL_ARB_texture_swizzle") || has("GL_EXT_texture_swizzle"))
        g.textureSwizzleMode = 2;
    else if (has("GL_APPLE_texture_format_BGRA8888") || has("GL_EXT_texture_format_BGRA8888") ||
             has("GL_IMG_texture_format_BGRA8888"))
        g.textureSwizzleMode = 1;
    // Takes the level as a parameter so that the ES 2 answer can be requested separately for
    // hasES2TextureStorage. For level 1 with only the EXT extension and no
    // GL_APPLE_texture_max_level, the driver's own version decides: a string reporting ES 3.0
    // gives 1, one reporting ES 2.0 gives 0.
    auto textureStorageRule = [&](int forLevel) -> uint8_t
    {
        if ((forLevel >= 10 && forLevel <= 13) || (forLevel >= 2 && forLevel <= 4))
            return 1;
        if (clamped)
            return 0;
        if (has("GL_ARB_texture_storage"))
            return 1;
        if (has("GL_EXT_texture_storage"))
            return (forLevel == 1 && !has("GL_APPLE_texture_max_level")) ? uint8_t(g.esMajorVersion > 2) : uint8_t(1);
        return 0;
    };
    g.hasTextureStorage = textureStorageRule(level);
    g.isNotDesktop = !desktop;
    g.hasHalfLinearFilter = es2 ? (has("GL_OES_texture_half_float_linear") || has("GL_ARB_texture_float")) : 1;
    g.hasFloatLinearFilter = desktop ? 1 : (has("GL_OES_texture_float_linear") || has("GL_ARB_texture_float"));
    g.hasMultisampleTexture = (desktop || es31) ? 1 : (clamped ? 0 : has("GL_ARB_texture_multisample"));
    g.isNotES2 = !es2;
    g.forceDesktopContext = desktop ? 1 : HasCommandLineOption("force-desktop-glcontext");
    g.hasES2TextureStorage = es2 ? textureStorageRule(1) : 0;
    g.hasSamplerObject = ((level >= 7 && level <= 13) || es3) ? 1 : (clamped ? 0 : has("GL_ARB_sampler_objects"));
    g.hasMapbuffer = desktop ? 1 : (clamped ? 0 : (has("GL_OES_mapbuffer") || has("GL_ARB_vertex_buffer_object")));
    g.hasMapbufferRange =
        (desktop || es3) ? 1 : (clamped ? 0 : (has("GL_EXT_map_buffer_range") || has("GL_ARB_map_buffer_range")));
    g.hasQueryBuffer =
        (level >= 12 && level <= 13) ? 1 : (ext("GL_ARB_query_buffer_object") || ext("GL_AMD_query_buffer_object"));
    g.hasIndirectParameters = ext("GL_ARB_indirect_parameters");
    g.isES31OrDesktop = es31 || desktop;
    g.hasDrawIndirect = ((level >= 8 && level <= 13) || es31) ? 1 : (clamped ? 0 : has("GL_ARB_draw_indirect"));
    if (clamped || (level >= 11 && level <= 13))
        g.hasMultiDrawIndirect = level >= 11 && level <= 13;
    else
        g.hasMultiDrawIndirect = has("GL_EXT_multi_draw_indirect") || has("GL_ARB_multi_draw_indirect");
    g.hasDrawBaseVertex = desktop ? 1
                          : clamped
                              ? 0
                              : (has("GL_EXT_draw_elements_base_vertex") || has("GL_OES_draw_elements_base_vertex") ||
                                 has("GL_ARB_draw_elements_base_vertex"));
    g.hasStencilTexturing =
        ((level >= 11 && level <= 13) || es31) ? 1 : (clamped ? 0 : has("GL_ARB_stencil_texturing"));
    g.hasHighpFloatInFragment = !es2 || g.isTegra || g.isAdreno;
    g.isMali2 = g.isMali;
    g.isDesktop3 = desktop;
    g.hasDisjointTimerQuery = ext("GL_EXT_disjoint_timer_query");
    g.hasInternalFormatQuery2 =
        (clamped || (level >= 11 && level <= 13)) ? (level >= 11 && level <= 13) : has("GL_ARB_internalformat_query2");
    g.hasNVDepthNonlinear = ext("GL_NV_depth_nonlinear");
    g.hasNVCoverageSample = ext("GL_NV_coverage_sample");
    g.hasRenderToMipLevels = 1;

    // Device-internal switches derived from the level and the table.
    g.hasVertexArrayObject = modern || has("GL_OES_vertex_array_object");
    g.hasSeparateReadFramebuffer = modern;
    g.hasSeparateStencil = 1;
    g.hasPolygonMode = desktop;
    g.hasSeamlessCubemap = desktop;
    g.hasTextureLODBias = desktop;
    g.hasInstancing = caps.hasInstancing;
    // A barrier between overlapping draws is needed only when advanced blending exists but the
    // driver does not order those draws itself.
    g.hasBlendBarrier = caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent;

    // A feature whose entry point did not resolve is off; nothing calls a
    // null slot.
    const GLEntryPoints& gl = api.gl;
    // The checks from here on only take features away, so they must stay after the rules above; a
    // rule placed later could switch a feature back on with no function behind it.
    if (gl.glGenSamplers == nullptr || gl.glBindSampler == nullptr || gl.glSamplerParameteri == nullptr)
        g.hasSamplerObject = 0;
    if (gl.glGenVertexArrays == nullptr || gl.glBindVertexArray == nullptr || gl.glDeleteVertexArrays == nullptr)
        g.hasVertexArrayObject = 0;
    // The target count has to fall together with the flag, or callers would still try to use
    // several colour outputs.
    if (gl.glDrawBuffers == nullptr)
        g.hasDrawBuffers = 0, caps.maxMRTs = 1;
    if (gl.glBlitFramebuffer == nullptr)
        g.hasFramebufferBlit = 0;
    if (gl.glInvalidateFramebuffer == nullptr)
        g.hasInvalidateFramebuffer = 0;
    if (gl.glTexStorage2D == nullptr)
        g.hasTextureStorage = 0, g.hasES2TextureStorage = 0;
    if (gl.glRenderbufferStorageMultisample == nullptr)
        caps.hasMultiSample = 0;
    if (gl.glFramebufferTexture2DMultisampleEXT == nullptr)
        caps.hasMultisampledRenderToTexture = 0;
    // g.hasInstancing was copied from caps earlier, so both have to be cleared to stay in
    // agreement.
    if (gl.glDrawArraysInstanced == nullptr || gl.glDrawElementsInstanced == nullptr)
        caps.hasInstancing = 0, g.hasInstancing = 0;
    if (gl.glDrawElementsBaseVertex == nullptr)
        g.hasDrawBaseVertex = 0;
    if (gl.glBindBufferBase == nullptr)
        g.hasUniformBuffer = 0, g.useUniformBufferSkinning = 0;
    if (gl.glCopyBufferSubData == nullptr)
        g.hasCopyBuffer = 0;
    if (gl.glMapBufferRange == nullptr)
        g.hasMapbufferRange = 0;
    if (gl.glTexImage3D == nullptr)
        caps.has3DTextures = 0;
    // A missing barrier function takes advanced blending away with it, whether or not the coherent
    // variant was reported.
    if (gl.glBlendBarrier == nullptr)
        g.hasBlendBarrier = 0, caps.hasBlendAdvanced = 0;
    if (gl.glLabelObjectEXT == nullptr)
        g.hasDebugLabel = 0;
    if (gl.glDispatchCompute == nullptr)
        caps.hasComputeShaders = 0;
    // maxSamples was queried before the entry points were checked. If both multisampling routes
    // have been lost since then, it returns to 1 so nobody requests samples that cannot be
    // allocated.
    if (!caps.hasMultiSample && !caps.hasMultisampledRenderToTexture)
        g.maxSamples = 1;
    // Every mode uses the named buffer, framebuffer and renderbuffer forms;
    // the full one also creates objects by name.
    const bool namedForms =
        gl.glNamedBufferData != nullptr && gl.glNamedBufferSubData != nullptr && gl.glMapNamedBufferRange != nullptr &&
        gl.glUnmapNamedBuffer != nullptr && gl.glFlushMappedNamedBufferRange != nullptr &&
        gl.glCheckNamedFramebufferStatus != nullptr && gl.glGetNamedFramebufferAttachmentParameteriv != nullptr &&
        gl.glNamedRenderbufferStorage != nullptr && gl.glNamedRenderbufferStorageMultisample != nullptr;
    const bool creation = gl.glCreateBuffers != nullptr && gl.glCreateTextures != nullptr &&
                          gl.glCreateRenderbuffers != nullptr && gl.glGetNamedFramebufferParameteriv != nullptr &&
                          gl.glNamedFramebufferReadBuffer != nullptr && gl.glBlitNamedFramebuffer != nullptr;
    // One missing named form disables every mode. If those are complete but a function such as
    // glCreateTextures is missing, mode 2 drops to 1 and mode 1 stays as it is.
    if (!namedForms)
        g.directStateAccess = 0;
    else if (g.directStateAccess == 2 && !creation)
        g.directStateAccess = 1;

    // Texture formats.
    auto rg = [&]
    { return (desktop || es3) ? true : (!clamped && (has("GL_EXT_texture_rg") || has("GL_ARB_texture_rg"))); };
    auto halfTex = [&] {
        return (desktop || es3) ? true
                                : (!clamped && (has("GL_OES_texture_half_float") || has("GL_ARB_texture_float")));
    };
    auto floatTex = [&]
    { return (desktop || es3) ? true : (!clamped && (has("GL_OES_texture_float") || has("GL_ARB_texture_float"))); };
    uint8_t* tf = caps.supportsTextureFormat;
    // Indices are engine texture formats. Those not assigned in this section, such as 0, 1 and 7,
    // keep the value they had on entry.
    tf[2] = tf[5] = tf[6] = 0;
    tf[8] = desktop;
    // This format needs true swizzling, mode 2, whereas format 14 below is also satisfied by the
    // BGRA mode.
    tf[9] = (level <= 4 ? has("GL_EXT_texture_norm16") : desktop) && g.textureSwizzleMode == 2;
    tf[10] = caps.hasS3TC || ext("GL_EXT_texture_compression_dxt1") || ext("GL_ANGLE_texture_compression_dxt1");
    tf[11] = caps.hasS3TC || ext("GL_CHROMIUM_texture_compression_dxt3") || ext("GL_ANGLE_texture_compression_dxt3");
    tf[12] = caps.hasS3TC || ext("GL_CHROMIUM_texture_compression_dxt5") || ext("GL_ANGLE_texture_compression_dxt5");
    tf[14] = g.textureSwizzleMode != 0;
    // The one- and two-channel formats need both the red/green textures and the component type, so
    // either extension alone is not enough on ES 2.
    tf[15] = tf[16] = rg() && halfTex();
    tf[17] = halfTex();
    tf[18] = tf[19] = rg() && floatTex();
    tf[20] = floatTex();
    const bool pvrtc = ext("GL_IMG_texture_compression_pvrtc") || ext("WEBGL_compressed_texture_pvrtc");
    for (int i = 30; i <= 33; ++i)
        tf[i] = pvrtc;
    bool etc2 = false;
    // An AMD renderer is denied ETC2 at every level, even where the level would include it. For
    // other GPUs levels 11 to 13 and the ES 3 family have it, and the rest need an extension.
    if (g.isAMD || (level >= 11 && level <= 13))
        etc2 = !g.isAMD;
    else if (es3)
        etc2 = true;
    else if (!clamped)
        etc2 = has("GL_ARB_ES3_compatibility") || has("WEBGL_compressed_texture_es3");
    // ETC2 decoders also read ETC1 data, so ETC2 support is enough for this format.
    tf[34] = ext("GL_OES_compressed_ETC1_RGB8_texture") || ext("WEBGL_compressed_texture_etc1") || etc2;
    const bool atc = ext("GL_AMD_compressed_ATC_texture") || ext("GL_ATI_texture_compression_atitc") ||
                     ext("WEBGL_compressed_texture_atc");
    tf[35] = tf[36] = atc;
    for (int i = 41; i <= 47; ++i)
        tf[i] = etc2;
    // Level 4 escapes the clamp here, but one of the extensions must still be listed.
    const bool astc = (level == 4 || !clamped) &&
                      (has("GL_KHR_texture_compression_astc_ldr") || has("WEBGL_compressed_texture_astc_ldr"));
    for (int i = 48; i <= 59; ++i)
        tf[i] = astc;

    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    PrintConsole("GLES:     %d\n", g.esMajorVersion);
    const std::string extensions = GetGLExtensionsString(api);
    if (extensions.empty())
        PrintConsole("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLongMessage(extensions.c_str());
}

namespace
{
// Asks the driver directly: a 16 by 16 texture of the format is attached to a temporary
// framebuffer, and the completeness status is the answer. The temporary objects are deleted and
// the framebuffer binding put back before returning.
bool ProbeRenderTextureFormat(GLApiGLES& api, int format)
{
    const GLEntryPoints& gl = api.gl;
    const GLenum internalFormat = api.translation->GetRenderTextureFormat(format);
    // Both values mean that the format has no GL counterpart, so the probe ends before creating
    // any object.
    if (internalFormat == 0 || internalFormat == kGLNoEquivalent)
        return false;
    // The cache is not set up yet: the real binding is restored directly.
    GLint previous = 0;
    // On iOS the screen is drawn through a framebuffer object the application creates, so binding
    // 0 afterwards would not bring it back; the real name has to be remembered.
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLuint texture = api.CreateGLTexture(2);
    api.BindGLTextureToUnit(0, texture, 2);
    // The default minification filter expects a mipmap chain, and only level 0 is defined here.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // The null pointer reserves storage without uploading pixels. Format and type are derived from
    // the internal format because ES accepts only matching combinations.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(GLTexImageInternalFormat(internalFormat)), 16, 16, 0,
                    GLInternalFormatToFormat(internalFormat), GLInternalFormatToType(internalFormat), nullptr);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The old binding returns before the deletion. Deleting a framebuffer while it is bound would
    // make GL fall back to binding 0.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    api.DeleteGLTexture(texture);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // Swallow the errors of refused formats.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    return complete;
}
} // namespace

// Needs the level, clamping and feature flags from InitGLESCaps, and api.translation must be set
// because the probe looks formats up through it. Extension rules come first and the probe second:
// a clamped ES 2 context gets 0 for formats 2, 13 and 15 without any GL work, while a format that
// passes its rule must still prove renderable.
void InitRenderTextureFormatCaps(GLApiGLES& api, GraphicsCaps& caps)
{
    const GlesCaps& g = caps.gles;
    const int level = g.level;
    const bool es2 = level == 1;
    const bool desktop = level >= 6 && level <= 13;
    const bool es3 = level >= 2 && level <= 4;
    const bool clamped = g.isClamped != 0;
    auto has = [&](const char* name) { return HasGLExtension(api, name); };
    const bool rg = (desktop || es3) ? true : (!clamped && (has("GL_EXT_texture_rg") || has("GL_ARB_texture_rg")));
    // Being able to sample a float texture does not imply being able to draw into one, so these
    // tests name the colour buffer extensions rather than the texture ones.
    const bool floatRenderable = (desktop || es3)
                                     ? true
                                     : (!clamped && (has("GL_EXT_color_buffer_float") || has("GL_ARB_texture_float") ||
                                                     has("WEBGL_color_buffer_float")));
    const bool halfRenderable =
        (desktop || es3) ? true : (!clamped && (has("GL_EXT_color_buffer_half_float") || has("GL_ARB_texture_float")));
    uint8_t* rt = caps.supportsRenderTextureFormat;
    auto probe = [&](int format) { return uint8_t(ProbeRenderTextureFormat(api, format) ? 1 : 0); };
    rt[0] = 1;
    // Depth and shadow targets follow the flags already decided; the probe attaches its texture as
    // colour and could not judge them.
    rt[1] = caps.hasDepthTexture;
    rt[2] = halfRenderable ? probe(2) : 0;
    rt[3] = caps.hasShadowCollectorPass;
    rt[4] = probe(4);
    rt[5] = probe(5);
    rt[6] = probe(6);
    // ES 2 has no packed 10-bit pixel type without this extension, so the upload inside the probe
    // would be refused.
    rt[8] = (es2 && !has("GL_EXT_texture_type_2_10_10_10_REV")) ? 0 : probe(8);
    rt[10] = 0;
    rt[11] = floatRenderable ? probe(11) : 0;
    rt[12] = (rg && floatRenderable) ? probe(12) : 0;
    rt[14] = (rg && floatRenderable) ? probe(14) : 0;
    rt[13] = (rg && halfRenderable) ? probe(13) : 0;
    rt[15] = (rg && halfRenderable) ? probe(15) : 0;
    rt[16] = rg;
    for (int i = 17; i <= 19; ++i)
        rt[i] = es2 ? 0 : probe(i);
    uint8_t* image = caps.supportsRandomWriteFormat;
    // Everything starts as unsupported, so a context without compute leaves the whole table at
    // zero. The entries are single bytes, which lets the format count serve as the byte count.
    std::memset(image, 0, kRenderTextureFormatCount);
    if (caps.hasComputeShaders)
    {
        // These formats are enabled on every context with compute shaders, without a probe.
        for (int i : {0, 2, 11, 14, 17, 19})
            image[i] = 1;
        // Desktop GL permits more formats for shader image access than ES does, so these are added
        // only there.
        if (desktop)
            for (int i : {8, 12, 13, 15, 16, 18})
                image[i] = 1;
    }
}
