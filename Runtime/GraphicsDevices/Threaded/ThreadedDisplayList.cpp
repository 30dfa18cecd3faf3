#include "Runtime/GraphicsDevices/Threaded/ThreadedDisplayList.h"

#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cstring>

using namespace GfxStream;

void RecordingContext::Reset()
{
    patchSet.bytes.clear();
    for (auto& list : patchSet.patches)
        list.clear();
    recordingInvalid = false;
    shadersSet = false;
    stateWord = 0;
    stateWordSet = false;
    if (ownStream != nullptr)
        ownStream->ResetGrowable();
}

bool DisplayListPatchesFit(const DisplayListPatchSet& set, size_t recordedSize)
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
        for (const DisplayListPatch& patch : set.patches[kind])
            if (patch.destination < 0 || size_t(patch.destination) + kPatchValueSize[kind] > recordedSize)
                return false;
    return true;
}

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, size_t size, const RecordingContext& context)
    : m_ShadersSet(context.shadersSet), m_StateWord(context.stateWord), m_StateWordSet(context.stateWordSet)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_PatchSet.bytes.assign(first, first + size);
    for (int kind = 0; kind < kPatchKindCount; ++kind)
        m_PatchSet.patches[kind] = context.patchSet.patches[kind];
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
}

namespace
{
constexpr uint32_t kBuiltinTagBits = 0xC0000000u;

bool IsBuiltin(int32_t property)
{
    return property != -1 && uint32_t(property) >= 0x40000000u;
}

// The sheet's value of that kind at the offset, or null when the value
// would not fit the sheet's current values (the sheet changed since).
const uint8_t* SheetValueAt(const Shading::PropertySheet& sheet, int32_t offset, size_t size)
{
    if (offset < 0 || size_t(offset) + size > sheet.GetValueBufferSize())
        return nullptr;
    return reinterpret_cast<const uint8_t*>(sheet.GetValueData(offset));
}

// The sheet's value for the patch: the noted offset when it still fits,
// else the first entry of that name and kind (textures are never searched).
const uint8_t* FindSheetValue(const Shading::PropertySheet* sheet, int kind, const DisplayListPatch& patch,
                              size_t size)
{
    if (sheet == nullptr)
        return nullptr;
    if (const uint8_t* at = SheetValueAt(*sheet, patch.sheetOffset, size))
        return at;
    if (kind == kPatchTexture)
        return nullptr;
    const auto sheetKind = static_cast<Shading::PropertyKind>(kind);
    FastPropertyName name;
    name.index = patch.property;
    return SheetValueAt(*sheet, sheet->FindOffset(name, sheetKind), size);
}
} // namespace

void ThreadedDisplayList::EvaluatePatch(int kind, const DisplayListPatch& patch, const Shading::PropertySheet* sheet,
                                        uint8_t* out)
{
    const size_t size = kPatchValueSize[kind];
    if (IsBuiltin(patch.property) && kind != kPatchBuffer)
    {
        const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
        const uint32_t index = uint32_t(patch.property) & ~kBuiltinTagBits;
        switch (kind)
        {
        case kPatchFloat:
        case kPatchVector:
            if (index < uint32_t(kBuiltinVectorCount))
                return void(std::memcpy(out, &builtins.vectors[index], size));
            break;
        case kPatchMatrix:
            if (index < uint32_t(kBuiltinMatrixCount))
                return void(std::memcpy(out, &builtins.matrices[index], size));
            break;
        case kPatchTexture:
            if (index < uint32_t(kBuiltinTexEnvCount))
            {
                const GfxTextureBinding binding{patch.wordA, patch.wordB, builtins.texEnvs[index].textureID};
                return void(std::memcpy(out, &binding, size));
            }
            break;
        default:
            break;
        }
    }
    else if (kind == kPatchTexture)
    {
        const uint8_t* at = FindSheetValue(sheet, kind, patch, sizeof(Shading::TextureValue));
        if (at != nullptr)
        {
            Shading::TextureValue value;
            std::memcpy(&value, at, sizeof(value));
            const Shading::TexEnv* env = value.texEnvIndex >= 0 ? sheet->GetTexEnv(value) : nullptr;
            const GfxTextureBinding binding{patch.wordA, patch.wordB, env != nullptr ? env->textureID : 0};
            return void(std::memcpy(out, &binding, size));
        }
    }
    else if (const uint8_t* at = FindSheetValue(sheet, kind, patch, size))
        return void(std::memcpy(out, at, size));
    // Nothing found: zeros, a matrix the identity.
    std::memset(out, 0, size);
    if (kind == kPatchMatrix)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        std::memcpy(out, &identity, size);
    }
}

void ThreadedDisplayList::WritePatchValues(CommandStreamBuffer& stream, const Shading::PropertySheet* sheet) const
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
    {
        const auto& patches = m_PatchSet.patches[kind];
        if (patches.empty())
            continue;
        auto* out = static_cast<uint8_t*>(stream.ReserveWrite(patches.size() * kPatchValueSize[kind], 4));
        if (out == nullptr)
            return;
        for (const DisplayListPatch& patch : patches)
        {
            EvaluatePatch(kind, patch, sheet, out);
            out += kPatchValueSize[kind];
        }
    }
}

void ThreadedDisplayList::ApplyPatchValues(CommandStreamBuffer& stream)
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
    {
        const auto& patches = m_PatchSet.patches[kind];
        if (patches.empty())
            continue;
        const size_t size = kPatchValueSize[kind];
        const auto* values = static_cast<const uint8_t*>(stream.ReserveRead(patches.size() * size, 4));
        if (values == nullptr)
            return;
        for (size_t i = 0; i < patches.size(); ++i)
            std::memcpy(m_PatchSet.bytes.data() + patches[i].destination, values + i * size, size);
    }
}

void ThreadedDisplayList::ApplyPatchesLocal(const Shading::PropertySheet* sheet)
{
    for (int kind = 0; kind < kPatchKindCount; ++kind)
        for (const DisplayListPatch& patch : m_PatchSet.patches[kind])
            EvaluatePatch(kind, patch, sheet, m_PatchSet.bytes.data() + patch.destination);
}

void ThreadedDisplayList::Call(const Shading::PropertySheet* sheet)
{
    auto& client = static_cast<GfxDeviceClient&>(GetGfxDevice());
    if (client.IsRecordingCommands())
    {
        // The replay's own reference, given back by the list's end command.
        Retain();
        CommandStreamBuffer& stream = client.GetCommandStream();
        Put(stream, uint32_t(kGfxCmd_CallDisplayList));
        Put(stream, static_cast<ThreadedDisplayList*>(this));
        WritePatchValues(stream, sheet);
        stream.WriteSubmitData();
    }
    else
    {
        ApplyPatchesLocal(sheet);
        if (client.GetWorker() != nullptr)
            client.GetWorker()->ExecuteDisplayList(this);
    }
    AfterCall();
}

void ThreadedDisplayList::AfterCall() const
{
    auto& client = static_cast<GfxDeviceClient&>(GetGfxDevice());
    if (m_ShadersSet)
        client.SetShadersActive(m_StageActive);
    if (m_StateWordSet)
        client.SetStateValue(m_StateWord);
}
