/*
 * Links serialized graph packages into one blob and renders that blob into deterministic pixels
 * derived from hashes of its inputs. Control runs from a linker context and handle through
 * LinkerPushAssembly and the format, constant and selection calls to LinkerLink. Its bytes go to
 * HandleInit, after which inputs and outputs are pushed and HandleStart delivers textures through
 * a callback. Calls that pass through Enter share one process-wide journal, whose lock is released
 * before the call does its work, so callbacks run unlocked. Handles borrow their context, which
 * must stay alive while they are in use.
 */
#include "Kits/ProceduralKit/ProceduralKit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace ProceduralKit
{
namespace
{
// The one mutex guards both the entries and the planned failures, so a call is recorded and its
// failure taken in a single step even when several threads make calls.
struct JournalState
{
    std::mutex mutex;
    std::vector<std::string> entries;
    // Keyed by operation name without the detail text, with at most one planned failure per
    // operation.
    std::map<std::string, int> failures;
};

// Never destroyed: the engine releases kit contexts from its own static
// destructors at exit, which may run after this file's statics are gone.
JournalState& State()
{
    static JournalState* s_State = new JournalState();
    return *s_State;
}

// Journals the call; gives the code a test asked this call to fail with.
int Enter(const std::string& operation, const std::string& detail = std::string())
{
    JournalState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The entry is added before the failure lookup, so a call that is made to fail still shows up
    // in the journal.
    state.entries.push_back(detail.empty() ? operation : operation + " " + detail);
    auto failure = state.failures.find(operation);
    if (failure == state.failures.end())
        return 0;
    const int code = failure->second;
    // A planned failure is used up by the first matching call; the next call of the same operation
    // runs normally.
    state.failures.erase(failure);
    return code;
}

// --- Byte streams ----------------------------------------------------------

class Writer
{
public:
    // Emits the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
    // Reader::U32 depends on this order.
    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void I32(int32_t value) { U32(uint32_t(value)); }
    void F32(float value)
    {
        uint32_t bits;
        // Copying the bits keeps the exact float, including negative zero and NaN payloads, where
        // a numeric cast would turn 1.5 into 1.
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    // A byte count comes first and no terminator follows, so text may be empty or contain zero
    // bytes.
    void Text(const std::string& text)
    {
        U32(uint32_t(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    }
    void Raw(const char* bytes, size_t n) { m_Bytes.insert(m_Bytes.end(), bytes, bytes + n); }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Bounds-checked cursor over bytes it does not own; the buffer must outlive it. m_Offset never
// passes m_Size, which is why the unsigned subtraction m_Size - m_Offset in the checks cannot
// wrap. A failed read makes the caller give up on the whole blob.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool U32(uint32_t& value)
    {
        if (m_Size - m_Offset < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(m_Data[m_Offset + i]) << (8 * i);
        m_Offset += 4;
        return true;
    }
    bool I32(int32_t& value)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        value = int32_t(bits);
        return true;
    }
    bool F32(float& value)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t length;
        // Comparing the length with the bytes left, rather than adding it to the offset, keeps a
        // huge length from overflowing the sum.
        if (!U32(length) || length > m_Size - m_Offset)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
        m_Offset += length;
        return true;
    }
    bool Magic(const char* magic)
    {
        if (m_Size - m_Offset < 4 || std::memcmp(m_Data + m_Offset, magic, 4) != 0)
            return false;
        m_Offset += 4;
        return true;
    }
    // A count of records of at least `minimum` bytes each that can be there.
    bool Count(uint32_t& count, size_t minimum) { return U32(count) && count <= (m_Size - m_Offset) / minimum; }
    // Both blob readers finish with this test, so trailing bytes make a blob invalid.
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// ReadPackage and ReadLinked refuse types this rejects, so a handle never holds an input with a
// type outside 0 to 10.
bool KnownInputType(int32_t type)
{
    return (type >= 0 && type <= 7) || (type >= 8 && type <= 10);
}

// Decides in HandleInit whether float defaults are converted to integers or kept as float bits.
// The range test relies on the constants from kInputInteger2 to kInputInteger4 being consecutive.
bool IsIntegerType(int32_t type)
{
    return type == kInputInteger1 || (type >= kInputInteger2 && type <= kInputInteger4);
}

// Chained calls depend on order: mixing 1 then 2 gives a different hash from 2 then 1. Start a
// chain from 2166136261, the FNV offset basis.
uint32_t Mix(uint32_t hash, uint32_t value)
{
    // FNV-1a over the value's bytes.
    for (int i = 0; i < 4; ++i)
    {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 16777619u;
    }
    return hash;
}

// Each step is reversible, so different inputs give different 32-bit results. That spreads the
// consecutive numbers ComputeOutputPixels feeds in, although it keeps just the low byte of each
// result.
uint32_t Scramble(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// --- Linked data ------------------------------------------------------------

struct LinkedInput
{
    GraphInput input;
    bool constant = false;
    // Raw 32-bit patterns that HandleInit copies without conversion, meaningful when constant is
    // set.
    int32_t constantValues[4] = {0, 0, 0, 0};
};

struct LinkedOutput
{
    uint32_t uid = 0;
    int32_t kind = 0;
    int32_t format = kFormatRGBA8;
    int32_t mipmaps = 0;
};

struct LinkedGraph
{
    std::vector<LinkedInput> inputs;
    std::vector<LinkedOutput> outputs;
};

// The field order here and in ReadLinked must change together, as must the minimum record sizes
// that ReadLinked passes to Count.
std::vector<uint8_t> WriteLinked(const LinkedGraph& graph)
{
    Writer writer;
    writer.Raw("OPLK", 4);
    writer.U32(uint32_t(graph.inputs.size()));
    for (const LinkedInput& in : graph.inputs)
    {
        writer.U32(in.input.uid);
        writer.I32(in.input.type);
        writer.Text(in.input.identifier);
        for (float value : in.input.defaults)
            writer.F32(value);
        writer.U32(in.constant ? 1 : 0);
        for (int32_t value : in.constantValues)
            writer.I32(value);
    }
    writer.U32(uint32_t(graph.outputs.size()));
    for (const LinkedOutput& out : graph.outputs)
    {
        writer.U32(out.uid);
        writer.I32(out.kind);
        writer.I32(out.format);
        writer.I32(out.mipmaps);
    }
    // Bytes() returns a reference, so without the move the whole buffer would be copied into the
    // result.
    return std::move(writer.Bytes());
}

bool ReadLinked(const uint8_t* data, size_t size, LinkedGraph& graph)
{
    if (data == nullptr)
        return false;
    Reader reader(data, size);
    uint32_t count;
    // 48 is the smallest input record: uid, type and text length take 12 bytes, four defaults 16,
    // the constant flag 4 and its four values 16. With 100 bytes left a count above 2 is refused,
    // so a corrupt count cannot trigger a huge resize.
    if (!reader.Magic("OPLK") || !reader.Count(count, 48))
        return false;
    graph.inputs.resize(count);
    for (LinkedInput& in : graph.inputs)
    {
        uint32_t constant;
        if (!reader.U32(in.input.uid) || !reader.I32(in.input.type) || !reader.Text(in.input.identifier))
            return false;
        for (float& value : in.input.defaults)
            if (!reader.F32(value))
                return false;
        if (!reader.U32(constant))
            return false;
        in.constant = constant != 0;
        for (int32_t& value : in.constantValues)
            if (!reader.I32(value))
                return false;
        if (!KnownInputType(in.input.type))
            return false;
    }
    // An output record is four 32-bit fields, hence 16 bytes.
    if (!reader.Count(count, 16))
        return false;
    graph.outputs.resize(count);
    for (LinkedOutput& out : graph.outputs)
        if (!reader.U32(out.uid) || !reader.I32(out.kind) || !reader.I32(out.format) || !reader.I32(out.mipmaps))
            return false;
    return reader.AtEnd();
}
} // namespace

// --- Formats --------------------------------------------------------------

size_t LevelSize(int format, int width, int height)
{
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    switch (format)
    {
    case kFormatBlock8:
    case kFormatBlock8B:
        return blocks * 8;
    case kFormatBlock16:
        return blocks * 16;
    // Half a byte per pixel, with each side counted as at least 8, so a 1x1 level still takes 8 *
    // 8 / 2 = 32 bytes.
    case kFormatHalfByte:
        return size_t(std::max(width, 8)) * size_t(std::max(height, 8)) / 2;
    default:
        return size_t(width) * size_t(height) * 4;
    }
}

// --- Packages ---------------------------------------------------------------

std::vector<uint8_t> WritePackage(const Package& package)
{
    Writer writer;
    writer.Raw("OPKG", 4);
    // The format version; ReadPackage accepts no value other than 1, so a layout change needs both
    // sides updated.
    writer.U32(1);
    writer.U32(uint32_t(package.graphs.size()));
    for (const Graph& graph : package.graphs)
    {
        writer.Text(graph.name);
        writer.U32(uint32_t(graph.inputs.size()));
        for (const GraphInput& input : graph.inputs)
        {
            writer.U32(input.uid);
            writer.I32(input.type);
            writer.Text(input.identifier);
            for (float value : input.defaults)
                writer.F32(value);
        }
        writer.U32(uint32_t(graph.outputs.size()));
        for (const GraphOutput& output : graph.outputs)
        {
            writer.U32(output.uid);
            writer.I32(output.kind);
        }
    }
    return std::move(writer.Bytes());
}

// The package is meaningful only when this returns true, since a read that stops midway may
// already have filled some graphs.
bool ReadPackage(const uint8_t* data, size_t size, Package& package)
{
    package.graphs.clear();
    if (data == nullptr)
        return false;
    Reader reader(data, size);
    uint32_t version, graphs;
    // The smallest graph is 12 bytes: an empty name's length, an input count and an output count.
    if (!reader.Magic("OPKG") || !reader.U32(version) || version != 1 || !reader.Count(graphs, 12))
        return false;
    package.graphs.resize(graphs);
    for (Graph& graph : package.graphs)
    {
        uint32_t count;
        // The smallest input is 28 bytes: uid, type, text length and four float defaults.
        if (!reader.Text(graph.name) || !reader.Count(count, 28))
            return false;
        graph.inputs.resize(count);
        for (GraphInput& input : graph.inputs)
        {
            if (!reader.U32(input.uid) || !reader.I32(input.type) || !reader.Text(input.identifier))
                return false;
            for (float& value : input.defaults)
                if (!reader.F32(value))
                    return false;
            if (!KnownInputType(input.type))
                return false;
        }
        if (!reader.Count(count, 8))
            return false;
        graph.outputs.resize(count);
        for (GraphOutput& output : graph.outputs)
            if (!reader.U32(output.uid) || !reader.I32(output.kind))
                return false;
    }
    if (!reader.AtEnd())
        package.graphs.clear();
    return reader.AtEnd();
}

// --- Journal ------------------------------------------------------------------

std::vector<std::string> Journal()
{
    JournalState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.entries;
}

void ClearJournal()
{
    JournalState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.entries.clear();
}

// Matches the start of the entry, detail included: "HandlePush" counts pushed inputs, outputs and
// resources alike, and "LinkerSetConstant 1" also counts uid 12. An empty prefix counts every
// entry.
size_t JournalCount(const std::string& prefix)
{
    JournalState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return size_t(std::count_if(state.entries.begin(), state.entries.end(),
                                [&](const std::string& entry)
                                { return entry.compare(0, prefix.size(), prefix) == 0; }));
}

// The name must equal the one passed to Enter, without detail. A second call before the failure is
// used replaces the code, and a code of 0 lets the operation proceed.
void FailNext(const std::string& operation, int code)
{
    JournalState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failures[operation] = code;
}

void ResetFailures()
{
    JournalState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failures.clear();
}

// --- Linker -------------------------------------------------------------------

struct LinkerContext
{
    UIDChangedCallback callback = nullptr;
    void* user = nullptr;
};

// Collects everything LinkerLink needs. Formats, constants and selections are keyed by the uids in
// force after renumbering, not by those in the pushed package.
struct LinkerHandle
{
    LinkerContext* context = nullptr;
    std::vector<Graph> instances;
    // Holds input and output uids together, so an input can never share a number with an output in
    // the same handle.
    std::set<uint32_t> used;
    std::map<uint32_t, LinkedOutput> formats;
    std::map<uint32_t, std::vector<int32_t>> constants;
    std::vector<uint32_t> selected;
    // Backing storage for the pointer LinkerLink hands out, valid until the next successful link
    // or the handle's release.
    std::vector<uint8_t> linked;
};

int LinkerContextCreate(uint32_t version, int target, LinkerContext** context)
{
    if (int code = Enter("LinkerContextCreate"))
        return code;
    // On failure *context is left untouched; on success the caller owns the new context and gives
    // it back through LinkerContextRelease.
    if (context == nullptr || version != kLinkerVersion)
        return 1;
    (void)target;
    *context = new LinkerContext();
    return 0;
}

int LinkerContextSetCallback(LinkerContext* context, int slot, UIDChangedCallback callback, void* user)
{
    if (int code = Enter("LinkerContextSetCallback"))
        return code;
    if (context == nullptr || slot != kCallbackUIDChanged)
        return 1;
    // Takes effect for later pushes, including those on existing handles, because handles read the
    // callback through the context. A null callback turns the notices off.
    context->callback = callback;
    context->user = user;
    return 0;
}

void LinkerContextRelease(LinkerContext* context)
{
    // The returned code is ignored, so a failure planned for a release is used up without stopping
    // the delete.
    Enter("LinkerContextRelease");
    delete context;
}

int LinkerHandleCreate(LinkerContext* context, LinkerHandle** handle)
{
    if (int code = Enter("LinkerHandleCreate"))
        return code;
    if (context == nullptr || handle == nullptr)
        return 1;
    *handle = new LinkerHandle();
    (*handle)->context = context;
    return 0;
}

void LinkerHandleRelease(LinkerHandle* handle)
{
    Enter("LinkerHandleRelease");
    delete handle;
}

// Decodes into a local package first, so bad data leaves the handle unchanged. Pushing the same
// package twice is allowed: the second instance gets fresh uids, reported through the callback.
int LinkerPushAssembly(LinkerHandle* handle, const uint8_t* data, size_t size)
{
    if (int code = Enter("LinkerPushAssembly"))
        return code;
    Package package;
    if (handle == nullptr || !ReadPackage(data, size, package))
        return 2;
    auto renumber = [&](uint32_t& uid, int kind)
    {
        // The first user of a uid keeps it and no callback is made.
        if (handle->used.insert(uid).second)
            return;
        const uint32_t old = uid;
        // The set is sorted, so its last element is the largest uid: with 1, 2 and 7 taken, a
        // second 2 becomes 8.
        uid = *handle->used.rbegin() + 1;
        handle->used.insert(uid);
        if (handle->context->callback != nullptr)
            handle->context->callback(handle->context->user, kind, old, uid);
    };
    // Outputs are numbered before inputs within each graph, so changing the order would change
    // which uid each duplicate receives.
    for (Graph& graph : package.graphs)
    {
        for (GraphOutput& output : graph.outputs)
            renumber(output.uid, 0);
        for (GraphInput& input : graph.inputs)
            renumber(input.uid, 1);
        handle->instances.push_back(std::move(graph));
    }
    return 0;
}

int LinkerSetOutputFormat(LinkerHandle* handle, uint32_t outputUID, const ChannelSource layout[4], bool levelsGiven,
                          int format, int mipmaps, int value, uint32_t* newUID)
{
    if (int code = Enter("LinkerSetOutputFormat", std::to_string(outputUID) + " format " + std::to_string(format)))
        return code;
    (void)layout;
    (void)levelsGiven;
    (void)value;
    if (handle == nullptr || newUID == nullptr)
        return 1;
    for (const Graph& graph : handle->instances)
        for (const GraphOutput& output : graph.outputs)
            if (output.uid == outputUID)
            {
                // Replaces any earlier choice for this output. The uid stays the same here, so
                // *newUID just echoes outputUID.
                handle->formats[outputUID] = LinkedOutput{outputUID, output.kind, format, mipmaps};
                *newUID = outputUID;
                return 0;
            }
    return 3;
}

int LinkerSetConstant(LinkerHandle* handle, uint32_t inputUID, const int32_t values[4])
{
    if (int code = Enter("LinkerSetConstant", std::to_string(inputUID)))
        return code;
    if (handle == nullptr)
        return 1;
    // The uid is not checked against the pushed graphs; one that matches no input has no effect at
    // link time. For a float input the values must be float bits, for example 0x3F800000 for 1.0.
    handle->constants[inputUID] = std::vector<int32_t>(values, values + 4);
    return 0;
}

int LinkerSelectOutputs(LinkerHandle* handle, int mode, uint32_t outputUID)
{
    if (int code = Enter("LinkerSelectOutputs", std::to_string(mode) + " " + std::to_string(outputUID)))
        return code;
    if (handle == nullptr)
        return 1;
    // Mode 2 empties the selection and ignores outputUID, while mode 1 adds one output.
    if (mode == 2)
    {
        handle->selected.clear();
        return 0;
    }
    if (mode != 1)
        return 1;
    for (const Graph& graph : handle->instances)
        for (const GraphOutput& output : graph.outputs)
            if (output.uid == outputUID)
            {
                // Selecting an output twice keeps one entry, though LinkerLink tests membership
                // only, so the selection order does not affect the blob.
                if (std::find(handle->selected.begin(), handle->selected.end(), outputUID) == handle->selected.end())
                    handle->selected.push_back(outputUID);
                return 0;
            }
    return 4;
}

// Writes the selected outputs, and all inputs of every graph that owns at least one of them. With
// two instances and one output selected from the second, the first contributes nothing. At least
// one output must be selected, otherwise the result is 5.
int LinkerLink(LinkerHandle* handle, const uint8_t** data, size_t* size)
{
    if (int code = Enter("LinkerLink"))
        return code;
    if (handle == nullptr || data == nullptr || size == nullptr || handle->selected.empty())
        return 5;
    LinkedGraph linked;
    for (const Graph& graph : handle->instances)
    {
        bool any = false;
        for (const GraphOutput& output : graph.outputs)
        {
            if (std::find(handle->selected.begin(), handle->selected.end(), output.uid) == handle->selected.end())
                continue;
            any = true;
            auto format = handle->formats.find(output.uid);
            // An output that never had a format set is linked with format 0 and no mipmaps.
            linked.outputs.push_back(format != handle->formats.end() ? format->second
                                                                     : LinkedOutput{output.uid, output.kind, 0, 0});
        }
        if (!any)
            continue;
        for (const GraphInput& input : graph.inputs)
        {
            LinkedInput in;
            in.input = input;
            auto constant = handle->constants.find(input.uid);
            if (constant != handle->constants.end())
            {
                // Constant inputs stay in the blob so their values still feed the render hash;
                // HandleInit is what hides them from callers.
                in.constant = true;
                std::copy(constant->second.begin(), constant->second.end(), in.constantValues);
            }
            linked.inputs.push_back(in);
        }
    }
    handle->linked = WriteLinked(linked);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return 0;
}

// --- Rendering ----------------------------------------------------------------

struct RenderContext
{
    RenderCallbacks callbacks;
};

struct RenderHandle
{
    RenderContext* context = nullptr;
    LinkedGraph graph;
    std::vector<uint32_t> exposed;               // indices into graph.inputs of the inputs that are not constants
    std::vector<std::array<uint32_t, 4>> values; // per graph input, the bits of the four values
    std::vector<void*> images;                   // per graph input, the image pushed for it
    std::vector<uint32_t> pending;
    uint32_t budget = 0;
    std::vector<uint8_t> cores;
    uint32_t computed = 0;
};

int RenderContextCreate(const RenderCallbacks& callbacks, RenderContext** context)
{
    if (int code = Enter("RenderContextCreate"))
        return code;
    if (context == nullptr)
        return 1;
    *context = new RenderContext{callbacks};
    return 0;
}

void RenderContextRelease(RenderContext* context)
{
    Enter("RenderContextRelease");
    delete context;
}

// Decodes the blob into the handle's own graph, so the linked bytes are not needed afterwards.
// Ownership passes to the caller at the end; until then the unique_ptr frees the handle if
// decoding fails.
int HandleInit(RenderContext* context, const uint8_t* linked, size_t size, RenderHandle** handle)
{
    if (int code = Enter("HandleInit"))
        return code;
    if (context == nullptr || handle == nullptr)
        return 1;
    auto made = std::make_unique<RenderHandle>();
    if (!ReadLinked(linked, size, made->graph))
        return 6;
    made->context = context;
    made->values.resize(made->graph.inputs.size());
    made->images.resize(made->graph.inputs.size(), nullptr);
    for (size_t i = 0; i < made->graph.inputs.size(); ++i)
    {
        const LinkedInput& in = made->graph.inputs[i];
        for (int c = 0; c < 4; ++c)
        {
            if (in.constant)
                made->values[i][c] = uint32_t(in.constantValues[c]);
            else if (IsIntegerType(in.input.type))
                made->values[i][c] = uint32_t(int32_t(in.input.defaults[c]));
            else
                std::memcpy(&made->values[i][c], &in.input.defaults[c], 4);
        }
        if (!in.constant)
            made->exposed.push_back(uint32_t(i));
    }
    *handle = made.release();
    return 0;
}

void HandleRelease(RenderHandle* handle)
{
    Enter("HandleRelease");
    delete handle;
}

// Not journaled and not able to be failed through FailNext. Looping over index until 7 comes back
// visits each exposed input.
int HandleGetInputDesc(RenderHandle* handle, uint32_t index, InputDesc& desc)
{
    if (handle == nullptr || index >= handle->exposed.size())
        return 7;
    const GraphInput& input = handle->graph.inputs[handle->exposed[index]].input;
    desc.uid = input.uid;
    desc.type = input.type;
    desc.identifier = input.identifier;
    return 0;
}

int HandlePushResources(RenderHandle* handle, const uint8_t record[kResourcesSize])
{
    if (int code = Enter("HandlePushResources"))
        return code;
    if (handle == nullptr || record == nullptr)
        return 1;
    // The budget is read in the host's byte order, and bytes 4 to 35 are the 32 core entries. Both
    // can be read back at once, without a HandleStart.
    std::memcpy(&handle->budget, record + 68, 4);
    handle->cores.assign(record + 4, record + 36);
    return 0;
}

int HandlePushInput(RenderHandle* handle, uint32_t index, int type, const void* value, uint32_t options)
{
    if (int code = Enter("HandlePushInput", std::to_string(index) + ((options & kOptionHintOnly) ? " hint" : "")))
        return code;
    if (handle == nullptr || index >= handle->exposed.size())
        return 8;
    const uint32_t slot = handle->exposed[index];
    if (handle->graph.inputs[slot].input.type != type)
        return 9;
    // A hint is checked for index and type but changes nothing, and its value may be null.
    if (options & kOptionHintOnly)
        return 0;
    if (value == nullptr)
        return 1;
    if (type == kInputImage)
        handle->images[slot] = const_cast<void*>(value);
    else
        std::memcpy(handle->values[slot].data(), value, 16);
    return 0;
}

int HandlePushOutputs(RenderHandle* handle, const uint32_t* uids, size_t count, uint32_t options)
{
    if (int code = Enter("HandlePushOutputs", std::to_string(count) + " option " + std::to_string(options)))
        return code;
    if (handle == nullptr || (count > 0 && uids == nullptr) || !(options & kOptionOutputUIDs))
        return 1;
    // Hints return before the uids are looked up, so unknown ones are not reported.
    if (options & kOptionHintOnly)
        return 0;
    for (size_t i = 0; i < count; ++i)
    {
        const bool known = std::any_of(handle->graph.outputs.begin(), handle->graph.outputs.end(),
                                       [&](const LinkedOutput& out) { return out.uid == uids[i]; });
        // Uids before the unknown one stay pending: pushing 5 and then an unknown uid returns 10
        // with 5 still queued.
        if (!known)
            return 10;
        if (std::find(handle->pending.begin(), handle->pending.end(), uids[i]) == handle->pending.end())
            handle->pending.push_back(uids[i]);
    }
    return 0;
}

std::vector<uint8_t> ComputeOutputPixels(uint32_t outputUID, int kind, int format, bool mipmaps, int widthLog2,
                                         int heightLog2, uint32_t valueHash, uint8_t& mipCount)
{
    std::vector<uint8_t> pixels;
    int width = 1 << widthLog2, height = 1 << heightLog2;
    // A full chain runs down to 1x1: 256x64 has 1 + 8 = 9 levels, and the shorter side stays at 1
    // once it gets there.
    const int levels = mipmaps ? 1 + std::max(widthLog2, heightLog2) : 1;
    // A full chain is reported as 0 and a single level as 1, not as the number of levels.
    mipCount = mipmaps ? 0 : 1;
    // The same uid, kind and input hash always give the same seed, so repeated renders match byte
    // for byte.
    const uint32_t seed = Mix(Mix(Mix(2166136261u, outputUID), uint32_t(kind)), valueHash);
    for (int level = 0; level < levels; ++level)
    {
        const size_t size = LevelSize(format, width, height);
        const size_t start = pixels.size();
        pixels.resize(start + size);
        uint32_t levelSeed = Mix(seed, uint32_t(level));
        if (format == kFormatRGBA8)
        {
            // A gradient over the output, tinted by the seed: neighbouring
            // pixels differ, and every value moves the whole image.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    uint8_t* p = &pixels[start + (size_t(y) * width + x) * 4];
                    // The max avoids dividing by zero at width 1. Division binds tighter than the
                    // exclusive or, so a width of 4 gives 0, 85, 170 and 255 before tinting.
                    p[0] = uint8_t((x * 255) / std::max(1, width - 1) ^ (levelSeed & 0xFF));
                    p[1] = uint8_t((y * 255) / std::max(1, height - 1) ^ ((levelSeed >> 8) & 0xFF));
                    p[2] = uint8_t(((x + y) & 0xFF) ^ ((levelSeed >> 16) & 0xFF));
                    // Alpha carries the low four bits of kind: kind 3 gives 0xFC.
                    p[3] = uint8_t(0xFF ^ (kind & 0x0F));
                }
        }
        else
        {
            for (size_t i = 0; i < size; ++i)
                pixels[start + i] = uint8_t(Scramble(levelSeed + uint32_t(i)));
        }
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return pixels;
}

// Hashes all inputs, constants included, into one value shared by every output, then computes the
// pending outputs in push order. A failure planned through FailNext returns before the queue is
// taken, so a retry computes the same outputs.
int HandleStart(RenderHandle* handle)
{
    if (int code = Enter("HandleStart"))
        return code;
    if (handle == nullptr)
        return 1;
    // A start with nothing to compute only applies the resources.
    if (handle->pending.empty())
        return 0;
    const RenderCallbacks& callbacks = handle->context->callbacks;
    // Sizes are powers of two, 256x256 unless an input named "$outputsize" says otherwise.
    int widthLog2 = 8, heightLog2 = 8;
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < handle->graph.inputs.size(); ++i)
    {
        const GraphInput& input = handle->graph.inputs[i].input;
        if (input.type == kInputImage)
        {
            ImageInput image;
            if (handle->images[i] != nullptr && callbacks.imageInput != nullptr &&
                callbacks.imageInput(callbacks.user, handle, handle->images[i], image) == 0 && image.pixels != nullptr)
            {
                // Dimensions and pixels are hashed, not the pointer, so equal images at different
                // addresses render the same. An image that cannot be fetched adds nothing to the
                // hash.
                hash = Mix(Mix(hash, uint32_t(image.width)), uint32_t(image.height));
                const size_t bytes = size_t(std::max(0, image.width)) * size_t(std::max(0, image.height)) * 4;
                for (size_t b = 0; b < bytes; ++b)
                    hash = (hash ^ image.pixels[b]) * 16777619u;
            }
            continue;
        }
        for (uint32_t value : handle->values[i])
            hash = Mix(hash, value);
        if (input.identifier == "$outputsize")
        {
            // Clamping keeps the shifts in range, but the hash above has already taken the
            // unclamped value.
            widthLog2 = std::clamp(int32_t(handle->values[i][0]), 0, kMaxOutputSizeLog2);
            heightLog2 = std::clamp(int32_t(handle->values[i][1]), 0, kMaxOutputSizeLog2);
        }
    }
    std::vector<uint32_t> pending;
    // The queue is emptied before any callback runs, so outputs pushed from inside a callback wait
    // for the next start instead of disturbing this loop.
    pending.swap(handle->pending);
    for (uint32_t uid : pending)
    {
        for (const LinkedOutput& out : handle->graph.outputs)
        {
            if (out.uid != uid)
                continue;
            OutputTexture texture;
            const std::vector<uint8_t> pixels = ComputeOutputPixels(out.uid, out.kind, out.format, out.mipmaps != 0,
                                                                    widthLog2, heightLog2, hash, texture.mipCount);
            // Points into a vector local to this iteration, so outputCompleted must copy any
            // pixels it wants to keep.
            texture.pixels = pixels.data();
            texture.size = pixels.size();
            texture.width = uint16_t(1 << widthLog2);
            texture.height = uint16_t(1 << heightLog2);
            texture.format[0] = uint8_t(out.format);
            texture.format[1] = 0;
            // Counts even when no callback is set, and before the callback, which therefore sees
            // its own output included.
            ++handle->computed;
            if (callbacks.outputCompleted != nullptr)
                callbacks.outputCompleted(callbacks.user, handle, uid, texture);
        }
    }
    return 0;
}

// Input values, images and the computed count survive the batch; flags is only journaled.
int HandleEndBatch(RenderHandle* handle, uint32_t flags)
{
    if (int code = Enter("HandleEndBatch", std::to_string(flags)))
        return code;
    if (handle == nullptr)
        return 1;
    // Outputs pushed and not computed do not carry over into the next batch.
    handle->pending.clear();
    return 0;
}

uint32_t HandleMemoryBudget(const RenderHandle* handle)
{
    return handle != nullptr ? handle->budget : 0;
}

// Returns a copy, empty for a null handle or before the first successful HandlePushResources.
std::vector<uint8_t> HandleCoreEntries(const RenderHandle* handle)
{
    return handle != nullptr ? handle->cores : std::vector<uint8_t>();
}

// A running total over the handle's life, so measuring one batch means comparing the count before
// and after it.
uint32_t HandleComputedCount(const RenderHandle* handle)
{
    return handle != nullptr ? handle->computed : 0;
}
} // namespace ProceduralKit
