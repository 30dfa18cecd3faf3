#pragma once
// What the compute operations of the device are handed: the shape of a
// plain uniform and the resources one dispatch binds.
#include <cstdint>

// A plain uniform of a compute program. baseType 0 float, 1 int, 2 uint.
struct ComputeUniformDesc
{
    int32_t location;
    int32_t baseType;
    int32_t rows;
    int32_t columns;
    int32_t arraySize;
};

struct ComputeTextureBinding
{
    int32_t textureID;
    int32_t unit;
    int32_t samplerKind;
};
static_assert(sizeof(ComputeTextureBinding) == 12);

// A storage buffer (or, among the writable resources with a negative
// binding, an image: the ID is then a texture ID and the unit is the
// binding with its top bit cleared). A negative counter index binds no
// counter.
struct ComputeBufferBinding
{
    int32_t id;
    int32_t binding;
    int32_t counterIndex;
    int32_t counterOffset;
    uint32_t resetCounter;
};
static_assert(sizeof(ComputeBufferBinding) == 20);

struct ComputeResourceBindings
{
    const ComputeTextureBinding* textures = nullptr;
    int textureCount = 0;
    const ComputeBufferBinding* buffers = nullptr;
    int bufferCount = 0;
    const ComputeBufferBinding* writables = nullptr;
    int writableCount = 0;
};

constexpr int kComputeMaxBindings = 16;
constexpr uint32_t kComputeBufferIndirectArgs = 0x100;
