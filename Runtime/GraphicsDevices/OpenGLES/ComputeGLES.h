#pragma once
// The device's compute records: a program, and a storage buffer with its
// hidden append counter.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstdint>

class DataBufferGLES;

struct ComputeProgramGLES
{
    GLuint program; // -1 when linking failed
    bool loggedInvalid;
};

struct ComputeBufferGLES
{
    DataBufferGLES* dataBuffer;
    int32_t counterIndex; // -1 none
    int32_t counterOffset;
    int32_t count;
    int32_t stride;
    uint32_t flags; // 0x100 indirect arguments
    uint64_t writeGeneration;
};
