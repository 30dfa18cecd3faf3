/*
 * Skins vertices on the GPU by drawing them as points through a generated vertex shader and
 * capturing the results with transform feedback. UpdateSkinPoseBufferGLES packs each bone into
 * three vec4 rows and hands them to a storage method: a uniform array, a uniform buffer or a
 * texture. SkinOnGPUGLES then finds or builds the matching program and queues a job, and a request
 * with flush set runs the whole queue. A pose must be updated before it is used in a request,
 * since without a method the request is not queued. Programs, jobs and the fragment shader are
 * shared statics used without a lock.
 */
#include "Runtime/GraphicsDevices/OpenGLES/SkinningGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/VertexDeclarationsGLES.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace
{
// Dereferences the API pointer without a test. Code that may run after the API is gone checks
// GetGLApi() first, as ~TextureTFMethod and ReleaseTransformFeedbackPrograms do.
GLApiGLES& Api()
{
    return *GetGLApi();
}

// Keeps the bones in CPU memory and sends them at Bind, so Commit has nothing to do. Uniform
// values belong to the current program, which is why the job's program must be in use before Bind
// is called.
class UniformTFMethod : public SkinningMethodGLES
{
public:
    UniformTFMethod() : SkinningMethodGLES(0) {}
    float* Map(int count) override
    {
        m_Data.assign(size_t(count), 0.0f);
        return m_Data.data();
    }
    void Commit() override {}
    // The count is in vec4 units: 2 bones are 24 floats, so 6 vectors are sent.
    void Bind(GLint location) override { Api().gl.glUniform4fv(location, GLsizei(m_Data.size() / 4), m_Data.data()); }
    void Unbind() override {}
    bool CanHandle(int bones) const override
    {
        return bones < UniformSkinningBoneLimit(GetGraphicsCaps().gles.maxVertexUniforms);
    }

private:
    std::vector<float> m_Data;
};

// Keeps the bones in a pooled uniform buffer. Map and Commit must be paired, because Commit either
// unmaps the buffer or uploads the shadow copy, depending on what Map obtained.
class UniformBufferTFMethod : public SkinningMethodGLES
{
public:
    UniformBufferTFMethod() : SkinningMethodGLES(1) {}
    ~UniformBufferTFMethod() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->Release();
    }
    float* Map(int count) override
    {
        // A buffer the GPU may still be reading is handed back and another one acquired, rather
        // than overwritten. The same happens when it is too small; count is in floats, so the size
        // in bytes is count * 4.
        if (m_Buffer != nullptr && (m_Buffer->IsInFlight() || m_Buffer->GetSize() < count * 4))
        {
            m_Buffer->Release();
            m_Buffer = nullptr;
        }
        if (m_Buffer == nullptr)
            m_Buffer = BufferManagerGLES::Get().Acquire(count * 4, 6);
        m_Buffer->EnsureStorage(count * 4);
        m_Mapped = static_cast<float*>(m_Buffer->Map(0, count * 4, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        // A failed map still takes the bones, uploaded at commit.
        m_Shadow.assign(size_t(count), 0.0f);
        return m_Mapped != nullptr ? m_Mapped : m_Shadow.data();
    }
    void Commit() override
    {
        if (m_Mapped != nullptr)
            m_Buffer->Unmap();
        else
            m_Buffer->Upload(0, int(m_Shadow.size() * 4), m_Shadow.data());
        m_Mapped = nullptr;
        m_Buffer->MarkDrawUse();
    }
    // Binding point 0 is the one FindOrBuild assigns to MtxBlock, so the location argument is not
    // needed.
    void Bind(GLint) override { Api().BindGLBufferBase(0, 0, m_Buffer->GetName()); }
    void Unbind() override { m_Buffer->MarkDrawUse(); }
    bool CanHandle(int bones) const override
    {
        const GlesCaps& caps = GetGraphicsCaps().gles;
        // A bone takes 48 bytes, three vec4 rows of 16 bytes each. A block limit of 16384 bytes
        // therefore allows 341 bones.
        return caps.useUniformBufferSkinning && caps.maxUniformBlockSize / 48 >= bones;
    }

private:
    DataBufferGLES* m_Buffer = nullptr;
    float* m_Mapped = nullptr;
    std::vector<float> m_Shadow;
};

// Keeps the bones in a float texture that is three texels wide, one texel per matrix row, with one
// texture row per bone. The constructor already creates GL names, so the API must exist by then.
class TextureTFMethod : public SkinningMethodGLES
{
public:
    TextureTFMethod() : SkinningMethodGLES(2) { Api().gl.glGenTextures(3, m_Textures); }
    ~TextureTFMethod() override
    {
        if (GetGLApi() != nullptr)
            for (GLuint& texture : m_Textures)
                Api().DeleteGLTexture(texture);
    }
    float* Map(int count) override
    {
        m_Bones = count / 12;
        if (m_Data.size() < size_t(count))
            m_Data.resize(size_t(count), 0.0f);
        // The vector never shrinks, so after a larger pose it still holds old values; the part in
        // use is zeroed on each map.
        std::fill(m_Data.begin(), m_Data.begin() + count, 0.0f);
        return m_Data.data();
    }
    void Commit() override
    {
        GLApiGLES& api = Api();
        api.BindGLTextureToUnit(0, m_Textures[m_Ring], 0);
        if (m_Heights[m_Ring] < m_Bones)
        {
            api.gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Bones, 0, GL_RGBA, GL_FLOAT, nullptr);
            // 32-bit float textures are not filterable in core ES 3, and the default minification
            // filter expects mipmaps that are never made here. Without nearest filtering the
            // texture would be incomplete.
            api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            m_Heights[m_Ring] = m_Bones;
        }
        api.gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Bones, GL_RGBA, GL_FLOAT, m_Data.data());
    }
    void Bind(GLint) override { Api().BindGLTextureToUnit(0, m_Textures[m_Ring], 0); }
    void Unbind() override
    {
        Api().BindGLTextureToUnit(0, 0, 0);
        m_Ring = (m_Ring + 1) % 3;
    }
    // Each bone is one texture row, so the maximum texture size bounds the bone count.
    bool CanHandle(int bones) const override { return bones <= GetGraphicsCaps().maxTextureSize; }

private:
    std::vector<float> m_Data;
    GLuint m_Textures[3] = {};
    int m_Ring = 0;
    int m_Bones = 0;
    int m_Heights[3] = {};
};

