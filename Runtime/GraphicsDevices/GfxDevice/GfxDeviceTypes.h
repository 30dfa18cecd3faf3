#pragma once
// Records shared by the device interface and its back ends: state
// descriptors, render surfaces and target setups, rectangles, texture
// bindings and the frame statistics.
#include <cstdint>
#include <cstring>

struct RectInt
{
    int x, y, width, height;
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectInt& o) const { return !(*this == o); }
};

// The bytes of these descriptors are the de-duplication keys of the state
// objects, so padding is explicit and always zero.
struct BlendStateDesc
{
    uint32_t writeMask; // bit 3 red, 2 green, 1 blue, 0 alpha
    uint8_t srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    uint8_t blendOp, blendOpAlpha;
    uint8_t unused[2];
};
static_assert(sizeof(BlendStateDesc) == 12);

struct DepthStateDesc
{
    uint8_t depthWrite;
    uint8_t depthFunc;
};
static_assert(sizeof(DepthStateDesc) == 2);

struct StencilStateDesc
{
    uint8_t stencilEnable, readMask, writeMask, padding;
    uint8_t stencilFuncFront, stencilPassOpFront, stencilFailOpFront, stencilZFailOpFront;
    uint8_t stencilFuncBack, stencilPassOpBack, stencilFailOpBack, stencilZFailOpBack;
};
static_assert(sizeof(StencilStateDesc) == 12);

struct RasterStateDesc
{
    int32_t cullMode; // 0 off, 1 front, 2 back
    int32_t depthBias;
    float slopeScaledDepthBias;
};
static_assert(sizeof(RasterStateDesc) == 12);

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways
};
enum BlendMode
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha
};
enum BlendOp
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax
};
enum CullMode
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2
};

// Back ends define these state objects; callers hold plain pointers.
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

// Surface creation flags.
enum SurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x2,
    kSurfaceCreateSRGB = 0x4,
    kSurfaceCreateShadowmap = 0x8,
    kSurfaceCreateRandomWrite = 0x10,
    kSurfaceCreateNoStorage = 0x40,
    kSurfaceCreateAutoGenMips = 0x80,
    kSurfaceCreatePlatformStorage = 0x400,
};

// The part of a colour or depth buffer every back end keeps; back ends
// derive their own records from it.
struct RenderSurfaceBase
{
    int32_t textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags;
    uint8_t loadAction; // 2 = contents not needed when next bound
    uint8_t discardOnUnbind;
    uint8_t isColor;
    uint8_t isBackBuffer;
};

// A complete render-target choice, built zero-filled and compared whole.
struct GfxRenderTargetSetup
{
    RenderSurfaceBase* color[8];
    RenderSurfaceBase* depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubemapFace; // -1 not a face
    int32_t reserved0;
    uint8_t colorLoadAction;
    uint8_t colorStoreAction;
    uint8_t padding0[2];
    int32_t reserved1;
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;
    uint8_t padding1[6];

    GfxRenderTargetSetup() { std::memset(this, 0, sizeof(*this)); }
    bool operator==(const GfxRenderTargetSetup& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator!=(const GfxRenderTargetSetup& o) const { return !(*this == o); }
};

// One texture for SetTextures: unit, a word this system does not read, ID.
struct GfxTextureBinding
{
    int32_t unit;
    int32_t sampler;
    int32_t textureID;
};
static_assert(sizeof(GfxTextureBinding) == 12);

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5
};

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

// Renderer codes.
enum GfxDeviceRenderer
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};
