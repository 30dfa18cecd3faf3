#pragma once
// The player's main display: the main connection, whose window and engine
// view the application gave it at launch, made ready for rendering when the
// OpenGL ES or Metal device starts; its surface rebuilt on request and its
// engine pair handed to the device.
#include "Classes/Orvex/DisplayManager.h"
#include "Platform/Metal/GpuLayer.h"

#include <cstdint>
#include <vector>

// The device-start initialiser: capabilities and the main connection's
// record (screenshots allowed), for OpenGL ES or Metal as selected; nothing
// when the connection has no view yet.
void InitMainDisplayForRendering();
// The Metal device reaches the main display's surface and the display
// manager's frame through this (installed before the device is made).
void InstallMainDisplayMetalHost();
// The main display surface's engine colour and depth records and its
// Metal command queue, read from the record on each call (null without).
struct RenderSurfaceBase;
RenderSurfaceBase* GetMainDisplayColorBuffer();
RenderSurfaceBase* GetMainDisplayDepthBuffer();
gpu::Ref<gpu::CommandQueue> GetMainDisplayMTLCommandQueue();
// Rebuilds the main surface by the connection's rules; when its engine
// records were rebuilt they become the device's back buffer.
void RecreateMainDisplaySurface(const RenderingSurfaceParams& params);
// The rendering size the player asked for (-1 x -1: the layer's).
void SetMainDisplayRenderingSize(int width, int height);
void GetMainDisplayRenderingSize(int& width, int& height);
// The main surface's rebuild if none was made yet or the requested size
// changed since.
void EnsureMainDisplaySurface();
// The main view's layer present: where its pixels go (a window).
void SetMainDisplayPresentObserver(DrawableLayer::PresentObserver observer, void* userData);
// The presented (system) surface's pixels, RGBA, bottom row first.
bool ReadMainDisplayPixels(std::vector<uint8_t>& rgba, int& width, int& height);
// Metal: the drawable presented last, once its command buffer ran.
struct OrvexDisplaySurfaceMTL;
bool ReadPresentedDrawablePixels(OrvexDisplaySurfaceMTL* surface, std::vector<uint8_t>& rgba, int& width, int& height);
// The presented (system) surface's size in pixels (false without one).
bool GetMainDisplayPresentedSize(int& width, int& height);
// Binds the main display's system framebuffer for reading (false without).
bool BindMainDisplayForReading();
// Before the device goes: the manager and its surfaces.
void ShutdownMainDisplay();