struct SkinProgram
{
    GLuint program;
    GLuint vertex;
    // For kind 1 this is the index of the uniform block; for the other kinds it is the location of
    // the uniform named bones.
    GLint location;
};

// The request is copied, but its pose buffer and destination remain plain pointers, so both must
// stay alive until the flush. The program pointer refers to a node of s_Programs, which std::map
// does not move when more programs are added.
struct SkinJob
{
    GPUSkinRequest request;
    const SkinProgram* program;
};

std::map<uint64_t, SkinProgram>* s_Programs = nullptr;
// Keyed by GL program name so that jobs sharing a program run back to back. Jobs with the same key
// keep their queue order, but across programs the order follows the name, not the order of the
// requests.
std::multimap<GLuint, SkinJob>* s_Jobs = nullptr;
GLuint s_Fragment = 0;

// ES needs a fragment shader to link a program. Rasterization is discarded during skinning, so
// this one does no visible work.
const char kFragment[] = "#version 300 es\nout lowp vec4 outcol;\nvoid main() { outcol = vec4(1.0); }\n";

// Writes the vertex shader for one combination of inputs. Mask bit 2 adds the normal and 0x80 the
// tangent, while position is always read and computed. The bone count is baked in as a constant
// because it sizes the arrays and bounds the index clamp.
std::string VertexText(uint32_t mask, int bones, int kind, int boneCount)
{
    std::string t = "#version 300 es\n\n";
    t += "const int max_bone_count = " + std::to_string(boneCount) + ";\n";
    t += "const highp float max_bone_count_inv = 1.0 / float(max_bone_count);\n";
    // Moves the lookup to the middle of a row. With 4 bones, bone 1 is sampled at 0.25 + 0.125 =
    // 0.375, the centre of the second of four rows.
    t += "const highp float half_texel = 0.5 * max_bone_count_inv;\n";
    t += "layout(location = 0) in highp vec3 in_vertex;\n";
    if (mask & 2)
        t += "layout(location = 2) in highp vec3 in_normal;\n";
    if (mask & 0x80)
        t += "layout(location = 3) in highp vec4 in_tangent;\n";
    // A vertex with a single bone has no weight input; its matrix is used at full strength.
    if (bones == 2)
        t += "layout(location = 4) in highp ivec2 in_boneIndices;\nlayout(location = 5) in highp vec2 "
             "in_boneWeights;\n";
    else if (bones == 4)
        t += "layout(location = 4) in highp ivec4 in_boneIndices;\nlayout(location = 5) in highp vec4 "
             "in_boneWeights;\n";
    else
        t += "layout(location = 4) in highp int in_boneIndices;\n";
    t += "out highp vec3 out_pos;\n";
    if (mask & 2)
        t += "out highp vec3 out_normal;\n";
    if (mask & 0x80)
        t += "out highp vec4 out_tangent;\n";
    if (kind == 1)
        t += "layout(std140) uniform MtxBlock { highp vec4 bones[max_bone_count * 3]; } Matrices;\n"
             "#define BONE(i) Matrices.bones[i]\n";
    else if (kind == 2)
        t += "uniform highp sampler2D bones;\n";
    else
        t += "uniform highp vec4 bones[max_bone_count * 3];\n#define BONE(i) bones[i]\n";
    // Indices come from mesh data: clamped so a bad one reads a real bone.
    t += "int clampBone(int i) { return clamp(i, 0, max_bone_count - 1); }\n";
    // The horizontal coordinates 0.166, 0.5 and 0.833 are the centres of the three texels that
    // hold a bone's rows.
    if (kind == 2)
        t += "#define GET_MATRIX(idx) mat4(textureLod(bones, vec2(0.166, float(clampBone(idx)) * max_bone_count_inv + "
             "half_texel), 0.0), textureLod(bones, vec2(0.5, float(clampBone(idx)) * max_bone_count_inv + half_texel), "
             "0.0), textureLod(bones, vec2(0.833, float(clampBone(idx)) * max_bone_count_inv + half_texel), 0.0), "
             "vec4(0.0, 0.0, 0.0, 1.0))\n";
    else
        t += "#define GET_MATRIX(idx) mat4(BONE(3 * clampBone(idx)), BONE(3 * clampBone(idx) + 1), "
             "BONE(3 * clampBone(idx) + 2), vec4(0.0, 0.0, 0.0, 1.0))\n";
    t += "void main() {\n  highp vec4 position = vec4(in_vertex, 1.0);\n";
    if (bones == 2 || bones == 4)
    {
        t += "  highp mat4 m = GET_MATRIX(in_boneIndices.x) * in_boneWeights.x;\n";
        // The first influence is always fetched; later ones are skipped at zero weight, which
        // saves their matrix reads.
        t += "  if (in_boneWeights.y > 0.0) m += GET_MATRIX(in_boneIndices.y) * in_boneWeights.y;\n";
        if (bones == 4)
        {
            t += "  if (in_boneWeights.z > 0.0) m += GET_MATRIX(in_boneIndices.z) * in_boneWeights.z;\n";
            t += "  if (in_boneWeights.w > 0.0) m += GET_MATRIX(in_boneIndices.w) * in_boneWeights.w;\n";
        }
    }
    else
        t += "  highp mat4 m = GET_MATRIX(in_boneIndices);\n";
    // The stored rows were passed to mat4 as columns, so the vector goes on the left: each result
    // component is then the dot product of the position and one row. Writing m * position would
    // apply the transpose.
    t += "  out_pos = (position * m).xyz;\n  gl_Position = vec4(out_pos, 1.0);\n";
    // A w of 0 keeps the bone's translation out of directions. The tangent below is handled alike,
    // but its own w is passed on unchanged.
    if (mask & 2)
        t += "  out_normal = normalize(vec4(in_normal, 0.0) * m).xyz;\n";
    if (mask & 0x80)
        t += "  out_tangent = vec4(normalize(vec4(in_tangent.xyz, 0.0) * m).xyz, in_tangent.w);\n";
    t += "}\n";
    return t;
}

