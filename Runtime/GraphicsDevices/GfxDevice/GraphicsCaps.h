#pragma once
// The process-wide capability record, constructed before any device exists
// and filled by the device that is created.
#include <cstdint>
#include <string>

constexpr int kTextureFormatCount = 62;
constexpr int kRenderTextureFormatCount = 22;

// The OpenGL ES section; cleared by its constructor.
struct GlesCaps
{
    int32_t level = 0;
    uint8_t isClamped = 0;
    int32_t maxAttributes = 0;
    int32_t maxSamples = 0;
    int32_t hasVertexTextures = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniforms = 0;
    int32_t esMajorVersion = 0;
    int32_t directStateAccess = 0; // 0 none, 1 EXT, 2 ARB/core
    const char* shaderTags[10] = {};
    int32_t shaderTagCount = 0;
    int32_t defaultRenderTextureFormat = 0;
    int32_t maxSamplesQueryName = 0;
    int32_t halfFloatPixelType = 0;
    int32_t srgbColorInternalFormat = 0;
    int32_t bufferUploadTarget = 0;

    uint8_t isPowerVR = 0, isMali = 0, isAdreno = 0, isTegra = 0, isIntel = 0, isAMD = 0, isVivante = 0;
    uint8_t isPowerVROrAdreno = 0, isAdreno2 = 0, isPowerVROrMali = 0;
    uint8_t hasSRGBTextures = 0, hasSRGBDecode = 0, hasSRGBCompressed = 0, hasPVRTCSRGB = 0;
    uint8_t hasES2Compatibility = 0, hasES3Compatibility = 0, hasES31Compatibility = 0;
    uint8_t hasProgramBinaryCache = 0;
    uint8_t hasGeometryShader = 0, hasTessellation = 0;
    uint8_t hasUniformBuffer = 0, useUniformBufferSkinning = 0;
    uint8_t hasKHRDebug = 0, hasDebugOutput = 0, debugFlag = 0;
    uint8_t hasDebugLabel = 0;
    uint8_t hasFramebufferBlit = 0, hasMultisampleResolve = 0, hasSRGBWriteControl = 0, hasScaledMultisampleBlit = 0;
    uint8_t hasInvalidateFramebuffer = 0, hasDrawBuffers = 0, requireDrawBufferNone = 0, hasDepth24 = 0;
    int32_t textureSwizzleMode = 0; // 2 swizzle, 1 BGRA only, 0 neither
    uint8_t hasTextureStorage = 0, isNotDesktop = 0, hasHalfLinearFilter = 0, hasFloatLinearFilter = 0;
    uint8_t hasMultisampleTexture = 0, isNotES2 = 0, forceDesktopContext = 0, hasES2TextureStorage = 0;
    uint8_t hasSamplerObject = 0, hasMapbuffer = 0, hasMapbufferRange = 0, hasQueryBuffer = 0, hasCopyBuffer = 0;
    uint8_t hasIndirectParameters = 0, isES31OrDesktop = 0, hasDrawIndirect = 0, hasMultiDrawIndirect = 0;
    uint8_t hasDrawBaseVertex = 0, hasStencilTexturing = 0, hasHighpFloatInFragment = 0, hasPowerVRCubeLODBug = 0;
    uint8_t vetoUniformBuffer = 0, vetoBinaryCacheGeometry = 0;
    uint8_t isMali2 = 0, isDesktop3 = 0, flagAfterDesktop = 0, hasDisjointTimerQuery = 0, flagAfterTimer = 0;
    uint8_t hasInternalFormatQuery2 = 0, hasNVDepthNonlinear = 0, hasNVCoverageSample = 0, hasRenderToMipLevels = 0;
    // Never set by detection; read by the device.
    uint8_t unbindBuffersAfterUse = 0, vetoCompressedStorage = 0, blendForEmptyColorMask = 0;
    uint8_t discardDepthStencilAtFrameEnd = 0, srgbTargetDependent = 0, srgbBlitDisable = 0;
    uint8_t hasVertexArrayObject = 0, hasInstancing = 0, hasSeamlessCubemap = 0, hasPolygonMode = 0;
    uint8_t hasSeparateReadFramebuffer = 0, hasSeparateStencil = 0, hasTextureLODBias = 0, hasBlendBarrier = 0;
    int32_t majorVersion = 0, minorVersion = 0;
};

struct GraphicsCaps
{
    GraphicsCaps();

