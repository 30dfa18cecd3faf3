#include "Runtime/GraphicsDevices/OpenGLES/DrawFaultReportGLES.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// Per thread: a fault reports only the draw of the thread that faults.
thread_local const DrawInProgressGLES* t_Draw = nullptr;
struct sigaction s_Previous[2];
constexpr int kSignals[2] = {SIGSEGV, SIGBUS};
constexpr int kMaxReportedRanges = 8;

// Only write(2) below: the handler may run inside the driver's allocator.
void Write(const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0)
    {
        const ssize_t written = ::write(2, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void WriteNumber(int64_t value)
{
    char digits[24];
    int at = int(sizeof(digits));
    digits[--at] = '\0';
    const bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do
    {
        digits[--at] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[--at] = '-';
    Write(digits + at);
}

void WriteField(const char* name, int64_t value)
{
    Write(name);
    WriteNumber(value);
}

template <class Buffer> void WriteBuffer(Buffer* buffer)
{
    if (buffer == nullptr)
    {
        Write("none");
        return;
    }
    WriteField("size ", buffer->m_Size);
    const DataBufferGLES* data = buffer->PeekDataBuffer();
    if (data == nullptr)
    {
        Write(", no storage");
        return;
    }
    WriteField(", GL buffer ", int64_t(data->GetName()));
    WriteField(" of ", data->GetSize());
    Write(data->IsAllocated() ? " bytes" : " bytes, not allocated");
    WriteField(", last drawn ", int64_t(data->GetFramesSinceDraw()));
    Write(" frames ago");
}

void WriteReport(const DrawInProgressGLES& draw)
{
    Write("Fault during a GLES draw (the driver's inputs follow)\n  index buffer: ");
    WriteBuffer(static_cast<IndexBufferGLES*>(draw.indices));
    Write("\n");
    const int ranges = draw.rangeCount < kMaxReportedRanges ? draw.rangeCount : kMaxReportedRanges;
    for (int i = 0; i < ranges; ++i)
    {
        const DrawBuffersRange& range = draw.ranges[i];
        WriteField("  range ", i);
        WriteField(": topology ", range.topology);
        WriteField(", first index byte ", range.firstIndexByte);
        WriteField(", indices ", range.indexCount);
        WriteField(", base vertex ", range.baseVertex);
        WriteField(", first vertex ", range.firstVertex);
        WriteField(", vertices ", range.vertexCount);
        WriteField(", instances ", range.instanceCount);
        Write("\n");
    }
    for (int i = 0; i < draw.streamCount; ++i)
    {
        WriteField("  stream ", i);
        WriteField(": stride ", draw.streams[i].stride);
        Write(", ");
        WriteBuffer(static_cast<VertexBufferGLES*>(draw.streams[i].buffer));
        Write("\n");
    }
    for (int index = 0; index < kGLMaxVertexAttributes; ++index)
    {
        GLApiGLES::AttributeState state;
        if (!draw.api->GetAttributeState(index, state))
            continue;
        WriteField("  attribute ", index);
        WriteField(": GL buffer ", int64_t(state.buffer));
        WriteField(", offset ", state.offset);
        WriteField(", stride ", state.stride);
        WriteField(", format ", state.format);
        Write("\n");
    }
    WriteField("  bound element array buffer ", int64_t(draw.api->GetBoundGLBuffer(kGLBufferElementArray)));
    Write("\n");
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    if (const DrawInProgressGLES* draw = t_Draw)
    {
        t_Draw = nullptr;
        WriteReport(*draw);
    }
    const int slot = signal == SIGBUS ? 1 : 0;
    sigaction(signal, &s_Previous[slot], nullptr);
    // A fault of an access comes again when the handler returns, now to
    // the handler before; a sent signal is sent again.
    if (info == nullptr || info->si_code <= 0)
    {
        if ((s_Previous[slot].sa_flags & SA_SIGINFO) != 0 && s_Previous[slot].sa_sigaction != nullptr)
            s_Previous[slot].sa_sigaction(signal, info, context);
        else
            std::raise(signal);
    }
}
} // namespace

void InstallDrawFaultReportGLES()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(kSignals[i], &action, &s_Previous[i]);
}

DrawFaultScopeGLES::DrawFaultScopeGLES(const DrawInProgressGLES& draw)
{
    t_Draw = &draw;
}

DrawFaultScopeGLES::~DrawFaultScopeGLES()
{
    t_Draw = nullptr;
}
