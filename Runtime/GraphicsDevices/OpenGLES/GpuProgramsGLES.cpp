/*
 * Turns GLSL text into a linked GL program, reads its uniforms, blocks and samplers back into a
 * parameter table, and later sends values to GL through that table. Construction runs Build, which
 * loads a stored driver binary or compiles the stages; both ways end in FinishLink and
 * FillProgramParameters. Apply and ApplyProperties then make the program current and send vectors
 * through its uniform cache, which drops values GL already holds. The value stream carries no
 * names, so it must follow the table's order: plain values, uniform blocks, then textures.
 */
#include "Runtime/GraphicsDevices/OpenGLES/GpuProgramsGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GlslTextGLES.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// One vertex input under the two names a shader may give it, with the GL location it is bound to
// and the mesh channel that feeds it.
struct AttributeSlot
{
    const char* legacy;
    const char* translated;
    int location; // -1 none
    int channel;  // -1 none
};

// The index in this table is the slot given to VertexChannelBindings, so the order matters. From
// slot 4 on, the location is the slot minus one (in_TEXCOORD0 is slot 4, location 3), a pattern
// the tangent code in BindVertexAttributes continues. Slot 3 has location -1 and is never bound.
const AttributeSlot kSlots[12] = {
    {"_glesVertex", "in_POSITION0", 0, 0},
    {"_glesColor", "in_COLOR0", 1, 2},
    {"_glesNormal", "in_NORMAL0", 2, 1},
    {"_gles_unused__", "_gles_unused__", -1, -1},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, 3},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, 4},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, 5},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, 6},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, -1},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, -1},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, -1},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, -1},
};

struct BuiltinUniformName
{
    const char* glsl;
    const char* property;
};

