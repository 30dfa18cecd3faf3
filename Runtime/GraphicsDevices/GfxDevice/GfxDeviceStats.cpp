/*
 * Accumulates a device's counters and timings and copies them between records. A record has a
 * device part, with the draw, upload and batch counters and the render-thread time, and a client
 * part, with m_Client and the frame time. The parts can be copied separately, so one record can
 * combine figures from two sources. The copies leave out the screen parameters, the start time and
 * the inside-frame flag.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceStats.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>
#include <cstring>

GfxDeviceStats::GfxDeviceStats()
{
    // The size matches the formula in SetScreenParams: (4 + 4) * 1 + 4 = 12 bytes per pixel.
    m_Screen = ScreenParams{64, 64, 4, 4, 4, 0, 64 * 64 * 12, {0, 0}};
    m_FrameStartTime = 0.0;
    m_FrameTime = 0.0f;
    m_RenderThreadTime = 0.0f;
    m_InsideFrame = false;
    ResetFrameStats();
}

void GfxDeviceStats::SetScreenParams(int width, int height, int colorBytes, int presentBytes, int depthBytes,
                                     int samples)
{
    m_Screen.width = width;
    m_Screen.height = height;
    // A negative value here and below keeps the stored one, so a caller can change the size alone.
    if (colorBytes >= 0)
        m_Screen.colorBytes = colorBytes;
    if (presentBytes >= 0)
        m_Screen.presentBytes = presentBytes;
    if (depthBytes >= 0)
        m_Screen.depthBytes = depthBytes;
    if (samples > -1)
        m_Screen.samples = samples;
    // Colour and depth count once per sample, the present surface once. 1920 by 1080 with 4 bytes
    // for each and 4 samples gives 2073600 * (8 * 4 + 4) = 74649600. Widening the first factor
    // keeps the product in 64 bits.
    m_Screen.memoryBytes =
        int64_t(width) * height *
        ((m_Screen.colorBytes + m_Screen.depthBytes) * std::max(m_Screen.samples, 1) + m_Screen.presentBytes);
}

void GfxDeviceStats::ResetFrameStats()
{
    std::memset(&m_Device, 0, sizeof(m_Device));
    m_CallerDrawCalls = 0;
    std::memset(m_Further1, 0, sizeof(m_Further1));
    m_DynamicBatchingTicks = 0;
    std::memset(m_Further2, 0, sizeof(m_Further2));
    std::memset(m_Client, 0, sizeof(m_Client));
    std::memset(m_BackEnd, 0, sizeof(m_BackEnd));
}

void GfxDeviceStats::ResetClientStats()
{
    std::memset(m_Client, 0, sizeof(m_Client));
    m_FrameTime = 0.0f;
}

void GfxDeviceStats::BeginFrameStats()
{
    m_InsideFrame = true;
    m_FrameStartTime = GetTimeSinceStartup();
}

void GfxDeviceStats::EndFrameStats()
{
    m_InsideFrame = false;
    // Adds to the total, so frames of 4 ms and 6 ms read as 10 ms until ResetClientStats clears
    // it. BeginFrameStats must have set the start time.
    m_FrameTime = float(double(m_FrameTime) + (GetTimeSinceStartup() - m_FrameStartTime));
}

void GfxDeviceStats::EndRenderThreadFrameStats()
{
    m_InsideFrame = false;
    m_RenderThreadTime = float(double(m_RenderThreadTime) + (GetTimeSinceStartup() - m_FrameStartTime));
}

void GfxDeviceStats::CopyDevicePart(const GfxDeviceStats& from)
{
    m_Device = from.m_Device;
    m_CallerDrawCalls = from.m_CallerDrawCalls;
    std::memcpy(m_Further1, from.m_Further1, sizeof(m_Further1));
    m_DynamicBatchingTicks = from.m_DynamicBatchingTicks;
    std::memcpy(m_Further2, from.m_Further2, sizeof(m_Further2));
    std::memcpy(m_BackEnd, from.m_BackEnd, sizeof(m_BackEnd));
    m_RenderThreadTime = from.m_RenderThreadTime;
}

void GfxDeviceStats::CopyClientPart(const GfxDeviceStats& from)
{
    std::memcpy(m_Client, from.m_Client, sizeof(m_Client));
    m_FrameTime = from.m_FrameTime;
}

void GfxDeviceStats::SaveTo(GfxDeviceStats& saved) const
{
    saved.CopyDevicePart(*this);
    saved.CopyClientPart(*this);
}

void GfxDeviceStats::RestoreFrom(const GfxDeviceStats& saved)
{
    CopyDevicePart(saved);
    CopyClientPart(saved);
}

void GfxDeviceStats::AddBatch(int triangles, int vertices, int objects, uint64_t ticks)
{
    // Only the batching counters change here; primitives and vertices drawn are counted by
    // AddDrawRange.
    m_Device.dynamicBatches += 1;
    m_Device.dynamicBatchedObjects += objects;
    m_Device.dynamicBatchedTriangles += triangles;
    m_Device.dynamicBatchedVertices += vertices;
    m_DynamicBatchingTicks += int64_t(ticks);
}
