#pragma once
// The render-thread command stream: command identifiers and the item
// encoding both sides share. Every item is a whole number of 4-byte words
// on a 4-byte boundary; pointer slots are native pointers (8 bytes here),
// never leaving the process.
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

enum GfxRenderCommandId : uint32_t
{
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetStateValue = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetInvertCulling = 10005,
    kGfxCmd_SetForceCullMode = 10006,
    kGfxCmd_SetInvertProjectionMatrix = 10007,
    kGfxCmd_BlendBarrier = 10008,
    kGfxCmd_CreateBlendState = 10009,
    kGfxCmd_CreateDepthState = 10010,
    kGfxCmd_CreateStencilState = 10011,
    kGfxCmd_CreateRasterState = 10012,
    kGfxCmd_SetBlendState = 10013,
    kGfxCmd_SetDepthState = 10014,
    kGfxCmd_SetStencilState = 10015,
    kGfxCmd_SetRasterState = 10016,
    kGfxCmd_SetSRGBWrite = 10017,
    kGfxCmd_SetWorldMatrix = 10018,
    kGfxCmd_SetViewMatrix = 10019,
    kGfxCmd_SetProjectionMatrix = 10020,
    kGfxCmd_SetLODFade = 10021,
    kGfxCmd_SetOddNegativeScale = 10022,
    kGfxCmd_SetViewport = 10023,
    kGfxCmd_SetScissorRect = 10024,
    kGfxCmd_DisableScissor = 10025,
    kGfxCmd_SetTextures = 10026,
    kGfxCmd_SetTextureParams = 10027,
    kGfxCmd_CreateGpuProgram = 10029,
    kGfxCmd_SetShaders = 10030,
    kGfxCmd_DestroySubProgram = 10031,
    kGfxCmd_RegisterConstantBuffer = 10032,
    kGfxCmd_DeleteAllDeformedMeshBuffers = 10033,
    kGfxCmd_DeleteDeformedMeshBuffers = 10034,
    kGfxCmd_BeginDynamicBatching = 10037,
    kGfxCmd_AddBatchingStats = 10038,
    kGfxCmd_EndDynamicBatching = 10039,
    // Mesh geometry laid out in the batch's layout: first vertex, vertex
    // count, index count, flags, vertex bytes, block size; the block holds
    // the vertices, padded to 4, then the 16-bit indices.
    kGfxCmd_DynamicBatchGeometry = 10040,
    kGfxCmd_DynamicBatchSprite = 10041,
    kGfxCmd_ReleaseDynamicBatchChunk = 10042,
    kGfxCmd_AddDrawCallStat = 10044,
    kGfxCmd_ReleaseSharedMeshData = 10045,
    kGfxCmd_ReleaseSharedTextureData = 10046,
    kGfxCmd_ReleaseThreadSharedObject = 10047,
    kGfxCmd_CreateGPUSkinPoseBuffer = 10048,
    kGfxCmd_DeleteGPUSkinPoseBuffer = 10049,
    kGfxCmd_UpdateSkinPoseBuffer = 10050,
    kGfxCmd_SkinOnGPU = 10051,
    kGfxCmd_CreateRenderColorSurface = 10052,
    kGfxCmd_CreateRenderDepthSurface = 10053,
    kGfxCmd_DestroyRenderSurface = 10054,
    kGfxCmd_DiscardContents = 10055,
    kGfxCmd_SetRenderTargets = 10056,
    kGfxCmd_ResolveColorSurface = 10057,
    kGfxCmd_ResolveDepthIntoTexture = 10058,
    kGfxCmd_SetRenderSurfaceOptions = 10059,
    kGfxCmd_RegisterNativeTexture = 10060,
    kGfxCmd_UnregisterTexture = 10061,
    kGfxCmd_UploadTexture2D = 10062,
    kGfxCmd_UploadTextureSubData2D = 10063,
    kGfxCmd_UploadTextureCube = 10064,
    kGfxCmd_UploadTexture3D = 10065,
    kGfxCmd_DeleteTexture = 10066,
    kGfxCmd_QueryTexture = 10067,
    kGfxCmd_UpdateTextureData = 10068,
    kGfxCmd_BeginFrame = 10069,
    kGfxCmd_EndFrame = 10070,
    kGfxCmd_PresentFrame = 10071,
    kGfxCmd_FinishCommands = 10073,
    kGfxCmd_InsertCPUFence = 10074,
    kGfxCmd_ImmediateVertex = 10075,
    kGfxCmd_ImmediateNormal = 10076,
    kGfxCmd_ImmediateColor = 10077,
    kGfxCmd_ImmediateTexCoordAll = 10078,
    kGfxCmd_ImmediateTexCoord = 10079,
    kGfxCmd_ImmediateBegin = 10080,
    kGfxCmd_ImmediateEnd = 10081,
    kGfxCmd_CaptureScreenshot = 10082,
    kGfxCmd_ReadbackImage = 10083,
    kGfxCmd_GrabIntoRenderTexture = 10084,
    kGfxCmd_SetActiveContext = 10085,
    kGfxCmd_ResetFrameStats = 10086,
    kGfxCmd_BeginFrameStats = 10087,
    kGfxCmd_EndFrameStats = 10088,
    kGfxCmd_SaveDrawStats = 10089,
    kGfxCmd_RestoreDrawStats = 10090,
    kGfxCmd_SyncFrameStats = 10091,
    kGfxCmd_SetGlobalDepthBias = 10092,
    kGfxCmd_SetWireframe = 10094,
    kGfxCmd_Quit = 10095,
    kGfxCmd_CreateIndexBuffer = 10096,
    kGfxCmd_UpdateIndexBuffer = 10097,
    kGfxCmd_EndIndexBufferWrite = 10098,
    kGfxCmd_DeleteIndexBuffer = 10099,
    kGfxCmd_CreateVertexBuffer = 10100,
    kGfxCmd_UpdateVertexBuffer = 10101,
    kGfxCmd_EndVertexBufferWrite = 10102,
    kGfxCmd_DeleteVertexBuffer = 10103,
    kGfxCmd_GetVertexDeclaration = 10104,
    kGfxCmd_DrawBuffers = 10105,
    kGfxCmd_DynamicVBOChunk = 10106,
    kGfxCmd_DynamicVBODraw = 10107,
    kGfxCmd_ResetDynamicVBOFrame = 10108,
    kGfxCmd_CallDisplayList = 10109,
    kGfxCmd_EndDisplayList = 10110,
    kGfxCmd_AllocRenderSurface = 10117,
    kGfxCmd_CopyRenderSurfaceDesc = 10118,
    kGfxCmd_FreeRenderSurface = 10119,
    kGfxCmd_ReleaseThreadOwnership = 10120,
    kGfxCmd_AcquireThreadOwnership = 10121,
    kGfxCmd_IssuePluginEvent = 10131,
    kGfxCmd_IssuePluginCallback = 10132,
    kGfxCmd_SetComputeBufferData = 10133,
    kGfxCmd_GetComputeBufferData = 10134,
    kGfxCmd_CopyComputeBufferCount = 10135,
    kGfxCmd_SetRandomWriteTargetTexture = 10136,
    kGfxCmd_SetRandomWriteTargetBuffer = 10137,
    kGfxCmd_ClearRandomWriteTargets = 10138,
    kGfxCmd_CreateComputeProgram = 10139,
    kGfxCmd_DestroyComputeProgram = 10140,
    kGfxCmd_CreateComputeConstantBuffers = 10141,
    kGfxCmd_CreateComputeConstantBufferArray = 10142,
    kGfxCmd_DestroyComputeConstantBuffers = 10143,
    kGfxCmd_CreateComputeBuffer = 10144,
    kGfxCmd_DestroyComputeBuffer = 10145,
    kGfxCmd_UpdateComputeResources = 10146,
    kGfxCmd_UpdateComputeResources2 = 10148,
    kGfxCmd_DispatchComputeProgram = 10149,
    kGfxCmd_DrawNullGeometry = 10150,
    kGfxCmd_DrawNullGeometryIndirect = 10151,
    kGfxCmd_SetStereoTarget = 10154,
    kGfxCmd_NotifyPlatformHookA = 10155,
    kGfxCmd_NotifyPlatformHookB = 10156,
    kGfxCmd_NotifyPlatformHookC = 10157,
    kGfxCmd_SetTextureName = 10158,
    kGfxCmd_SetRenderSurfaceName = 10159,
    kGfxCmd_SetIndexBufferName = 10160,
    kGfxCmd_SetVertexBufferName = 10161,
    kGfxCmd_SetResourceName = 10162,
    kGfxCmd_SetDeviceFeatureWord = 10163,
    // The engine's per-draw property block: entry count (-1 for none), word
    // count, the 16-byte entries, the value words.
    kGfxCmd_SetShaderProperties = 10164,
    // Placements of small template meshes: template count, word count, the
    // two totals, block size; the block holds each template's two counts,
    // the placement words, then each template's vertex pairs and indices
    // (padded to 4).
    kGfxCmd_DynamicBatchPlacements = 10165,
    kGfxCmdFirst = 10000,
    kGfxCmdLast = 10165,
};