// Names are compared whole, including the index in brackets, so each light needs its own row.
const BuiltinUniformName kBuiltinUniforms[22] = {
    {"gl_ProjectionMatrix", "glstate_matrix_projection"},
    {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
    {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
    {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
    {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    {"_glesLightSource[0].diffuse", "orvex_LightColor0"},
    {"_glesLightSource[1].diffuse", "orvex_LightColor1"},
    {"_glesLightSource[2].diffuse", "orvex_LightColor2"},
    {"_glesLightSource[3].diffuse", "orvex_LightColor3"},
    {"_glesLightSource[0].position", "orvex_LightPosition0"},
    {"_glesLightSource[1].position", "orvex_LightPosition1"},
    {"_glesLightSource[2].position", "orvex_LightPosition2"},
    {"_glesLightSource[3].position", "orvex_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "orvex_SpotDirection0"},
    {"_glesLightSource[1].spotDirection", "orvex_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "orvex_SpotDirection2"},
    {"_glesLightSource[3].spotDirection", "orvex_SpotDirection3"},
    {"_glesLightSource[0].atten", "orvex_LightAtten0"},
    {"_glesLightSource[1].atten", "orvex_LightAtten1"},
    {"_glesLightSource[2].atten", "orvex_LightAtten2"},
    {"_glesLightSource[3].atten", "orvex_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

// Counts matches that don't overlap. The needle must not be empty, as the search would then never
// move on.
size_t CountOccurrences(const std::string& text, const char* needle)
{
    size_t count = 0;
    const size_t length = std::strlen(needle);
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + length))
        ++count;
    return count;
}

// Finds the inputs by searching the vertex text for their names, binds them to fixed locations and
// records the channels. GL applies attribute bindings at the next link, so this has to run before
// glLinkProgram.
void BindVertexAttributes(GLApiGLES& api, const std::string& vertex, VertexChannelBindings& channels, GLuint program)
{
    const int maxAttributes = api.caps != nullptr ? api.caps->maxAttributes : kGLMaxVertexAttributes;
    for (int slot = 0; slot < 12; ++slot)
    {
        const AttributeSlot& entry = kSlots[slot];
        for (const char* name : {entry.legacy, entry.translated})
        {
            if (vertex.find(name) == std::string::npos || entry.location < 0)
                continue;
            // Gives up on the remaining inputs too, including the tessellation position and the
            // tangent. With a limit of 8, in_TEXCOORD4 (location 7) still fits and in_TEXCOORD5
            // (location 8) ends the function.
            if (entry.location >= maxAttributes)
            {
                LogMessage("Shader uses too many vertex attributes for this platform", 0, __FILE__, __LINE__,
                           kLogModeError);
                return;
            }
            api.gl.glBindAttribLocation(program, GLuint(entry.location), name);
            if (entry.channel >= 0)
                channels.Bind(entry.channel, slot);
        }
    }
    // Two matches are asked for because a single one can be a declaration that nothing uses. The
    // input then takes slot 0 and location 0, the same as the position.
    if (CountOccurrences(vertex, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(0, 0);
        api.gl.glBindAttribLocation(program, 0,
                                    vertex.find("in_INTERNALTESSPOS0") != std::string::npos ? "in_INTERNALTESSPOS0"
                                                                                            : "_glesInternalTessPos");
    }
    if (CountOccurrences(vertex, "TANGENT") >= 2)
    {
        // The tangent has no fixed place: it takes the first slot from 6 up that has no channel
        // yet, which is why the table above must be handled first. If in_TEXCOORD2 holds slot 6,
        // the tangent goes to slot 7 and location 6.
        for (int slot = 6; slot <= 26; ++slot)
        {
            if (channels.ChannelOfSlot(slot) >= 0)
                continue;
            channels.Bind(7, slot);
            api.gl.glBindAttribLocation(program, GLuint(slot - 1),
                                        vertex.find("in_TANGENT0") != std::string::npos ? "in_TANGENT0"
                                                                                        : "_glesTANGENT");
            break;
        }
    }
}

// Works on a copy, so the stage source stays as it was and Build can call this a second time with
// the workaround on. An empty source gives 0, which Build reads as no shader.
GLuint CreateFragmentShader(GLApiGLES& api, const std::string& source, bool cubeLodWorkaround)
{
    if (source.empty())
        return 0;
    std::string text = source;
    const GlesCaps* caps = api.caps;
    if (api.GetLevel() == 1)
        text = InsertDefaultPrecision(text, caps != nullptr && caps->hasHighpFloatInFragment);
    // Needs the caller's request, the driver flag and a text that uses the functions; otherwise
    // the source is compiled without the rewrite.
    if (cubeLodWorkaround && caps != nullptr && caps->hasPowerVRCubeLODBug && UsesCubeLodExtension(text))
    {
        PrintConsole("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
        PrintConsole("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
        PrintConsole("replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
                     "workaround.\n");
        ApplyCubeLodWorkaround(text);
    }
    // CompileGLShader numbers the stages differently from the slots of GlslStageSources: 0 vertex,
    // 1 hull, 2 domain, 3 geometry, 4 fragment.
    return CompileGLShader(api, 4, text.c_str());
}

// The four floats of a vector as the integer setters send them.
void TruncateToInts(const uint32_t values[4], GLint ints[4])
{
    for (int i = 0; i < 4; ++i)
    {
        float f;
        // The words hold float bits even for integer uniforms: 0x40600000 is 3.5 and is sent as 3.
        // NaN becomes 0, and the range is tested before the cast because casting a float that
        // doesn't fit an int is undefined.
        std::memcpy(&f, &values[i], 4);
        // Truncation toward zero; values outside int range saturate.
        ints[i] = f >= 2147483647.0f ? 2147483647 : f <= -2147483648.0f ? int(-2147483647 - 1) : f != f ? 0 : GLint(f);
    }
}

// Sends one vector to the program that is current in GL. Types other than float go through the
// integer setters after truncation, and a column count outside 1 to 4 sends nothing.
void Uniform(GLApiGLES& api, int type, GLint location, int columns, const uint32_t values[4])
{
    const GLEntryPoints& gl = api.gl;
    if (type == kShaderParamFloat)
    {
        const float* f = reinterpret_cast<const float*>(values);
        switch (columns)
        {
        case 1:
            gl.glUniform1fv(location, 1, f);
            break;
        case 2:
            gl.glUniform2fv(location, 1, f);
            break;
        case 3:
            gl.glUniform3fv(location, 1, f);
            break;
        case 4:
            gl.glUniform4fv(location, 1, f);
            break;
        default:
            break;
        }
        return;
    }
    GLint ints[4];
    TruncateToInts(values, ints);
    switch (columns)
    {
    case 1:
        gl.glUniform1iv(location, 1, ints);
        break;
    case 2:
        gl.glUniform2iv(location, 1, ints);
        break;
    case 3:
        gl.glUniform3iv(location, 1, ints);
        break;
    case 4:
        gl.glUniform4iv(location, 1, ints);
        break;
    default:
        break;
    }
}

// Skips the GL call when the slot for this location already holds the same words. The cache must
// belong to the current program, or values would be dropped that GL never received. The words are
// compared before truncation, so 1.2 followed by 1.7 on an integer uniform makes two calls though
// both send 1.
void SetUniformN(GLApiGLES& api, UniformCacheGLES& cache, int type, GLint location, int columns,
                 const uint32_t values[4])
{
    // A location outside the cache, or a program without one, is no error: the value is then sent
    // each time.
    if (location >= 0 && location < cache.count && cache.slots != nullptr)
    {
        // Word compares: the same test as a byte compare, without a library
        // call per uniform.
        uint32_t* slot = cache.slots + size_t(location) * 4;
        bool same = true;
        for (int i = 0; i < columns; ++i)
            same &= slot[i] == values[i];
        if (same)
            return;
        // Only the first columns words are stored, matching what is compared and sent; the rest of
        // the slot keeps its old content.
        for (int i = 0; i < columns; ++i)
            slot[i] = values[i];
    }
    Uniform(api, type, location, columns, values);
}

// Does nothing when there is no GL API, and leaves the cache as it was in that case.
void SetUniformN(UniformCacheGLES& cache, int type, GLint location, int columns, const uint32_t values[4])
{
    if (GLApiGLES* api = GetGLApi())
        SetUniformN(*api, cache, type, location, columns, values);
}
// The values of a program's uniform blocks, in stream order, into the
// blocks' copies in the device's store (uploaded before the next draw).
// Integer members take the values as the integer setters do: truncated.
const uint8_t* WriteUniformBlocks(const GpuProgramParameters& table, const uint8_t* cursor)
{
    GfxDeviceGLES* device = GetCurrentGLESDevice();
    ConstantBufferStoreGLES* store = device != nullptr ? &device->GetConstantBuffers() : nullptr;
    for (const ConstantBufferParameters& buffer : table.constantBuffers)
    {
        // An index of -1 means there is nowhere to write. The loop below still runs, because the
        // cursor has to move past this block's values for whatever follows in the stream.
        const int index = store != nullptr ? store->FindAndBind(buffer.nameID, buffer.bindIndex, buffer.size) : -1;
        for (const ValueParameter& param : buffer.values)
        {
            // Matrices and arrays are stored as a count word followed by that many floats; other
            // values are a plain vector without a count.
            if (param.isMatrix || param.arraySize != 1)
            {
                uint32_t count = 0;
                std::memcpy(&count, cursor, 4);
                // A 3x3 matrix is three padded columns, the first 12 floats
                // of the 4x4 given.
                const size_t length = std::min<size_t>(count, param.rows == 3 && param.columns == 3 ? 12 : 16) * 4;
                if (index >= 0)
                    store->Write(index, size_t(param.index), cursor + 4, length);
                // Moves by the count in the stream rather than by the length written. A 3x3 matrix
                // with a count of 16 writes 48 bytes but moves the cursor by 68.
                cursor += 4 + size_t(count) * 4;
                continue;
            }
            if (index >= 0 && param.columns >= 1 && param.columns <= 4)
            {
                // Goes through a local copy, since the stream is read only and integer members
                // must reach the block as ints, not as float bits.
                uint32_t words[4];
                std::memcpy(words, cursor, 16);
                if (param.type != kShaderParamFloat)
                {
                    GLint ints[4];
                    TruncateToInts(words, ints);
                    std::memcpy(words, ints, 16);
                }
                store->Write(index, size_t(param.index), words, size_t(param.columns) * 4);
            }
            // The stream holds a whole vector whatever the column count, while the write above
            // covers only the columns used, so that neighbours packed into the same 16 bytes of
            // the block survive.
            cursor += GpuProgramParameters::kVectorBytes;
        }
    }
    return cursor;
}

// A function-local static is built on first use, so the folder can be set while other globals are
// still being initialised. An empty folder turns the binary cache off in Build.
std::string& BinaryFolder()
{
    static std::string folder;
    return folder;
}

// A 128-bit digest naming a cache file: two lanes of multiply-xorshift over
// the bytes, each length-terminated so that ("ab", "c") and ("a", "bc")
// differ.
struct Digest
{
    // Changing these start values or the constants in Mix changes the file names, so binaries
    // stored earlier are no longer found.
    uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
    static uint64_t Mix(uint64_t x)
    {
        // Each step can be undone (the multipliers are odd), so two different inputs never give
        // the same output here.
        x ^= x >> 31;
        x *= 0x7FB5D329728EA185ull;
        x ^= x >> 27;
        x *= 0x81DADEF4BC2DD44Dull;
        x ^= x >> 33;
        return x;
    }
    void Add(std::string_view text)
    {
        // Takes eight bytes at a time. A shorter last piece is padded with zeros, and the length
        // added afterwards keeps "a" apart from "a" followed by a zero byte.
        for (size_t i = 0; i < text.size(); i += 8)
        {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + i, std::min<size_t>(8, text.size() - i));
            // The second lane feeds the first, and the new first lane feeds the second, so these
            // two lines can't be swapped without changing each digest.
            a = Mix(a ^ word) + b;
            b = Mix(b + word * 0x9E3779B97F4A7C15ull) ^ a;
        }
        a = Mix(a ^ text.size());
        b = Mix(b + text.size() + 1);
    }
    Hash128 Result() const
    {
        Hash128 hash;
        hash.hashData.u64[0] = a;
        hash.hashData.u64[1] = Mix(b ^ a);
        return hash;
    }
};

// Adds the five stages in slot order, empty ones too, since each adds its length: the same text
// moved to another stage gives another digest. The renderer and version strings are included
// because a binary is only good for the driver that made it.
Hash128 ProgramDigest(const GlslStageSources& sources)
{
    Digest digest;
    for (int slot = 1; slot < 6; ++slot)
        digest.Add(sources.stages[slot]);
    const GraphicsCaps& caps = GetGraphicsCaps();
    digest.Add(caps.rendererString);
    digest.Add(caps.versionString);
    return digest.Result();
}

constexpr size_t kBinaryHeader = kProgramBinaryHeaderSize;

// Reads the whole file, or returns an empty vector if it can't be opened, is empty or comes up
// short. FindProgramBinary takes an empty vector as a miss, so no error needs to be passed on.
std::vector<uint8_t> ReadBinaryFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0)
        {
            bytes.resize(size_t(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }
    std::fclose(file);
    return bytes;
}
} // namespace

// Takes effect for programs built after the call. The folder isn't created here or when a binary
// is written, and a file that can't be opened for writing is skipped without a message.
void SetGLESProgramBinaryFolder(const std::string& folder)
{
    BinaryFolder() = folder;
}

// Returns null when the name is to be kept. The result may point into the name passed in, so it
// lives no longer than that buffer; FillProgramParameters copies it at once.
const char* MapGlslBuiltinUniform(const char* name)
{
    for (const BuiltinUniformName& entry : kBuiltinUniforms)
        if (std::strcmp(entry.glsl, name) == 0)
            return entry.property;
    // The prefix is 11 characters long, and what follows it is the property:
    // "hlslcc_zcmp_ShadowMap" gives "_ShadowMap".
    if (std::strncmp(name, "hlslcc_zcmp", 11) == 0)
        return name + 11;
    return nullptr;
}

// For this and the setters below, the program that owns the cache must be the current one, as
// neither the cache nor the location says which program it belongs to.
void SetUniform1(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4])
{
    SetUniformN(cache, type, location, 1, values);
}
void SetUniform2(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4])
{
    SetUniformN(cache, type, location, 2, values);
}
void SetUniform3(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4])
{
    SetUniformN(cache, type, location, 3, values);
}
void SetUniform4(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4])
{
    SetUniformN(cache, type, location, 4, values);
}
void SetUniformVector(UniformCacheGLES& cache, int type, GLint location, int columns, const uint32_t values[4])
{
    // A cache slot has four words, so a fifth column would spill into the slot of the next
    // location.
    if (columns >= 1 && columns <= 4)
        SetUniformN(cache, type, location, columns, values);
}

// Matrices bypass the uniform cache and are sent on each call. GL_FALSE means that the 16 floats
// are taken column by column.
void SetUniformMatrix4(GLint location, const float values[16])
{
    if (GLApiGLES* api = GetGLApi())
        api->gl.glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

// Returns an object even when the build fails; the failure shows only in its m_NotSupported flag.
GpuProgram* CreateGlslGpuProgramGLES(std::string_view text, CreateGpuProgramOutput* outputs)
{
    return new GlslGpuProgramGLES(text, outputs);
}

GlslGpuProgramGLES::GlslGpuProgramGLES(std::string_view text, CreateGpuProgramOutput* outputs)
{
    m_ImplType = 6;
    m_NotSupported = 0;
    // Empty text isn't a failure: the object stays marked as supported, without a program being
    // built.
    if (text.empty())
        return;
    // Marked as unsupported up front and cleared only at the end, so that each early return below
    // leaves the right state.
    m_NotSupported = 1;
    const bool built = Build(text, outputs);
    const char* name = outputs != nullptr ? outputs->GetShaderName() : "<unknown>";
    if (!built)
    {
        PrintConsole("Note: Creation of internal variant of shader '%s' failed.\n", name);
        return;
    }
    // The texture count is known only now, because Build fills the table from the linked program.
    // Without outputs there is no table to look at and the limit isn't checked.
    const int textures = outputs != nullptr && outputs->params != nullptr ? int(outputs->params->textures.size()) : 0;
    if (textures > GetGraphicsCaps().maxTexImageUnits)
    {
        PrintConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", name);
        return;
    }
    m_NotSupported = 0;
}

// GL objects can be deleted only through the API, so they are left alone when it is gone. The
// cache is plain memory from aligned_alloc and is given back with free in either case.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    if (GLApiGLES* api = GetGLApi())
    {
        for (GLuint& shader : m_Shaders)
            DeleteGLShader(*api, shader);
        DeleteGLProgram(*api, m_Program);
    }
    std::free(m_UniformCache.slots);
}

// Tries the stored binary first and compiles the stages if that doesn't work out. It returns false
// without an API, when a stage doesn't compile, when the link fails or when FinishLink refuses the
// program.
bool GlslGpuProgramGLES::Build(std::string_view text, CreateGpuProgramOutput* outputs)
{
    GLApiGLES* apiPointer = GetGLApi();
    if (apiPointer == nullptr)
        return false;
    GLApiGLES& api = *apiPointer;
    const GlesCaps& caps = GetGraphicsCaps().gles;
    const GlslStageSources sources = SplitGlslStages(text);
    const std::string& vertex = sources.stages[1];
    VertexChannelBindings scratch;
    VertexChannelBindings& channels = outputs != nullptr ? outputs->GetOrCreateChannels() : scratch;

    // The binary cache: a file named by the digest of the stage sources and
    // the driver, which it also carries first; anything else is a miss.
    const bool cache = caps.hasProgramBinaryCache && !BinaryFolder().empty() && api.gl.glProgramBinary != nullptr &&
                       api.gl.glGetProgramBinary != nullptr;
    std::string cachePath;
    Hash128 digest;
    if (cache)
    {
        digest = ProgramDigest(sources);
        cachePath = BinaryFolder() + "/" + Hash128ToString(digest) + ".glbin";
        // With the veto the file isn't read at all; the empty vector makes the lookup a miss and
        // the stages are compiled.
        const bool geometryVeto = caps.vetoBinaryCacheGeometry && !sources.stages[3].empty();
        const std::vector<uint8_t> bytes = geometryVeto ? std::vector<uint8_t>() : ReadBinaryFile(cachePath);
        GLenum format = 0;
        size_t length = 0;
        if (const uint8_t* binary = FindProgramBinary(bytes, digest, &format, &length))
        {
            m_Program = api.gl.glCreateProgram();
            // The recorded channels aren't part of the cache file, so they have to be worked out
            // from the vertex text on this path as well.
            BindVertexAttributes(api, vertex, channels, m_Program);
            api.gl.glProgramBinary(m_Program, format, binary, GLsizei(length));
            GLint status = 0;
            api.gl.glGetProgramiv(m_Program, GL_LINK_STATUS, &status);
            // A matching digest isn't enough, as a driver may refuse any binary. The link status
            // decides whether it was taken.
            if (status != 0)
                return FinishLink(sources, outputs);
            api.gl.glDeleteProgram(m_Program);
            m_Program = 0;
            // The compile path binds the channels again and must start from none. A tangent left
            // in slot 6 by this attempt would make that slot look taken and push the second one to
            // slot 7.
            channels.Clear();
        }
    }

    if (!caps.hasVertexTextures &&
        (vertex.find("texture2D") != std::string::npos || vertex.find("tex2D") != std::string::npos))
        LogMessage("GLES20: vprog textures are used, but not supported.\n", 0, __FILE__, __LINE__, kLogModeError);
    else if (!vertex.empty())
        m_Shaders[1] = CompileGLShader(api, 0, vertex.c_str());
    // The first attempt uses the text without the cube map rewrite, so a driver that accepts it
    // keeps the shader's own calls.
    m_Shaders[2] = CreateFragmentShader(api, sources.stages[2], false);
    // Geometry, hull and domain stages are compiled only where the device supports them; otherwise
    // the slot is left unset and the link goes on without the stage.
    if (!sources.stages[3].empty() && caps.hasGeometryShader)
        m_Shaders[3] = CompileGLShader(api, 3, sources.stages[3].c_str());
    if (caps.hasTessellation)
    {
        if (!sources.stages[4].empty())
            m_Shaders[4] = CompileGLShader(api, 1, sources.stages[4].c_str());
        if (!sources.stages[5].empty())
            m_Shaders[5] = CompileGLShader(api, 2, sources.stages[5].c_str());
    }

    bool compiled = true;
    for (int slot = 1; slot < 6; ++slot)
    {
        // 0 and -1 both stand for no shader, so there is nothing to check.
        if (m_Shaders[slot] == 0 || m_Shaders[slot] == GLuint(-1))
            continue;
        if (CheckGLShader(api, m_Shaders[slot]))
            continue;
        // The one repair that is tried: on drivers with the cube map bug, a fragment shader that
        // failed is compiled again with the calls rewritten. If that passes too, the loop goes on
        // as if nothing had failed.
        if (slot == 2 && caps.hasPowerVRCubeLODBug)
        {
            m_Shaders[2] = CreateFragmentShader(api, sources.stages[2], true);
            if (m_Shaders[2] != 0 && CheckGLShader(api, m_Shaders[2]))
                continue;
        }
        // No break here, so the stages after a failed one are still checked.
        compiled = false;
    }
    if (!compiled)
        return false;

    // The arguments follow the pipeline (vertex, hull, domain, geometry, fragment), not the slot
    // numbers, hence 1, 4, 5, 3, 2.
    m_Program = CreateGLProgram(api, m_Shaders[1], m_Shaders[4], m_Shaders[5], m_Shaders[3], m_Shaders[2]);
    // The hint has to be set before the link, because GL takes it into account only when linking.
    if (cache && api.gl.glProgramParameteri != nullptr)
        api.gl.glProgramParameteri(m_Program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    BindVertexAttributes(api, vertex, channels, m_Program);
    api.gl.glLinkProgram(m_Program);
    if (!CheckGLProgram(api, m_Program))
        return false;
    // Reached only after a successful link, so a program that failed never gets into the cache.
    if (cache)
        WriteProgramBinary(cachePath, digest);
    return FinishLink(sources, outputs);
}

// Stores the linked program in the layout that FindProgramBinary expects. Any failure just
// returns, and the next run compiles the stages again.
void GlslGpuProgramGLES::WriteProgramBinary(const std::string& path, const Hash128& digest)
{
    GLApiGLES& api = *GetGLApi();
    GLint length = 0;
    api.gl.glGetProgramiv(m_Program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<uint8_t> bytes(kBinaryHeader + size_t(length));
    std::memcpy(bytes.data(), digest.hashData.bytes, 16);
    GLenum format = 0;
    GLsizei written = 0;
    // The driver writes behind the space left for the header, so that one fwrite can store the
    // whole file. It may write less than the length it announced, hence the resize below.
    api.gl.glGetProgramBinary(m_Program, length, &written, &format, bytes.data() + kBinaryHeader);
    if (written <= 0)
        return;
    // The format is known only after the call above, so this part of the header is filled in last.
    std::memcpy(bytes.data() + 16, &format, 4);
    bytes.resize(kBinaryHeader + size_t(written));
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The common end of the binary and the compile path. It needs a linked m_Program, records what the
// program consists of and has the parameter table filled.
bool GlslGpuProgramGLES::FinishLink(const GlslStageSources& sources, CreateGpuProgramOutput* outputs)
{
    GLApiGLES& api = *GetGLApi();

    m_StagePresent[1] = 1;
    m_StagePresent[2] = 1;
    // Taken from the sources and not from m_Shaders, since Build creates no shader objects when it
    // loads a stored binary.
    m_StagePresent[3] = !sources.stages[3].empty();
    m_StagePresent[4] = !sources.stages[4].empty();
    m_StagePresent[5] = !sources.stages[5].empty();
    // GL reports an error for this query if the program has no tessellation control stage. The
    // result is passed along each time the program is made current.
    if (m_Shaders[4] != 0 && m_Shaders[4] != GLuint(-1))
    {
        GLint vertices = 0;
        api.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &vertices);
        m_PatchVertices = vertices;
    }
    if (m_Shaders[3] != 0 && m_Shaders[3] != GLuint(-1))
    {
        GLint input = 0;
        api.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        // Translates the GL primitive into the topology numbers used here: 0 triangles, 1 triangle
        // strip, 3 lines, 4 line strip, 5 points. Inputs with adjacency have no number, so they
        // end in the default case, where the program is deleted and the build fails.
        switch (input)
        {
        case GL_POINTS:
            m_GeometryInputTopology = 5;
            break;
        case GL_LINES:
            m_GeometryInputTopology = 3;
            break;
        case GL_LINE_STRIP:
            m_GeometryInputTopology = 4;
            break;
        case GL_TRIANGLES:
            m_GeometryInputTopology = 0;
            break;
        case GL_TRIANGLE_STRIP:
            m_GeometryInputTopology = 1;
            break;
        default:
            LogMessage("GLSL shader program has a geometry shader with unsupported primitive input type", 0, __FILE__,
                       __LINE__, kLogModeError);
            DeleteGLProgram(api, m_Program);
            return false;
        }
    }
    // The table is filled even if nobody asked for it, because the same pass also assigns texture
    // units and block bindings and sizes the uniform cache.
    GpuProgramParameters scratchTable;
    GpuProgramParameters& table = outputs != nullptr ? outputs->GetOrCreateParams() : scratchTable;
    FillProgramParameters(table, outputs);
    return true;
}

// Asks GL for the active blocks, uniforms, samplers, images and storage buffers of the linked
// program and enters them in the table. The order is fixed: the counter buffer bindings are needed
// by the uniform loop, and the counters found there by the storage block loop.
void GlslGpuProgramGLES::FillProgramParameters(GpuProgramParameters& table, CreateGpuProgramOutput* outputs)
{
    GLApiGLES& api = *GetGLApi();
    const GLEntryPoints& gl = api.gl;
    const GraphicsCaps& allCaps = GetGraphicsCaps();
    const GlesCaps& caps = allCaps.gles;
    ShaderUsedProperties* usage = outputs != nullptr ? outputs->usedProperties : nullptr;
    // Must come before the uniform loop, as glUniform1i sets sampler units on whichever program is
    // current.
    api.UseGLProgram(m_Program, m_PatchVertices);
    const bool compute =
        allCaps.hasComputeShaders != 0 && gl.glGetProgramResourceiv != nullptr && gl.glGetProgramInterfaceiv != nullptr;
    // One buffer for each name query below. GL cuts longer names to fit and ends them with a zero.
    std::vector<char> name(1024);

    if (caps.hasUniformBuffer && gl.glGetActiveUniformBlockiv != nullptr)
    {
        GLint blocks = 0;
        gl.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        table.constantBuffers.clear();
        table.constantBuffers.reserve(size_t(std::max(blocks, 0)));
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            gl.glGetActiveUniformBlockName(m_Program, GLuint(i), GLsizei(name.size()), &length, name.data());
            GLint size = 0;
            gl.glGetActiveUniformBlockiv(m_Program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            table.AddConstantBuffer(GetFastPropertyNameID(name.data()), size, i);
            // Ties each block to the binding point of its own index, the same number entered in
            // the table above, so block 2 reads the buffer bound at point 2.
            gl.glUniformBlockBinding(m_Program, GLuint(i), GLuint(i));
        }
    }

    // Indexed by GL's atomic counter buffer index, which is how the uniform loop looks up the
    // binding.
    std::vector<GLint> atomicBindings;
    if (compute)
    {
        GLint count = 0;
        gl.glGetProgramInterfaceiv(m_Program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = 0;
            gl.glGetProgramResourceiv(m_Program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 1, &property, 1, nullptr,
                                      &binding);
            atomicBindings.push_back(binding);
        }
    }

    // An atomic counter waiting for its storage buffer. nameID is that of the buffer, not of the
    // counter, and the two are matched after the uniform loop.
    struct Counter
    {
        int nameID, binding, offset;
    };
    std::vector<Counter> counters;
    // Stays -1 if no vector uniform outside a block is found, and then no cache is allocated.
    int maxCachedLocation = -1;

    GLint uniforms = 0;
    gl.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(m_Program, GLuint(i), GLsizei(name.size()), &length, &arraySize, &type, name.data());
        // Keeps the terminator inside the buffer whatever length was reported.
        length = std::clamp<GLsizei>(length, 0, GLsizei(name.size()) - 1);
        name[size_t(length)] = '\0';
        // Names starting with gl_ belong to GLSL itself and can't be set by the application.
        if (std::strncmp(name.data(), "gl_", 3) == 0)
            continue;
        const char* mapped = MapGlslBuiltinUniform(name.data());
        std::string property = mapped != nullptr ? mapped : name.data();

        GLint location = gl.glGetUniformLocation(m_Program, name.data());
        int block = -1;
        // A uniform inside a block and an atomic counter have no location of their own. For these,
        // location holds a byte offset from here on, and block says which buffer it counts in.
        if (location == -1)
        {
            const GLuint index = GLuint(i);
            GLint offset = 0, blockIndex = -1;
            if (gl.glGetActiveUniformsiv != nullptr)
            {
                gl.glGetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_OFFSET, &offset);
                gl.glGetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            }
            location = offset;
            block = blockIndex;
            // Not in a uniform block, so it may be an atomic counter; block then means the index
            // of its counter buffer, an index into atomicBindings.
            if (block < 0 && compute)
            {
                const GLenum prop = GL_ATOMIC_COUNTER_BUFFER_INDEX;
                GLint atomicIndex = -1;
                gl.glGetProgramResourceiv(m_Program, GL_UNIFORM, index, 1, &prop, 1, nullptr, &atomicIndex);
                block = atomicIndex;
            }
        }
        bool endsWithZero = false;
        const bool isArray = IsArrayName(name.data(), size_t(length), arraySize, &endsWithZero);
        if (isArray && arraySize > 99)
        {
            LogMessage("GLSL: array sizes larger than 99 not supported", 0, __FILE__, __LINE__, kLogModeError);
            arraySize = 99;
        }
        std::string base = name.data();
        if (endsWithZero)
        {
            // Drops the three characters "[0]" that GL puts on array names: "_Colors[0]" becomes
            // "_Colors". A name that was mapped keeps its mapped property.
            base.resize(base.size() - 3);
            if (mapped == nullptr)
                property = base;
        }
        const int elements = std::max(arraySize, 1);
        auto elementLocation = [&](int element)
        {
            // Array elements in a block are taken to be 16 bytes apart, as in the std140 layout:
            // from offset 32, element 2 is at 64. Outside a block GL is asked for each element by
            // name.
            if (block >= 0)
                return location + 16 * element;
            const std::string glslName = base + "[" + std::to_string(element) + "]";
            return gl.glGetUniformLocation(m_Program, glslName.c_str());
        };

        // Vectors set vectorType (0 float, 1 int, 2 bool, 5 unsigned) and columns, matrices set
        // matrixSize. A type that sets neither goes on to the sampler, counter and image checks.
        int vectorType = -1, columns = 0, matrixSize = 0;
        switch (type)
        {
        case GL_FLOAT:
            vectorType = 0;
            columns = 1;
            break;
        case GL_FLOAT_VEC2:
            vectorType = 0;
            columns = 2;
            break;
        case GL_FLOAT_VEC3:
            vectorType = 0;
            columns = 3;
            break;
        case GL_FLOAT_VEC4:
            vectorType = 0;
            columns = 4;
            break;
        case GL_INT:
            vectorType = 1;
            columns = 1;
            break;
        case GL_INT_VEC2:
            vectorType = 1;
            columns = 2;
            break;
        case GL_INT_VEC3:
            vectorType = 1;
            columns = 3;
            break;
        case GL_INT_VEC4:
            vectorType = 1;
            columns = 4;
            break;
        case GL_BOOL:
            vectorType = 2;
            columns = 1;
            break;
        case GL_BOOL_VEC2:
            vectorType = 2;
            columns = 2;
            break;
        case GL_BOOL_VEC3:
            vectorType = 2;
            columns = 3;
            break;
        case GL_BOOL_VEC4:
            vectorType = 2;
            columns = 4;
            break;
        case GL_UNSIGNED_INT:
            vectorType = 5;
            columns = 1;
            break;
        case GL_UNSIGNED_INT_VEC2:
            vectorType = 5;
            columns = 2;
            break;
        case GL_UNSIGNED_INT_VEC3:
            vectorType = 5;
            columns = 3;
            break;
        case GL_UNSIGNED_INT_VEC4:
            vectorType = 5;
            columns = 4;
            break;
        case GL_FLOAT_MAT3:
            matrixSize = 3;
            break;
        case GL_FLOAT_MAT4:
            matrixSize = 4;
            break;
        default:
            break;
        }

        if (vectorType >= 0)
        {
            if (isArray)
            {
                // An array gets an entry for its bare name, with 0 columns, and one for each
                // element: _Colors with two elements yields _Colors, _Colors0 and _Colors1.
                GLint baseLocation = block >= 0 ? location : gl.glGetUniformLocation(m_Program, base.c_str());
                if (baseLocation < 0)
                    baseLocation = location;
                table.AddVectorParam(baseLocation, vectorType, 0, property.c_str(), block, usage);
                for (int element = 0; element < elements; ++element)
                {
                    const int at = elementLocation(element);
                    table.AddVectorParam(at, vectorType, columns, (property + std::to_string(element)).c_str(), block,
                                         usage);
                    // Inside a block the value is a byte offset, which would make the cache far
                    // too large and mean nothing as an index.
                    if (block < 0)
                        maxCachedLocation = std::max(maxCachedLocation, at);
                }
            }
            else
            {
                table.AddVectorParam(location, vectorType, columns, property.c_str(), block, usage);
                if (block < 0)
                    maxCachedLocation = std::max(maxCachedLocation, location);
            }
            continue;
        }
        // Matrices don't raise maxCachedLocation, since they are sent without going through the
        // cache.
        if (matrixSize > 0)
        {
            if (isArray)
            {
                for (int element = 0; element < elements; ++element)
                {
                    const std::string glslName = base + "[" + std::to_string(element) + "]";
                    table.AddMatrixParam(gl.glGetUniformLocation(m_Program, glslName.c_str()), kShaderParamFloat,
                                         (property + std::to_string(element)).c_str(), matrixSize, matrixSize, block,
                                         usage);
                }
            }
            else
                table.AddMatrixParam(location, kShaderParamFloat, property.c_str(), matrixSize, matrixSize, block,
                                     usage);
            continue;
        }
        // Samplers are sorted by dimension: 2 for 2D, 3 for 3D and 4 for cube maps, with shadow
        // samplers counted as their plain kind. 0 means the type is none of these.
        int dimension = 0;
        switch (type)
        {
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW:
            dimension = 2;
            break;
        case GL_SAMPLER_3D:
            dimension = 3;
            break;
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW:
            dimension = 4;
            break;
        default:
            break;
        }
        if (dimension != 0)
        {
            // Units are handed out in the order the samplers are found, starting from the number
            // of textures already in the table. The unit is stored in the program here, so drawing
            // only has to bind textures to it.
            const int unit = int(table.textures.size());
            gl.glUniform1i(location, unit);
            table.AddTextureParam(unit, -1, property.c_str(), dimension, usage);
            continue;
        }
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER && compute)
        {
            // A counter belongs to the storage buffer it is named after: "_Points_counter" goes
            // with "_Points". The suffix has 8 characters, so 9 is the shortest name that leaves
            // something in front of it.
            if (property.size() >= 9 && property.compare(property.size() - 8, 8, "_counter") == 0)
            {
                // -1 when the counter buffer index is unknown, so the list is never read outside
                // its bounds.
                const int binding =
                    block >= 0 && size_t(block) < atomicBindings.size() ? atomicBindings[size_t(block)] : -1;
                counters.push_back(
                    Counter{GetFastPropertyNameID(property.substr(0, property.size() - 8).c_str()), binding, location});
            }
            continue;
        }
        switch (type)
        {
        case GL_IMAGE_2D:
        case GL_IMAGE_3D:
        case GL_IMAGE_CUBE:
        case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D:
        case GL_INT_IMAGE_3D:
        case GL_INT_IMAGE_CUBE:
        case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_3D:
        case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
        {
            // The value of an image uniform is its image unit, so reading it back from the program
            // tells where the shader expects the image.
            GLint binding = 0;
            gl.glGetUniformiv(m_Program, location, &binding);
            table.images.push_back(ImageParameter{GetFastPropertyNameID(property.c_str()), binding});
            break;
        }
        default:
            break;
        }
    }

    if (compute)
    {
        GLint blocks = 0;
        gl.glGetProgramInterfaceiv(m_Program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            gl.glGetProgramResourceName(m_Program, GL_SHADER_STORAGE_BLOCK, GLuint(i), GLsizei(name.size()), &length,
                                        name.data());
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = 0;
            gl.glGetProgramResourceiv(m_Program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &property, 1, nullptr,
                                      &binding);
            const int id = GetFastPropertyNameID(name.data());
            // These defaults stay for a buffer without a counter; -1 marks that there is none.
            int counterBinding = -1, counterOffset = 0;
            for (const Counter& counter : counters)
                if (counter.nameID == id)
                {
                    counterBinding = counter.binding;
                    counterOffset = counter.offset;
                    break;
                }
            table.AddBufferParam(binding, name.data(), usage, counterBinding, counterOffset);
        }
    }

    // Makes the blocks known to the device by the same name and size that WriteUniformBlocks later
    // uses to find them.
    if (GfxDeviceGLES* device = GetCurrentGLESDevice())
        for (const ConstantBufferParameters& buffer : table.constantBuffers)
            device->RegisterConstantBuffer(buffer.nameID, buffer.size);
    table.Prepare();

    // Every location a cached setter may be handed, so each is checked
    // against the cache rather than trusted.
    if (maxCachedLocation >= 0)
    {
        // One slot per location from 0 to the highest, four words each: a highest location of 6
        // gives 7 slots, 112 bytes. aligned_alloc wants a size that is a multiple of the
        // alignment, and 16 bytes per slot ensures that.
        m_UniformCache.count = maxCachedLocation + 1;
        m_UniformCache.slots = static_cast<uint32_t*>(std::aligned_alloc(16, size_t(m_UniformCache.count) * 16));
        // All bits set is a NaN as a float, so an ordinary first value, zero included, differs
        // from it and is sent.
        std::memset(m_UniformCache.slots, 0xFF, size_t(m_UniformCache.count) * 16);
    }
}

// Without a table the empty one is used, so the program is still made current but no values are
// read.
void GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters* parameters, const uint8_t* values)
{
    static const GpuProgramParameters kEmpty;
    Apply(parameters != nullptr ? *parameters : kEmpty, values);
}

// Sets single values by name from a property block, on top of what Apply sent. Going through the
// same cache keeps it in step with GL, so a later Apply sends its own value again where the two
// differ.
void GlslGpuProgramGLES::ApplyProperties(const GpuProgramParameters& table, const ShaderPropertyBlock& block)
{
    if (m_Program == 0 || m_Program == GLuint(-1))
        return;
    GLApiGLES* api = GetGLApi();
    if (api == nullptr)
        return;
    api->UseGLProgram(m_Program, m_PatchVertices);
    const uint32_t* words = block.GetWords();
    const int wordCount = block.GetWordCount();
    for (int i = 0; i < block.GetEntryCount(); ++i)
    {
        const ShaderPropertyEntry& entry = block.GetEntry(i);
        // Entries that describe textures carry no value to send as a uniform.
        if (entry.textureDimension != 0)
            continue;
        int constantBuffer = -1;
        const ValueParameter* param = table.FindValueParam(entry.name, &constantBuffer);
        const int count = int(entry.rows) * int(entry.columns);
        // Leaves out names this program lacks, members of uniform blocks (which have no location)
        // and entries whose words would reach beyond the block's data.
        if (param == nullptr || constantBuffer >= 0 || entry.valueOffset < 0 || count <= 0 ||
            entry.valueOffset + count > wordCount)
            continue;
        const uint32_t* value = words + entry.valueOffset;
        if (param->isMatrix)
        {
            // Both matrix forms are read from a full 4x4, so a smaller entry can't be used.
            if (count < 16)
                continue;
            float matrix[16];
            std::memcpy(matrix, value, sizeof(matrix));
            if (param->rows == 3 && param->columns == 3)
            {
                // Takes the first three floats of the first three columns, skipping 3, 7 and 11,
                // because GL wants a 3x3 matrix without padding.
                const float m3[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                     matrix[6], matrix[8], matrix[9], matrix[10]};
                api->gl.glUniformMatrix3fv(param->index, 1, GL_FALSE, m3);
            }
            else
                api->gl.glUniformMatrix4fv(param->index, 1, GL_FALSE, matrix);
            continue;
        }
        if (param->arraySize != 1 || param->columns < 1 || param->columns > 4)
            continue;
        // Missing components are sent as zero: an entry of two floats for a four-column uniform
        // gives (x, y, 0, 0).
        uint32_t padded[4] = {};
        std::memcpy(padded, value, size_t(std::min(count, 4)) * 4);
        SetUniformN(*api, m_UniformCache, param->type, param->index, param->columns, padded);
    }
}

// Walks the table and the stream side by side. The stream has no names and no end marker, so it
// must have been written for this very table; one value more or less would shift everything after
// it.
void GlslGpuProgramGLES::Apply(const GpuProgramParameters& table, const uint8_t* values)
{
    if (m_Program == 0 || m_Program == GLuint(-1))
        return;
    GLApiGLES* api = GetGLApi();
    if (api == nullptr)
        return;
    api->UseGLProgram(m_Program, m_PatchVertices);
    // Without values the call still has a use: the program has been made current.
    if (values == nullptr)
        return;
    const uint8_t* cursor = values;
    for (const ValueParameter& param : table.values)
    {
        if (param.isMatrix || param.arraySize != 1)
        {
            uint32_t count = 0;
            std::memcpy(&count, cursor, 4);
            cursor += 4;
            // At most 16 floats are copied and missing ones stay zero, but the cursor moves by the
            // full count, so a longer array doesn't upset the values behind it.
            float matrix[16] = {};
            std::memcpy(matrix, cursor, std::min<size_t>(count, 16) * 4);
            cursor += size_t(count) * 4;
            if (param.rows == 3 && param.columns == 3)
            {
                const float m3[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                     matrix[6], matrix[8], matrix[9], matrix[10]};
                api->gl.glUniformMatrix3fv(param.index, 1, GL_FALSE, m3);
            }
            else
                api->gl.glUniformMatrix4fv(param.index, 1, GL_FALSE, matrix);
            continue;
        }
        uint32_t words[4];
        std::memcpy(words, cursor, 16);
        // A vector takes 16 bytes in the stream even when the uniform has one column, and it is
        // passed over even if it isn't sent.
        cursor += 16;
        if (param.columns >= 1 && param.columns <= 4)
            SetUniformN(*api, m_UniformCache, param.type, param.index, param.columns, words);
    }
    // Uniform-block values follow the plain ones.
    if (!table.constantBuffers.empty())
        cursor = WriteUniformBlocks(table, cursor);
    // Texture entries come last, so the cursor is right only after the plain values and the
    // uniform blocks have been read.
    if (!table.textures.empty())
    {
        if (GfxDeviceGLES* device = GetCurrentGLESDevice())
            ApplyTextureParams(cursor, *device, 2, table);
    }
}
