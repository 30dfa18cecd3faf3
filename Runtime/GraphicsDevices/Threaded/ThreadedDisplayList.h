#pragma once
// Recorded command sequences replayed with fresh shader values: the bytes
// are recorded once; each replay writes the current values of the noted
// places (patches) over them and runs them through the worker.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"

#include <cstdint>
#include <memory>
#include <vector>

class CommandStreamBuffer;
namespace Shading
{
class PropertySheet;
}

struct DisplayListPatchSet
{
    std::vector<uint8_t> bytes;
    std::vector<DisplayListPatch> patches[kPatchKindCount];
};

// What the client keeps per recording target: the main stream's context
// and the one display list being recorded.
struct RecordingContext
{
    CommandStreamBuffer* stream = nullptr;
    std::unique_ptr<CommandStreamBuffer> ownStream;
    DisplayListPatchSet patchSet;
    bool recordingInvalid = false;
    bool shadersSet = false;
    bool stageActive[kShaderStageCount] = {};
    int32_t stateWord = 0;
    // A list whose recording set no state word leaves the client's alone.
    bool stateWordSet = false;

    void Reset();
};

class GfxDisplayList : public ThreadSharedObject
{
public:
    GfxDisplayList() : ThreadSharedObject(kMemGfxDevice) {}
    // Replays the list; the sheet gives the values of non-built-in
    // properties (none: every such value is its default).
    virtual void Call(const Shading::PropertySheet* sheet) = 0;
};

class ThreadedDisplayList final : public GfxDisplayList
{
public:
    ThreadedDisplayList(const void* bytes, size_t size, const RecordingContext& context);

    void Call(const Shading::PropertySheet* sheet) override;

    // The values of one patch against the sheet and the main device's
    // built-in values; out holds the kind's value size.
    static void EvaluatePatch(int kind, const DisplayListPatch& patch, const Shading::PropertySheet* sheet,
                              uint8_t* out);
    // The render thread's half of a replay: the values that follow the
    // call in the stream go over the patched places.
    void ApplyPatchValues(CommandStreamBuffer& stream);

    const std::vector<uint8_t>& GetBytes() const { return m_PatchSet.bytes; }
    std::vector<uint8_t>& GetBytes() { return m_PatchSet.bytes; }
    size_t GetPatchCount(int kind) const { return m_PatchSet.patches[kind].size(); }

private:
    void WritePatchValues(CommandStreamBuffer& stream, const Shading::PropertySheet* sheet) const;
    void ApplyPatchesLocal(const Shading::PropertySheet* sheet);
    void AfterCall() const;

    DisplayListPatchSet m_PatchSet;
    bool m_ShadersSet;
    bool m_StageActive[kShaderStageCount];
    int32_t m_StateWord;
    bool m_StateWordSet;
};

// True when every patch's value lies inside the recorded bytes; a list
// with one that does not is refused.
bool DisplayListPatchesFit(const DisplayListPatchSet& set, size_t recordedSize);
