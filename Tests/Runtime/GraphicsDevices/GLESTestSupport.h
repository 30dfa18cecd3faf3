/*
 * Gives device tests a fixture that creates a fresh GLES device in SetUp and tears it down with
 * its surfaces in TearDown. A test makes surfaces with MakeColor or MakeDepth, binds them with
 * SetTarget, draws, then checks the bytes from Read through AllPixels or Pixel. MakeGLESDevice and
 * DestroyGLESDevice also set and undo process-wide state, so they belong in pairs.
 */
#pragma once
// A real OpenGL ES device on Mesa's software renderer, made and destroyed
// per test, with small helpers for render targets and read-back.
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Textures/Image/Image.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Positions and per-vertex colours straight to the target: what the draw
// tests read back exactly.
inline constexpr char kVertexColor[] = "!!GLES3\n"
                                       "#ifdef VERTEX\n#version 300 es\n"
                                       "in highp vec4 in_POSITION0;\nin lowp vec4 in_COLOR0;\nout lowp vec4 c;\n"
                                       "void main() { gl_Position = in_POSITION0; c = in_COLOR0; }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n#version 300 es\n"
                                       "in lowp vec4 c;\nout lowp vec4 color;\nvoid main() { color = c; }\n"
                                       "#endif\n";

// Each fragment reads the texel of _MainTex under it: a texture shown
// pixel for pixel.
inline constexpr char kTexelFetch[] = "!!GLES3\n"
                                      "#ifdef VERTEX\n#version 300 es\n"
                                      "in highp vec4 in_POSITION0;\n"
                                      "void main() { gl_Position = in_POSITION0; }\n"
                                      "#endif\n"
                                      "#ifdef FRAGMENT\n#version 300 es\n"
                                      "uniform lowp sampler2D _MainTex;\nout lowp vec4 color;\n"
                                      "void main() { color = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }\n"
                                      "#endif\n";

inline GfxDeviceGLES* MakeGLESDevice(int api = 3, int levelRequest = 4)
{
    // The last argument 0 keeps a value already set in the environment. This has to come before
    // the context is created to have an effect on it.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SetSelectedRenderingAPIOverride(api);
    TextureIdMap::Initialize();
    // The cast is unchecked, so the API chosen above must lead to a GLES device. A null result
    // stays null, which SetUp tests for.
    return static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(levelRequest));
}

// Takes the pointer by reference so the caller's copy becomes null. The global resets run even for
// a null device, so settings such as the API override do not carry over into the next test.
inline void DestroyGLESDevice(GfxDeviceGLES*& device)
{
    if (device != nullptr)
        ORVEX_DELETE(kMemGfxDevice, device);
    device = nullptr;
    SetSelectedRenderingAPIOverride(-1);
    StoreCommandLine(0, nullptr);
    ResetGraphicsCaps();
}

// A derived fixture calls this SetUp before its own work and this TearDown after it, because the
// device must exist during both.
class GLESDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MakeGLESDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        // The active target may be one of the surfaces about to be destroyed, so the back buffer
        // is bound first. The surfaces then go before the device that made them.
        SetTarget(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
        for (RenderSurfaceBase*& surface : m_Surfaces)
            device->DestroyRenderSurface(surface);
        DestroyGLESDevice(device);
    }

    // A colour texture surface (format 0, RGBA8) and optionally a depth one.
    RenderSurfaceBase* MakeColor(int width, int height, int samples = 1, bool texture = true)
    {
        // Without a texture the ID passed is 0. The surface is recorded in m_Surfaces, which makes
        // TearDown responsible for destroying it.
        RenderSurfaceBase* surface = device->CreateRenderColorSurface(texture ? device->CreateTextureID() : 0, width,
                                                                      height, samples, 1, 2, 0, 0);
        m_Surfaces.push_back(surface);
        return surface;
    }
    RenderSurfaceBase* MakeDepth(int width, int height, int samples = 1)
    {
        RenderSurfaceBase* surface = device->CreateRenderDepthSurface(0, width, height, samples, 2, 2, 0);
        m_Surfaces.push_back(surface);
        return surface;
    }
    // Ends a surface before the test does. Its slot in m_Surfaces is emptied first, so TearDown
    // does not destroy the same surface a second time.
    void Destroy(RenderSurfaceBase* surface)
    {
        for (RenderSurfaceBase*& kept : m_Surfaces)
            if (kept == surface)
                kept = nullptr;
        device->DestroyRenderSurface(surface);
    }
    void SetTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        // Only colour slot 0 is used, and a null depth binds no depth surface.
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
    }
    void ClearColor(float r, float g, float b, float a)
    {
        const float color[4] = {r, g, b, a};
        // Only the colour flag is passed, so a depth surface keeps its contents.
        device->Clear(kGfxClearColor, color, 1.0f, 0);
    }
    // Reads the active target into RGBA32 bytes.
    std::vector<uint8_t> Read(int width, int height, bool* ok = nullptr)
    {
        // The 0xCD fill makes pixels that were never written stand out when a read fails and the
        // caller passed no ok pointer. The cast to size_t widens the product before it can
        // overflow int.
        std::vector<uint8_t> bytes(size_t(width) * height * 4, 0xCD);
        // The image wraps the vector's own memory with tightly packed rows, so the read-back lands
        // directly in the returned bytes.
        ImageReference image(width, height, width * 4, kTexFormatRGBA32, bytes.data());
        const bool result = device->ReadbackImage(image, 0, 0, width, height, 0, 0);
        if (ok != nullptr)
            *ok = result;
        return bytes;
    }
    static bool AllPixels(const std::vector<uint8_t>& bytes, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        // An empty vector counts as matching, so a caller should know that the read gave pixels.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            if (bytes[i] != r || bytes[i + 1] != g || bytes[i + 2] != b || bytes[i + 3] != a)
                return false;
        return true;
    }
    static const uint8_t* Pixel(const std::vector<uint8_t>& bytes, int width, int x, int y)
    {
        // For width 64, pixel (7, 2) starts at byte (2 * 64 + 7) * 4 = 540. The coordinates must
        // lie inside the image, and the pointer lasts only as long as the vector's storage.
        return &bytes[(size_t(y) * width + x) * 4];
    }

    GfxDeviceGLES* device = nullptr;
    std::vector<RenderSurfaceBase*> m_Surfaces;
};
