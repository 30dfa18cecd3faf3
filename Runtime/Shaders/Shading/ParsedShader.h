#pragma once
// The parsed form of a shader text: plain records that the runtime shader
// is built from. Texts and tag maps that every pass and every nested scope
// copies are shared, so the copies cost no more than a pointer however long
// the text that set them.
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Shading
{
// The nodes and lists a parse makes by the hundred take their blocks from a
// small cache of freed ones, so that a parse after the last one's form was
// destroyed mostly skips the engine heap. Any thread may make or free them.
void* AllocateParserBlock(std::size_t size);
void FreeParserBlock(void* block, std::size_t size) noexcept;

template <class T> struct ParserAllocator
{
    using value_type = T;

    ParserAllocator() = default;
    template <class U> ParserAllocator(const ParserAllocator<U>&) noexcept {}
    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateParserBlock(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { FreeParserBlock(block, count * sizeof(T)); }
    friend bool operator==(const ParserAllocator&, const ParserAllocator&) { return true; }
};

template <class T> using ParserList = std::vector<T, ParserAllocator<T>>;

// Class-wide new and delete of a node, through the same cache.
#define ORVEX_PARSER_NODE_ALLOCATION                                                                                   \
    static void* operator new(std::size_t size)                                                                        \
    {                                                                                                                  \
        return AllocateParserBlock(size);                                                                              \
    }                                                                                                                  \
    static void operator delete(void* block, std::size_t size)                                                         \
    {                                                                                                                  \
        FreeParserBlock(block, size);                                                                                  \
    }

// A render-state value: fixed (property -1) or read from a material property
// at run time (value 0).
struct StateValue
{
    float value = 0.0f;
    FastPropertyName property;

    StateValue() = default;
    explicit StateValue(float fixedValue) : value(fixedValue) {}
    bool IsFixed() const { return property.index == -1; }
};

struct ParserColor
{
    StateValue r, g, b, a;
    // -1, or the property that supplies the whole colour.
    FastPropertyName property;
};

// An immutable text shared by copies. One that fits in a string's own room
// (most pass names) is kept in place: copying it allocates nothing either.
class ParserText
{
public:
    ParserText() = default;
    ParserText(std::string text)
    {
        if (text.size() <= std::string().capacity())
            m_Short = std::move(text);
        else
            m_Long = std::make_shared<const std::string>(std::move(text));
    }
    const std::string& str() const { return m_Long ? *m_Long : m_Short; }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return str().empty(); }
    bool operator==(const char* other) const { return str() == other; }

private:
    std::string m_Short;
    std::shared_ptr<const std::string> m_Long;
};

// Tag-name ID to tag-value ID, copied on write; entries sorted by tag.
class ParserTagMap
{
public:
    using Map = std::vector<std::pair<int, int>>;

    const Map& entries() const { return m_Map ? *m_Map : Empty(); }
    bool empty() const { return entries().empty(); }
    std::size_t size() const { return entries().size(); }
    // The value's ID, or -1.
    int Find(int tag) const;
    // A tag already present keeps its value.
    void InsertAbsent(const Map& more);
    // Into a sorted list: a tag already present takes the new value.
    static void Set(Map& map, int tag, int value);

private:
    static const Map& Empty();
    std::shared_ptr<const Map> m_Map;
};

// Vertex channel sources by target channel (0 to 27).
struct ParserChannelBindings
{
    static constexpr int kTargetCount = 28;
    std::array<int, kTargetCount> source;
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserChannelBindings() { source.fill(-1); }
    void Bind(int sourceChannel, int target);
};

// The fixed-function render state; a pass keeps a copy.
struct ParserRenderState
{
    StateValue zTest{4.0f};
    StateValue zWrite{1.0f};
    int alphaTestFunction = 0;
    StateValue alphaTestReference;
    StateValue shininess;
    StateValue cull{2.0f};
    StateValue offsetFactor, offsetUnits;
    bool lighting = false;
    StateValue alphaToMask;
    StateValue blendSrcRGB{1.0f}, blendDstRGB{0.0f}, blendSrcAlpha{1.0f}, blendDstAlpha{0.0f};
    StateValue blendOpRGB, blendOpAlpha;
    StateValue colorMask{15.0f};
    ParserColor color;
    ParserColor diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    StateValue stencilPass, stencilFail, stencilZFail, stencilComp{8.0f};
    StateValue stencilPassFront, stencilFailFront, stencilZFailFront, stencilCompFront{8.0f};
    StateValue stencilPassBack, stencilFailBack, stencilZFailBack, stencilCompBack{8.0f};
    StateValue stencilReadMask{255.0f}, stencilWriteMask{255.0f}, stencilRef;
    StateValue fogStart, fogEnd, fogDensity;
    ParserColor fogColor;
    int fogMode = -1;
    int gpuProgramID = -1;
    int colorMaterial = 0;
    ParserChannelBindings channels;
};

// A block of the state stack: the render state with the scope's name, tags and LOD.
struct ParserState : ParserRenderState
{
    ParserText name;
    ParserTagMap tags;
    int lod = 0;

    // The bottom block: every default, the fog values bound to their built-in properties.
    static ParserState Defaults();
};

struct ParserTextureStage
{
    FastPropertyName textureName;
    int colorCombiner = 0x01010000;
    int alphaCombiner = 0x01050004;
    ParserColor constantColor;
    bool hasConstantColor = false;
    bool usesLightmapMatrix = false;
};

// Parameter types: 0 float, 1 int, 2 bool, 3 half, 4 short.
struct ParserVectorParam
{
    std::string name;
    int type = 0;
    int index = 0;
    int dimension = 0;
};

struct ParserMatrixParam
{
    std::string name;
    int type = 0;
    int index = 0;
    int rows = 0;
};

struct ParserTextureParam
{
    std::string name;
    int index = 0;
    int samplerIndex = 0;
    int dimension = 0;
};

struct ParserBufferParam
{
    std::string name;
    int index = 0;
};

struct ParserConstantBuffer
{
    std::string name;
    ParserList<ParserMatrixParam> matrixParams;
    ParserList<ParserVectorParam> vectorParams;
    int size = 0;
};

struct ParserConstantBufferBinding
{
    std::string name;
    int bindIndex = 0;
};

// Bit i: shader keyword i.
using ParserKeywordSet = std::bitset<128>;

struct ParserSubProgram
{
    std::string source;
    ParserChannelBindings channels;
    ParserKeywordSet keywords;
    ParserList<ParserVectorParam> vectorParams;
    ParserList<ParserMatrixParam> matrixParams;
    ParserList<ParserTextureParam> textureParams;
    ParserList<ParserBufferParam> bufferParams;
    ParserList<ParserConstantBuffer> constantBuffers;
    ParserList<ParserConstantBufferBinding> constantBufferBindings;

    ParserSubProgram();
    ORVEX_PARSER_NODE_ALLOCATION
};

struct ParserProgram
{
    ParserList<std::unique_ptr<ParserSubProgram>> subPrograms;
    ORVEX_PARSER_NODE_ALLOCATION
};

// Program slots: 1 "vp", 2 "fp", 3 "gp", 4 "hp", 5 "dp"; 0 stays empty.
constexpr int kParserProgramSlotCount = 6;
using ParserProgramSlots = std::array<std::unique_ptr<ParserProgram>, kParserProgramSlotCount>;

enum ParserPassKind : int32_t
{
    kParserNormalPass = 0,
    kParserUsePass = 1,
    kParserGrabPass = 2,
};

struct ParserBasePass
{
    int32_t kind;
    ParserText name;

    explicit ParserBasePass(int32_t passKind) : kind(passKind) {}
    virtual ~ParserBasePass() = default;
    // Deleted through the base, each with its own size.
    ORVEX_PARSER_NODE_ALLOCATION
};

struct ParserPass : ParserBasePass
{
    ParserRenderState state;
    ParserTagMap tags;
    int lod = 0;
    std::vector<ParserTextureStage> textureStages;
    ParserProgramSlots programs;

    ParserPass() : ParserBasePass(kParserNormalPass) {}
};

// The name is the text as written: a shader name and a pass name joined by "/".
struct ParserUsePass : ParserBasePass
{
    ParserUsePass() : ParserBasePass(kParserUsePass) {}
};

struct ParserGrabPass : ParserBasePass
{
    // Empty: the default grab texture.
    std::string textureName;
    ParserTagMap tags;

    ParserGrabPass() : ParserBasePass(kParserGrabPass) {}
};

struct ParserSubShader
{
    ParserList<std::unique_ptr<ParserBasePass>> passes;
    ParserTagMap tags;
    int lod = 0;
    ORVEX_PARSER_NODE_ALLOCATION
};

enum ParserPropertyType : int32_t
{
    kParserPropColor = 0,
    kParserPropVector = 1,
    kParserPropFloat = 2,
    kParserPropRange = 3,
    kParserPropTexture = 4,
};

enum ParserPropertyFlags : int32_t
{
    kParserPropHideInInspector = 1 << 0,
    kParserPropPerRendererData = 1 << 1,
    kParserPropNoScaleOffset = 1 << 2,
    kParserPropNormal = 1 << 3,
    kParserPropHDR = 1 << 4,
    kParserPropGamma = 1 << 5,
};

struct ParserProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    int32_t type = kParserPropFloat;
    int32_t flags = 0;
    // Color, Vector: the vector; Float (v, 0, 0, 0); Range (v, min, max, 0).
    float defaultValue[4] = {0, 0, 0, 0};
    std::string defaultTexture;
    int32_t textureDimension = 5;
};

struct ParserDependency
{
    std::string name;
    std::string shaderName;
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    // Category contents flattened in text order.
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<ParserDependency> dependencies;
    bool fallbackOff = false;
};
} // namespace Shading
