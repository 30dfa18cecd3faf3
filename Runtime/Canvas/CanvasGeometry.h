#pragma once
// The canvas's GPU geometry: one dynamic vertex buffer (60-byte canvas
// vertices, channel mask 159) and one 16-bit index buffer per canvas, filled
// after each rebuild by a writer the device runs with both mapped.
#include "Runtime/Canvas/CanvasBatching.h"

constexpr uint32_t kCanvasChannelMask = 159;
constexpr uint32_t kCanvasVertexSize = 60;

// Builds the layout once, makes the buffers and grows them (never shrinks).
void EnsureCanvasBuffers(CanvasBatchData& data, uint32_t vertexTotal, uint32_t indexTotal);
// Hands the device the writer for the rebuild's entries; the writer owns
// and frees the job record.
void QueueCanvasWriter(CanvasBatchData& data, CanvasSharedJob* job, uint32_t vertexTotal, uint32_t indexTotal);
// Waits for the batch job and ends the last writer.
void ForgetCanvasWriter(CanvasBatchData& data);
// The device buffers go (after the writer).
void DestroyCanvasBuffers(CanvasBatchData& data);

// The writer's body: with both pointers present, the entries' vertices and
// rebased indices; in any case the entries' mesh references are released.
// vertexCapacity and indexCapacity bound what is written.
void WriteCanvasGeometry(const CanvasSharedJob& job, void* vertices, uint32_t vertexCapacity, void* indices,
                         uint32_t indexCapacity, bool linear);
// Releases the entries' mesh references and frees the record.
void FreeCanvasSharedJob(CanvasSharedJob* job);

// Device-side colour conversion of one channel, sRGB to linear.
float CanvasGammaToLinear(float c);