namespace GfxStream
{
constexpr size_t kMainStreamSize = 8388608;
constexpr size_t kStreamingChunk = 4096;

inline size_t Padded(size_t size)
{
    return (size + 3) & ~size_t(3);
}

// One item of a fixed size, placed whole (at offset 0 when it would cross
// the ring's end).
template <class T> inline void Put(CommandStreamBuffer& stream, const T& value)
{
    if (void* at = stream.ReserveWrite(sizeof(T), 4))
        std::memcpy(at, &value, sizeof(T));
}
template <class T> inline T Get(CommandStreamBuffer& stream)
{
    T value{};
    if (const void* at = stream.ReserveRead(sizeof(T), 4))
        std::memcpy(&value, at, sizeof(T));
    return value;
}
// An array item; the reader gets a pointer into the stream.
inline void PutBytes(CommandStreamBuffer& stream, const void* data, size_t size)
{
    if (void* at = stream.ReserveWrite(size, 4); at != nullptr && size != 0)
        std::memcpy(at, data, size);
}
inline const void* GetBytes(CommandStreamBuffer& stream, size_t size)
{
    return stream.ReserveRead(size, 4);
}
// A word L (length plus one) and the text with its NUL, padded to 4.
inline void PutString(CommandStreamBuffer& stream, const char* text)
{
    const char* t = text != nullptr ? text : "";
    const uint32_t length = uint32_t(std::strlen(t) + 1);
    Put(stream, length);
    PutBytes(stream, t, length);
}
inline const char* GetString(CommandStreamBuffer& stream)
{
    const uint32_t length = Get<uint32_t>(stream);
    const char* text = static_cast<const char*>(GetBytes(stream, length));
    return text != nullptr && length != 0 && text[length - 1] == '\0' ? text : "";
}

// The three forms of bulk data. pointerForm: only the caller's pointer
// travels. Otherwise a block above half the stream is streamed in chunks
// (never while recording into, or replaying from, a display list), else it
// goes inline, published before and after.
enum class BulkForm
{
    kPointer,
    kStreamed,
    kInline
};
inline BulkForm ChooseBulkForm(const CommandStreamBuffer& stream, size_t size, bool pointerForm, bool displayList)
{
    if (pointerForm)
        return BulkForm::kPointer;
    if (!displayList && size > stream.GetBufferSize() / 2)
        return BulkForm::kStreamed;
    return BulkForm::kInline;
}
void WriteBulkData(CommandStreamBuffer& stream, const void* data, size_t size, bool pointerForm, bool displayList);
} // namespace GfxStream