    std::string rendererString, vendorString, versionString, fullVersionString, driverVersionString;
    int32_t reserved0 = 0, reserved1 = 0;
    int32_t shaderCaps = 20;
    int32_t countAfterShaderLevel = 0;
    int32_t apiLevel = 0; // 1 ES 2.0, 2 ES 3.0, 3-4 ES 3.1
    int32_t apiMajorVersion = 0, apiMinorVersion = 0;
    float videoMemoryMB = 0.0f;
    uint8_t flagAfterMemory = 0;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexUnits = 0, maxTexImageUnits = 0, maxTexCoords = 0;
    int32_t maxTextureSize = 0, maxCubeMapSize = 0, maxRenderTextureSize = 0;
    int32_t maxMRTs = 1;
    uint8_t isNotES2 = 0, hasAnisoFilter = 0, isDesktop = 0, hasMipMaxLevel = 0, hasStereo = 0;
    uint8_t hasMultiSample = 0, hasMultisampledRenderToTexture = 0;
    uint8_t flagsA[3] = {};
    uint8_t hasBlendMinMax = 0, hasBlendAdvanced = 0, hasBlendAdvancedCoherent = 0;
    uint8_t hasS3TC = 0, hasTimerQuery = 0, flagB = 0;
    uint8_t supportsTextureFormat[kTextureFormatCount] = {};
    uint8_t supportsRenderTextureFormat[kRenderTextureFormatCount] = {};
    uint8_t supportsRandomWriteFormat[kRenderTextureFormatCount] = {};
    uint8_t esLevel = 0;
    uint8_t has3DTextures = 0;
    int32_t npotTextureSupport = 0, npotRenderTextureSupport = 0;
    uint8_t flagC = 0, hasComputeShaders = 0, hasInstancing = 0, flagD = 0, flagE = 0, flagF = 0;
    uint8_t hasRandomWrite3D = 0, hasPackedDepthStencil = 0, hasShadowCollectorPass = 0;
    uint8_t hasNativeDepthTexture = 0, hasDepthTexture = 0, hasStencilInDepthTexture = 0, hasNativeShadowMap = 0;
    uint8_t flagG = 0, flagsH[2] = {}, hasPackedDepthStencil2 = 0, isDesktop2 = 0;
    uint8_t hasGPUSkinning = 0, hasHalfVertexFormats = 0;
    // Let a context below the needed level still take GL ES 2, 3 and 3.1 texts.
    uint8_t acceptsGLES2 = 0, acceptsGLES3 = 0, acceptsGLES31 = 0;
    // Blend state a pass may ask for; the GL ES 2 core has the first three.
    uint8_t hasBlendColorFactorsBothSides = 1, hasSeparateAlphaBlend = 1, hasBlendSubtract = 1;
    uint8_t hasBlendLogicOps = 0;
    // Shadow-comparison samplers ("GL_EXT_shadow_samplers" on GL ES 2).
    uint8_t hasShadowSamplers = 0;
    // Shadow maps: render textures to draw them into, directional shadows
    // gathered in screen space (cascades need it), cube shadows encoded in
    // ARGB32 colour.
    uint8_t supportsShadowRenderTextures = 0, supportsScreenSpaceShadows = 0, cubeShadowsUseARGB32 = 0;
    // Shadow-map filtering forced on or off, spot bias doubled, soft
    // shadows turned off.
    uint8_t alwaysFilterShadowMaps = 0, noShadowMapFiltering = 0, scaleSpotShadowBias = 0, disableSoftShadows = 0;
    int32_t countI = 0;
    uint8_t isES2 = 0, flagsJ[2] = {};
    // Clip space already [0, w] in depth: the device projection is the
    // engine's own.
    uint8_t usesNativeClipSpace = 0;
    int32_t depthBits = 24;
    // The device's clear stays inside the viewport (a GL clear covers the
    // whole target), so a partial clear needs no quad.
    uint8_t deviceClearRespectsViewport = 0;
    // A feature allowed only with enough memory: set by AdjustGraphicsCaps
    // from the four inputs the device fills.
    uint8_t memoryGatedInputs[4] = {};
    uint8_t memoryGatedFeature = 0;
    uint8_t flagAfterMemoryGated = 0;
    // How the device takes geometry: quads drawn as they are (0: converted
    // to triangles), and the immediate mode's input numbering (12-18 in
    // place of 0-7) and buffer (the dynamic vertex buffer in place of its
    // own). The always-fed channels are the meshes' (MeshDeviceCaps).
    uint8_t hasNativeQuads = 0;
    uint8_t immediateAlternateInputs = 0;
    uint8_t immediateUsesDynamicVBO = 0;
    // The light pre-pass and deferred shading paths (2 and 3). No device
    // sets them: shipped frames render those cameras forward.
    uint8_t hasPrePassRenderPath = 0;
    uint8_t hasDeferredRenderPath = 0;
    // Textures change through their CPU-side image and one upload, not
    // through sub-rectangle uploads (the dynamic fonts' glyph writes).
    uint8_t updateTexturesThroughImage = 0;

    GlesCaps gles;
};

GraphicsCaps& GetGraphicsCaps();
// Tests start from a freshly constructed record.
void ResetGraphicsCaps();
// Tests of paths 2 and 3: sets the two render-path bytes where the created
// device has the targets (render textures and depth textures; four colour
// targets for deferred shading), clears them otherwise or when off. Shaders
// keep their deferred passes only when built after this.
void SetRenderPathCapsForTests(bool enable);
