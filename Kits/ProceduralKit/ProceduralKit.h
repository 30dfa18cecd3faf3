// The procedural-texture kit: packages of texture graphs with typed inputs
// and outputs, a linker that turns chosen graphs into binary data, and
// rendering handles made from that data that compute each output's pixels
// as a fixed function of the input values. Only the operations the engine
// calls exist. Every call is journalled; tests read the journal and can make
// the next call of an operation fail with a code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ProceduralKit
{
// Input types, as the kit numbers them.
enum InputType : int32_t
{
    kInputFloat1 = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInteger1 = 4,
    kInputImage = 5,
    kInputInteger2 = 8,
    kInputInteger3 = 9,
    kInputInteger4 = 10,
};

// Output pixel formats, as the kit numbers them.
enum OutputFormat : int32_t
{
    kFormatRGBA8 = 0,
    kFormatBlock8 = 1, // 8 bytes per 4 x 4 block
    kFormatBlock16 = 17, // 16 bytes per 4 x 4 block
    kFormatHalfByte = 7, // 4 bits per pixel, at least 8 x 8
    kFormatBlock8B = 11, // 8 bytes per 4 x 4 block
};

// Bytes of one level of an output of the format and size.
size_t LevelSize(int format, int width, int height);

constexpr int kMaxOutputSizeLog2 = 12;

// --- Packages --------------------------------------------------------------

struct GraphInput
{
    uint32_t uid = 0;
    int32_t type = kInputFloat1;
    std::string identifier;
    float defaults[4] = {0, 0, 0, 0};
};

struct GraphOutput
{
    uint32_t uid = 0;
    int32_t kind = 0; // which texture of the graph (diffuse, normal, ...)
};

struct Graph
{
    std::string name;
    std::vector<GraphInput> inputs;
    std::vector<GraphOutput> outputs;
};

struct Package
{
    std::vector<Graph> graphs;
};

// The assembly bytes of a package ("OPKG"), and their reader: false for data
// that is not a whole, well-formed package.
std::vector<uint8_t> WritePackage(const Package& package);
bool ReadPackage(const uint8_t* data, size_t size, Package& package);

// --- Journal and failure control ------------------------------------------

std::vector<std::string> Journal();
void ClearJournal();
size_t JournalCount(const std::string& prefix);
// The next call of the operation (its journal name, e.g. "Link") returns
// the code instead of working.
void FailNext(const std::string& operation, int code);
void ResetFailures();

// --- Linker ----------------------------------------------------------------

struct LinkerContext;
struct LinkerHandle;

constexpr uint32_t kLinkerVersion = 0x10001;
constexpr int kCallbackUIDChanged = 4;
// kind 0 outputs, 1 inputs
using UIDChangedCallback = void (*)(void* user, int kind, uint32_t oldUID, uint32_t newUID);

struct ChannelSource
{
    uint32_t outputUID = 0;
    int32_t channel = 0;
    float levelAt0 = 0;
    float levelAt1 = 1;
};

int LinkerContextCreate(uint32_t version, int target, LinkerContext** context);
int LinkerContextSetCallback(LinkerContext* context, int slot, UIDChangedCallback callback, void* user);
void LinkerContextRelease(LinkerContext* context);
int LinkerHandleCreate(LinkerContext* context, LinkerHandle** handle);
void LinkerHandleRelease(LinkerHandle* handle);
// Adds every graph of the assembly; UIDs that collide with those already
// pushed are renumbered and reported through the UID callback.
int LinkerPushAssembly(LinkerHandle* handle, const uint8_t* data, size_t size);
// Declares an output's format and channel layout; gives the UID of the
// output as it will be linked.
int LinkerSetOutputFormat(LinkerHandle* handle, uint32_t outputUID, const ChannelSource layout[4], bool levelsGiven,
                          int format, int mipmaps, int value, uint32_t* newUID);
int LinkerSetConstant(LinkerHandle* handle, uint32_t inputUID, const int32_t values[4]);
// Mode 2 clears the selection; mode 1 selects the output with the UID.
int LinkerSelectOutputs(LinkerHandle* handle, int mode, uint32_t outputUID);
// Links the selected outputs and the inputs they read into one block ("OPLK"),
// owned by the handle until it is released or links again.
int LinkerLink(LinkerHandle* handle, const uint8_t** data, size_t* size);

// --- Rendering -------------------------------------------------------------

struct RenderContext;
struct RenderHandle;

struct InputDesc
{
    uint32_t uid = 0;
    int32_t type = 0;
    std::string identifier;
};

struct OutputTexture
{
    const uint8_t* pixels = nullptr;
    size_t size = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format[2] = {0, 0};
    uint8_t mipCount = 1;
};

// An image input's pixels, RGBA, 4 bytes per pixel, rows bottom first.
struct ImageInput
{
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

struct RenderCallbacks
{
    void* user = nullptr;
    void* (*allocate)(void* user, size_t size, size_t alignment) = nullptr;
    void (*release)(void* user, void* block) = nullptr;
    // Each computed output, during HandleStart; the pixels live until it returns.
    void (*outputCompleted)(void* user, RenderHandle* handle, uint32_t outputUID, const OutputTexture& output) = nullptr;
    // An image input's pixels, during HandleStart: `image` is what was pushed
    // for the input; the callback fills `result` (0 success).
    int (*imageInput)(void* user, RenderHandle* handle, void* image, ImageInput& result) = nullptr;
};

constexpr uint32_t kOptionHintOnly = 0x800;
constexpr uint32_t kOptionOutputUIDs = 2;
constexpr size_t kResourcesSize = 88;

int RenderContextCreate(const RenderCallbacks& callbacks, RenderContext** context);
void RenderContextRelease(RenderContext* context);
int HandleInit(RenderContext* context, const uint8_t* linked, size_t size, RenderHandle** handle);
void HandleRelease(RenderHandle* handle);
// Non-zero past the last input.
int HandleGetInputDesc(RenderHandle* handle, uint32_t index, InputDesc& desc);
int HandlePushResources(RenderHandle* handle, const uint8_t record[kResourcesSize]);
// Values: four floats for float types, four int32 for integer types, an
// opaque image for image inputs. kOptionHintOnly pushes no value.
int HandlePushInput(RenderHandle* handle, uint32_t index, int type, const void* value, uint32_t options);
int HandlePushOutputs(RenderHandle* handle, const uint32_t* uids, size_t count, uint32_t options);
// Computes the pushed outputs synchronously and hands each to outputCompleted.
int HandleStart(RenderHandle* handle);
int HandleEndBatch(RenderHandle* handle, uint32_t flags);

// Reading for tests: the budget of the last resources record, the core
// entries it held, and how many outputs the handle ever computed.
uint32_t HandleMemoryBudget(const RenderHandle* handle);
std::vector<uint8_t> HandleCoreEntries(const RenderHandle* handle);
uint32_t HandleComputedCount(const RenderHandle* handle);

// The pixels HandleStart gives for an output, for tests and benchmarks:
// a fixed function of the output's UID and kind, its format and mip maps,
// and the values (the image inputs' hashes folded in).
std::vector<uint8_t> ComputeOutputPixels(uint32_t outputUID, int kind, int format, bool mipmaps, int widthLog2,
                                         int heightLog2, uint32_t valueHash, uint8_t& mipCount);
} // namespace ProceduralKit
