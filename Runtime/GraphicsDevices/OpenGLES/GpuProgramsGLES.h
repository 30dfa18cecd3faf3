#pragma once
// GLSL programs: one text holding every stage in #ifdef sections becomes a
// linked GL program whose uniforms, blocks and samplers fill the pass's
// parameter table.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GfxDeviceGLES;
struct GlslStageSources;
struct Hash128;
class GpuProgramParameters;
class ShaderPropertyBlock;
struct CreateGpuProgramOutput;

// One 16-byte slot per cached uniform location.
struct UniformCacheGLES
{
    uint32_t* slots = nullptr; // count * 4 words
    int count = 0;
};

class GlslGpuProgramGLES final : public GpuProgram
{
public:
    GlslGpuProgramGLES(std::string_view text, CreateGpuProgramOutput* outputs);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram(const GpuProgramParameters* parameters, const uint8_t* values) override;
    bool HasStage(int stage) const override { return stage >= 0 && stage < 6 && m_StagePresent[stage] != 0; }
    void Apply(const GpuProgramParameters& table, const uint8_t* values);
    // Uploads the block's values that the program reads outside uniform
    // blocks, through the same cache as Apply; textures are left alone.
    void ApplyProperties(const GpuProgramParameters& table, const ShaderPropertyBlock& block);

    GLuint GetGLProgram() const { return m_Program; }
    GLuint GetShader(int slot) const { return m_Shaders[slot]; }
    int GetGeometryInputTopology() const { return m_GeometryInputTopology; }
    int GetPatchVertices() const { return m_PatchVertices; }
    UniformCacheGLES& GetUniformCache() { return m_UniformCache; }

private:
    bool Build(std::string_view text, CreateGpuProgramOutput* outputs);
    // Stage presence, geometry input and parameters once a program is linked.
    bool FinishLink(const GlslStageSources& sources, CreateGpuProgramOutput* outputs);
    void WriteProgramBinary(const std::string& path, const Hash128& digest);
    void FillProgramParameters(GpuProgramParameters& table, CreateGpuProgramOutput* outputs);

    UniformCacheGLES m_UniformCache;
    GLuint m_Shaders[6] = {};
    uint8_t m_StagePresent[6] = {};
    GLuint m_Program = 0;
    int32_t m_GeometryInputTopology = 0;
    int32_t m_PatchVertices = 0;
};

// Where linked programs are kept as driver binaries while the capability
// is on; empty = nowhere.
void SetGLESProgramBinaryFolder(const std::string& folder);

GpuProgram* CreateGlslGpuProgramGLES(std::string_view text, CreateGpuProgramOutput* outputs);

// Uniform uploads through the per-location cache; a location the cache does
// not cover is sent uncached.
void SetUniform1(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4]);
void SetUniform2(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4]);
void SetUniform3(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4]);
void SetUniform4(UniformCacheGLES& cache, int type, GLint location, const uint32_t values[4]);
void SetUniformVector(UniformCacheGLES& cache, int type, GLint location, int columns, const uint32_t values[4]);
void SetUniformMatrix4(GLint location, const float values[16]);

// The GLSL built-in uniform names and the engine properties they stand for;
// null when the name has none.
const char* MapGlslBuiltinUniform(const char* name);
