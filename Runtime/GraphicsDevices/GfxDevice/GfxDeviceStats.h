#pragma once
// Per-frame statistics every device keeps: what was drawn, uploaded and
// batched, the screen parameters and the frame timing.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    virtual void SetScreenParams(int width, int height, int colorBytes, int presentBytes, int depthBytes, int samples);
    // Called on the render thread before its counters are published.
    virtual void BeforePublish() {}

    void ResetFrameStats();
    void ResetClientStats();
    void BeginFrameStats();
    void EndFrameStats();
    void EndRenderThreadFrameStats();
    // Copies between records: the device part and the client part.
    void CopyDevicePart(const GfxDeviceStats& from);
    void CopyClientPart(const GfxDeviceStats& from);
    void SaveTo(GfxDeviceStats& saved) const;
    void RestoreFrom(const GfxDeviceStats& saved);

    // Counts one draw range of the given topology and index (or vertex) count.
    // Inline: every draw range counts.
    void AddDrawRange(int topology, int count, int vertices)
    {
        int primitives = 0;
        switch (topology)
        {
        case kPrimitiveTriangles:
            primitives = count / 3;
            break;
        case kPrimitiveTriangleStrip:
            primitives = count > 2 ? count - 2 : 0;
            break;
        case kPrimitiveQuads:
            primitives = count / 4 * 2;
            break;
        case kPrimitiveLines:
            primitives = count / 2;
            break;
        case kPrimitiveLineStrip:
            primitives = count > 1 ? count - 1 : 0;
            break;
        case kPrimitivePoints:
            primitives = count;
            break;
        default:
            break;
        }
        m_Device.drawRanges += 1;
        m_Device.primitives += primitives;
        m_Device.primitives2 += primitives;
        m_Device.vertices += vertices;
    }
    void AddBatch(int triangles, int vertices, int objects, uint64_t ticks);

    // Device part, in order.
    struct DeviceCounters
    {
        int32_t renderTargetChanges;
        int32_t vertexBufferUploads, vertexBufferUploadBytes;
        int32_t indexBufferUploads, indexBufferUploadBytes;
        int32_t drawCalls, drawRanges, primitives, vertices, primitives2;
        int32_t dynamicBatches, dynamicBatchedObjects, dynamicBatchedTriangles, dynamicBatchedVertices;
        int32_t staticBatches, staticBatchedObjects, staticBatchedTriangles, staticBatchedVertices;
    } m_Device;
    int32_t m_CallerDrawCalls;
    int32_t m_Further1[2];
    int64_t m_DynamicBatchingTicks;
    int32_t m_Further2[2];
    int32_t m_Client[5];

    struct ScreenParams
    {
        int32_t width, height;
        int32_t presentBytes, colorBytes, depthBytes, samples;
        int64_t memoryBytes;
        int32_t extra[2];
    } m_Screen;

    int32_t m_BackEnd[16];
    double m_FrameStartTime;
    float m_FrameTime;
    float m_RenderThreadTime;
    bool m_InsideFrame;
};
