/*
 * Turns a SIGSEGV or SIGBUS raised during a draw into a text dump of that draw's inputs on
 * standard error. A DrawFaultScopeGLES leaves a pointer to the draw in a thread-local, OnFault
 * picks it up, WriteReport formats it into a stack buffer, and the signal then goes on to the
 * handler saved at installation. Outside a scope the pointer is null and the handler just passes
 * the signal on.
 */
#include "Runtime/GraphicsDevices/OpenGLES/DrawFaultReportGLES.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// Per thread: a fault reports only the draw of the thread that faults.
thread_local const DrawInProgressGLES* t_Draw = nullptr;
// Saved handlers in the order of kSignals: slot 0 for SIGSEGV, slot 1 for SIGBUS. OnFault picks
// its slot by the same order.
struct sigaction s_Previous[2];
constexpr int kSignals[2] = {SIGSEGV, SIGBUS};
constexpr int kMaxReportedRanges = 8;

// The report is made in one buffer and written with one write(2): nothing
// else is safe in the handler, which may run inside the driver's allocator,
// and up to PIPE_BUF bytes reach a pipe unmixed with other threads' output.
class ReportText
{
public:
    void Append(const char* text)
    {
        // Text beyond the buffer's end is dropped, so a long report is cut short and never
        // overruns.
        while (*text != '\0' && m_Length < sizeof(m_Bytes))
            m_Bytes[m_Length++] = *text++;
    }
    void Append(const char* name, int64_t value)
    {
        Append(name);
        char digits[24];
        int at = int(sizeof(digits));
        digits[--at] = '\0';
        // Negating as unsigned keeps the lowest int64_t defined: it becomes 2^63, which has 19
        // digits and fits with sign and terminator in 24 bytes. The do loop runs at least once, so
        // 0 prints as "0".
        uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        do
        {
            digits[--at] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            digits[--at] = '-';
        Append(digits + at);
    }
    void Write() const { (void)!::write(2, m_Bytes, m_Length); }

private:
    char m_Bytes[PIPE_BUF];
    size_t m_Length = 0;
};

template <class Buffer> void AppendBuffer(ReportText& text, Buffer* buffer)
{
    if (buffer == nullptr)
    {
        text.Append("none");
        return;
    }
    text.Append("size ", buffer->m_Size);
    const DataBufferGLES* data = buffer->PeekDataBuffer();
    if (data == nullptr)
    {
        text.Append(", no storage");
        return;
    }
    text.Append(", GL buffer ", int64_t(data->GetName()));
    text.Append(" of ", data->GetSize());
    text.Append(data->IsAllocated() ? " bytes" : " bytes, not allocated");
    text.Append(", last drawn ", int64_t(data->GetFramesSinceDraw()));
    text.Append(" frames ago");
}

void WriteReport(const DrawInProgressGLES& draw)
{
    ReportText text;
    text.Append("Fault during a GLES draw (the driver's inputs follow)\n  index buffer: ");
    AppendBuffer(text, static_cast<IndexBufferGLES*>(draw.indices));
    text.Append("\n");
    const int ranges = draw.rangeCount < kMaxReportedRanges ? draw.rangeCount : kMaxReportedRanges;
    for (int i = 0; i < ranges; ++i)
    {
        const DrawBuffersRange& range = draw.ranges[i];
        text.Append("  range ", i);
        text.Append(": topology ", range.topology);
        text.Append(", first index byte ", range.firstIndexByte);
        text.Append(", indices ", range.indexCount);
        text.Append(", base vertex ", range.baseVertex);
        text.Append(", first vertex ", range.firstVertex);
        text.Append(", vertices ", range.vertexCount);
        text.Append(", instances ", range.instanceCount);
        text.Append("\n");
    }
    for (int i = 0; i < draw.streamCount; ++i)
    {
        text.Append("  stream ", i);
        text.Append(": stride ", draw.streams[i].stride);
        text.Append(", ");
        AppendBuffer(text, static_cast<VertexBufferGLES*>(draw.streams[i].buffer));
        text.Append("\n");
    }
    for (int index = 0; index < kGLMaxVertexAttributes; ++index)
    {
        GLApiGLES::AttributeState state;
        if (!draw.api->GetAttributeState(index, state))
            continue;
        text.Append("  attribute ", index);
        text.Append(": GL buffer ", int64_t(state.buffer));
        text.Append(", offset ", state.offset);
        text.Append(", stride ", state.stride);
        text.Append(", format ", state.format);
        text.Append("\n");
    }
    text.Append("  bound element array buffer ", int64_t(draw.api->GetBoundGLBuffer(kGLBufferElementArray)));
    text.Append("\n");
    text.Write();
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    if (const DrawInProgressGLES* draw = t_Draw)
    {
        // Cleared before the report is built, so a fault met while reading these buffers does not
        // start a second report.
        t_Draw = nullptr;
        WriteReport(*draw);
    }
    const int slot = signal == SIGBUS ? 1 : 0;
    sigaction(signal, &s_Previous[slot], nullptr);
    // A fault of an access comes again when the handler returns, now to
    // the handler before; a sent signal is sent again.
    if (info == nullptr || info->si_code <= 0)
    {
        // A three-argument handler is called directly and so gets the original info and context.
        // Otherwise raise leaves the signal pending, because it is blocked while this handler
        // runs, and the restored handler receives it on return.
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
    // A second installation would save OnFault as its own predecessor, and a fault would then come
    // back here without end.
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
    // Only the address is kept, so the draw description must outlive the scope. Scopes do not
    // nest: the end of an inner one clears the mark of the outer.
    t_Draw = &draw;
}

DrawFaultScopeGLES::~DrawFaultScopeGLES()
{
    t_Draw = nullptr;
}
