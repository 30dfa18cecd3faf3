#pragma once
// A fault while the ES device draws (most often inside the GL driver) is
// reported with the draw that was running: its ranges, the index and vertex
// buffers it reads and the attribute arrays as the call layer set them, so
// a rare driver crash names its inputs. Nothing is written or called unless
// a fault comes; a draw costs a few stores.
#include <cstdint>

class GLApiGLES;
class IndexBuffer;
struct DrawBuffersRange;
struct VertexStreamSource;

struct DrawInProgressGLES
{
    const GLApiGLES* api;
    IndexBuffer* indices;
    const VertexStreamSource* streams;
    int streamCount;
    const DrawBuffersRange* ranges;
    int rangeCount;
};

// Installs the SIGSEGV and SIGBUS handlers once. A handler there before
// (the script runtime's) runs after the report.
void InstallDrawFaultReportGLES();

// Marks the span of one draw.
class DrawFaultScopeGLES
{
public:
    explicit DrawFaultScopeGLES(const DrawInProgressGLES& draw);
    ~DrawFaultScopeGLES();
    DrawFaultScopeGLES(const DrawFaultScopeGLES&) = delete;
    DrawFaultScopeGLES& operator=(const DrawFaultScopeGLES&) = delete;
};