// Returns the cached program for this combination or builds it on first use. A failure returns
// null and is not cached, so a later request tries again.
const SkinProgram* FindOrBuild(uint32_t mask, int bones, int kind, int boneCount)
{
    if (s_Programs == nullptr)
        s_Programs = new std::map<uint64_t, SkinProgram>();
    // Packs the four values into separate bit ranges: mask below bit 16, bones from bit 16, kind
    // from 19, bone count from 25. Mask 0x83, 4 bones, kind 1 and count 32 give 131 + 262144 +
    // 524288 + 1073741824. Bones must stay below 8 and kind below 64, or keys would collide.
    const uint64_t key = uint64_t(mask) + uint64_t(bones) * (1ull << 16) + uint64_t(kind) * (1ull << 19) +
                         uint64_t(boneCount) * (1ull << 25);
    auto found = s_Programs->find(key);
    if (found != s_Programs->end())
        return &found->second;
    GLApiGLES& api = Api();
    if (s_Fragment == 0)
    {
        GLuint fragment = CompileGLShader(api, 4, kFragment);
        if (!CheckGLShader(api, fragment))
        {
            PrintConsole("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return nullptr;
        }
        s_Fragment = fragment;
    }
    const std::string text = VertexText(mask, bones, kind, boneCount);
    GLuint vertex = CompileGLShader(api, 0, text.c_str());
    if (!CheckGLShader(api, vertex))
    {
        PrintConsole("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    GLuint program = CreateGLProgram(api, vertex, 0, 0, 0, s_Fragment);
    std::vector<const char*> varyings;
    if (mask & 1)
        varyings.push_back("out_pos");
    if (mask & 2)
        varyings.push_back("out_normal");
    if (mask & 0x80)
        varyings.push_back("out_tangent");
    // Captured varyings take effect at link time, so they must be set before glLinkProgram. Their
    // order, position, normal, tangent, is the interleaved layout of the output vertex.
    api.gl.glTransformFeedbackVaryings(program, GLsizei(varyings.size()), varyings.data(), GL_INTERLEAVED_ATTRIBS);
    api.gl.glLinkProgram(program);
    if (!CheckGLProgram(api, program))
    {
        PrintConsole("ERROR: Unable to link Transform Feedback shader!\n");
        DeleteGLShader(api, vertex);
        return nullptr;
    }
    GLint location = -1;
    if (kind == 1)
    {
        location = GLint(api.gl.glGetUniformBlockIndex(program, "MtxBlock"));
        api.gl.glUniformBlockBinding(program, GLuint(location), 0);
    }
    else
    {
        location = api.gl.glGetUniformLocation(program, "bones");
        if (kind == 2)
        {
            // glUniform1i writes to the program in use, hence the switch first. The value stays
            // with the program, so the sampler is pointed at unit 0 once, where TextureTFMethod
            // binds.
            api.UseGLProgram(program);
            api.gl.glUniform1i(location, 0);
        }
    }
    return &s_Programs->emplace(key, SkinProgram{program, vertex, location}).first->second;
}

// Skins one request into its destination buffer. The pose's method is looked up here, not when the
// job was queued, so the bones are those of the latest update before the flush.
void RunJob(GfxDeviceGLES& device, const SkinJob& job)
{
    GLApiGLES& api = Api();
    const GPUSkinRequest& r = job.request;
    auto* destination = static_cast<VertexBufferGLES*>(r.destination);
    // Position and normal take 12 bytes each and the tangent 16. With all three the stride is 40,
    // so 1000 vertices need 40000 bytes.
    const int outputStride =
        ((r.channelMask & 1) ? 12 : 0) + ((r.channelMask & 2) ? 12 : 0) + ((r.channelMask & 0x80) ? 16 : 0);
    const int bytes = outputStride * r.vertexCount;
    if (destination->GetDataBuffer() == nullptr || destination->GetDataBuffer()->GetSize() < bytes)
        device.UpdateVertexBuffer(r.destination, 0, 3, bytes, nullptr, 0);
    // Read again because the buffer may have been null before the update above.
    DataBufferGLES* output = destination->GetDataBuffer();
    output->EnsureStorage(bytes);
    api.BindGLBufferBase(1, 0, output->GetName());
    // Has to precede the pose's Bind, which may upload uniforms to the current program.
    api.UseGLProgram(job.program->program);
    auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(r.poseBuffer);
    pose->GetMethod()->Bind(job.program->location);

    ChannelInfoLayout layout{};
    ShaderInputMap inputs;
    auto input = [&inputs](int slot, int channel)
    {
        inputs.mask |= 1u << slot;
        inputs.channels[slot] = int8_t(channel);
    };
    // Position is an input even if the mask does not ask for it as an output. The source stream is
    // read as tightly packed, so the tangent sits at offset 24 after a normal and at 12 without
    // one.
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    input(0, 0);
    uint8_t offset = 12;
    if (r.channelMask & 2)
    {
        layout.channels[1] = ChannelInfo{0, offset, 0, 3};
        input(2, 1);
        offset = uint8_t(offset + 12);
    }
    if (r.channelMask & 0x80)
    {
        layout.channels[7] = ChannelInfo{0, offset, 0, 4};
        input(4, 7);
    }
    uint32_t influenceStride = 1;
    if (r.bonesPerVertex == 2 || r.bonesPerVertex == 4)
    {
        // Each influence record holds n weights followed by n indices, 4 bytes apiece. For 4 bones
        // the stride is 32 with indices at offset 16; for 2 bones it is 16 with indices at 8.
        const uint8_t n = uint8_t(r.bonesPerVertex);
        influenceStride = n * 8u;
        layout.channels[5] = ChannelInfo{1, 0, 0, n};
        layout.channels[4] = ChannelInfo{1, uint8_t(n * 4), 4, n};
        input(6, 5);
    }
    else
    {
        if (r.bonesPerVertex == 1)
            influenceStride = 4;
        layout.channels[4] = ChannelInfo{1, 0, 4, 1};
    }
    input(5, 4);
    const VertexStreamSource streams[2] = {r.source, VertexStreamSource{r.influences, influenceStride}};
    VertexDeclarationGLES declaration(layout);
    SetupVertexAttributes(device, inputs, declaration, streams, 0, 2, 0);
    // Points make each input vertex produce exactly one output vertex, in the same order, so the
    // destination keeps the source's vertex numbering.
    api.gl.glBeginTransformFeedback(GL_POINTS);
    api.gl.glDrawArrays(GL_POINTS, 0, r.vertexCount);
    api.gl.glEndTransformFeedback();
    pose->GetMethod()->Unbind();
    output->MarkDrawUse();
}
} // namespace

// Stores the pose's bones, choosing a storage method when there is none yet. A negative count, or
// a null array with a positive count, leaves the pose untouched.
void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones, int count)
{
    if (count < 0 || (count > 0 && bones == nullptr))
        return;
    const int rounded = RoundSkinBoneCount(count);
    // An existing method is kept while it can hold the new count, so a pose that shrinks does not
    // move back to a simpler kind.
    if (rounded != pose.m_BoneCount && pose.m_Method != nullptr && !pose.m_Method->CanHandle(rounded))
    {
        delete pose.m_Method;
        pose.m_Method = nullptr;
    }
    pose.m_BoneCount = rounded;
    if (pose.m_Method == nullptr)
    {
        const GlesCaps& caps = GetGraphicsCaps().gles;
        // Tried in order: plain uniforms, then a uniform buffer if enabled and large enough, then
        // a texture as the fallback.
        if (rounded < UniformSkinningBoneLimit(caps.maxVertexUniforms))
            pose.m_Method = new UniformTFMethod();
        else if (caps.useUniformBufferSkinning && caps.maxUniformBlockSize / 48 >= rounded)
            pose.m_Method = new UniformBufferTFMethod();
        else
            pose.m_Method = new TextureTFMethod();
    }
    // Every map clears its storage, so the bones past count are zero.
    float* out = pose.m_Method->Map(rounded * 12);
    for (int bone = 0; bone < std::min(rounded, count); ++bone)
    {
        const float* m = bones[bone].GetPtr();
        // Turns the column-major matrix into rows and drops the fourth, which the shader supplies
        // as 0, 0, 0, 1. The x translation, m[12], lands in out[3] for bone 0 and in out[15] for
        // bone 1.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out[bone * 12 + row * 4 + column] = m[row + column * 4];
    }
    pose.m_Method->Commit();
}

// Queues the request if it is complete and, when flush is set, runs everything queued so far. An
// incomplete request is skipped, but its flush still takes effect.
void SkinOnGPUGLES(GfxDeviceGLES& device, const GPUSkinRequest& request)
{
    auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(request.poseBuffer);
    if (pose != nullptr && pose->GetMethod() != nullptr && request.destination != nullptr &&
        request.source.buffer != nullptr && request.influences != nullptr && request.vertexCount > 0)
    {
        const SkinProgram* program = FindOrBuild(request.channelMask, request.bonesPerVertex,
                                                 pose->GetMethod()->GetKind(), pose->GetBoneCount());
        if (program != nullptr)
        {
            if (s_Jobs == nullptr)
                s_Jobs = new std::multimap<GLuint, SkinJob>();
            s_Jobs->emplace(program->program, SkinJob{request, program});
        }
    }
    if (!request.flush || s_Jobs == nullptr)
        return;
    GLApiGLES& api = Api();
    // Discard stays on for the whole batch, so the points are captured but never drawn; it must be
    // switched off again before normal rendering.
    api.EnableGLCapability(kGLCapRasterizerDiscard);
    for (const auto& entry : *s_Jobs)
        RunJob(device, entry.second);
    s_Jobs->clear();
    api.DisableGLCapability(kGLCapRasterizerDiscard);
    if (GetGraphicsCaps().gles.maxUniformBufferBindings > 0)
        api.BindGLBufferBase(0, 0, 0);
    // Detaches the last output, since a buffer still bound for transform feedback must not be used
    // as a vertex source at the same time.
    api.BindGLBufferBase(1, 0, 0);
}

// GL objects are deleted only while the API exists, but the CPU records are dropped either way.
// The next request then rebuilds what it needs.
void ReleaseTransformFeedbackPrograms()
{
    if (GLApiGLES* api = GetGLApi())
    {
        if (s_Programs != nullptr)
            for (auto& entry : *s_Programs)
            {
                DeleteGLProgram(*api, entry.second.program);
                DeleteGLShader(*api, entry.second.vertex);
            }
        DeleteGLShader(*api, s_Fragment);
    }
    s_Fragment = 0;
    delete s_Programs;
    s_Programs = nullptr;
    // Queued jobs point into the program map just deleted, so they must not survive it.
    if (s_Jobs != nullptr)
        s_Jobs->clear();
}
