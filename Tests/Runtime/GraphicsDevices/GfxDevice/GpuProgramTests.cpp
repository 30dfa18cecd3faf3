// Program texts by tag and the parameter sets that fill value buffers.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The null device under an OpenGL ES renderer code.
class GLESCodeDevice : public GfxDeviceNull
{
public:
    // Only the renderer code differs, so code that branches on it takes another path while the
    // calls still land in the null device. The buffer test passes the Metal code through it as
    // well.
    explicit GLESCodeDevice(int renderer) { m_Renderer = renderer; }
};

// The offset is in bytes and the count in floats. Nothing is checked here, so offset + count * 4
// must stay within the vector. Copying with memcpy lets the values start at any byte offset.
std::vector<float> Floats(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    std::vector<float> values(count);
    std::memcpy(values.data(), bytes.data() + offset, count * 4);
    return values;
}

class GpuProgramParametersTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The name table and the pass context are global and may already
    // exist when another suite ran first, so each is created only when absent.
    static void SetUpTestSuite()
    {
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        if (GetShaderPassContext() == nullptr)
            CreateShaderPassContext();
        Shading::InstallPropertyLookups();
    }
    // The buffer test installs devices that live on its own stack and changes a limit in the caps.
    // Clearing both here keeps the next test from seeing them.
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    // Sizes the buffer from GetValuesSize and lets PrepareValues fill it. The returned end pointer
    // must land exactly on the last byte plus one, so every test that goes through here also
    // checks that the computed size and the written size agree.
    std::vector<uint8_t> Values(const GpuProgramParameters& params, const Shading::PropertySheet* sheet,
                                bool* missing = nullptr)
    {
        std::vector<uint8_t> bytes(size_t(params.GetValuesSize()));
        const uint8_t* end =
            params.PrepareValues(sheet, GetShaderPassContext(), bytes.data(), bytes.data(), nullptr, missing);
        EXPECT_EQ(end, bytes.data() + bytes.size());
        return bytes;
    }
};
} // namespace

// Each row gives a text, a renderer code, a level and whether the text must be refused. Rows pair
// the same tag with different renderers or levels: "!!GLES31AEP" is refused for renderer 11 at
// level 2 but accepted at level 4.
TEST(GpuProgramSources, TagsDecideForRendererAndLevel)
{
    ResetGraphicsCaps();
    struct Case
    {
        const char* text;
        int renderer, level;
        bool unsupported;
    } cases[] = {
        {"!!GLES3\nx", 8, 1, true},       {"!!GLES3\nx", 11, 2, false},  {"!!GLES31AEP\nx", 11, 2, true},
        {"!!GLES31AEP\nx", 11, 4, false}, {"!!GLES31\nx", 11, 3, false}, {"!!GLES\nx", 17, 6, true},
        {"!!GL3x\nx", 17, 6, false},      {"!!GL4x\nx", 17, 10, true},   {"metal_fs x", 11, 2, true},
        {"metal_fs x", 16, 0, false},     {"!!ARBvp1.0 x", 11, 2, true}, {"vs_4_0_level_9 x", 11, 2, true},
        {"agal_vs x", 11, 2, false},      {"!!error", 11, 2, false},     {"!!GLSL x", 11, 2, true},
        {"!!GLSL x", 4, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProgramTextUnsupported(c.text, c.renderer, c.level), c.unsupported)
            << c.text << " " << c.renderer << " " << c.level;
    // The flag turns the table's first row around: renderer 8 at level 1 now takes "!!GLES3". It
    // does not widen to "!!GLES31AEP", which stays refused.
    GetGraphicsCaps().acceptsGLES3 = 1;
    EXPECT_FALSE(IsProgramTextUnsupported("!!GLES3\nx", 8, 1));
    EXPECT_TRUE(IsProgramTextUnsupported("!!GLES31AEP\nx", 8, 1));
    // This test has no fixture to clean up after it. The reset also matters at once, because the
    // creation below expects "!!GLES3" to be refused again for renderer 8.
    ResetGraphicsCaps();
    // Unusable texts are refused before any back end sees them.
    EXPECT_EQ(CreateGpuProgramFromSource("!!GLES3\nx", nullptr, 8, 1), nullptr);
}

TEST(GpuProgramSources, CreationReportsTextsOfNoKnownKind)
{
    ConsoleCapture capture;
    // "!!error" is not refused as unsupported, as the table in the test above shows, so creation
    // gets as far as reporting it. The result is null all the same.
    EXPECT_EQ(CreateGpuProgramFromSource("!!error", nullptr, 11, 2), nullptr);
    EXPECT_EQ(capture.CountOf("Shader had programs with errors, disabling subshader\n"), 1u);
    EXPECT_EQ(CreateGpuProgramFromSource("", nullptr, 11, 2), nullptr);
    EXPECT_EQ(capture.CountOf("GpuProgram creation error: empty shader string"), 1u);
    // The text has 25 characters and the message quotes only the first ten of them.
    EXPECT_EQ(CreateGpuProgramFromSource("0123456789abcdefghijklmno", nullptr, 11, 2), nullptr);
    EXPECT_EQ(capture.CountOf("Failed to create a shader variant (starts with '0123456789'). You probably have "
                              "precompiled shader asset from an old Orvex version."),
              1u);
    // Flash texts pass the check and are refused quietly.
    const size_t before = capture.Entries().size();
    EXPECT_EQ(CreateGpuProgramFromSource("agal_vs x", nullptr, 11, 2), nullptr);
    // Comparing the total number of entries catches a new message of any wording, which CountOf
    // could not do.
    EXPECT_EQ(capture.Entries().size(), before);
}

TEST(GpuProgramSources, DefineBlocksNestAndLeaveTheRest)
{
    std::string section, rest;
    ExtractDefineBlock("VERTEX",
                       "a\n#ifdef VERTEX\nv1\n#if X\nn\n#endif\n#endif\nb\n#ifdef VERTEXB\nz\n#endif\n"
                       "#ifdef VERTEX\nv2\n#endif\nc",
                       section, &rest);
    // Both VERTEX blocks are joined. The nested #if raises the depth, so the first #endif stays in
    // the section and the second closes the block. The newline after the #ifdef line's name goes
    // to the section and the one after the closing #endif to the rest, which explains the blank
    // lines. VERTEXB is not taken for VERTEX.
    EXPECT_EQ(section, "\nv1\n#if X\nn\n#endif\n\nv2\n");
    EXPECT_EQ(rest, "a\n\nb\n#ifdef VERTEXB\nz\n#endif\n\nc");
    // The strings still hold the previous result, so this also shows that both outputs are
    // replaced, not appended to.
    ExtractDefineBlock("VERTEX", "no sections", section, &rest);
    EXPECT_EQ(section, "");
    EXPECT_EQ(rest, "no sections");
}

TEST_F(GpuProgramParametersTest, ValuesAreSortedByNameAndPackedBySize)
{
    // The order checked below goes by name ID. Asking for the early name first normally gives it
    // the lower ID, and the assertion stops the test if the names were registered the other way
    // round before.
    const int early = GetFastPropertyNameID("_ParamEarly");
    const int late = GetFastPropertyNameID("_ParamLate");
    ASSERT_LT(early, late);
    GpuProgramParameters params;
    ShaderUsedProperties used;
    params.AddVectorParam(1, kShaderParamFloat, 4, "_ParamLate", -1, &used);
    params.AddVectorParam(2, kShaderParamFloat, 1, "_ParamEarly", -1, &used);
    params.AddMatrixParam(0, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, &used);
    params.AddMatrixParam(3, kShaderParamFloat, "_ParamMatrix", 4, 4, -1, &used);
    // The same name at a second index gets a value slot of its own, but is not counted again in
    // the used properties.
    params.AddVectorParam(4, kShaderParamFloat, 4, "_ParamLate", -1, &used);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusChanged);
    // The built-in matrix fills only its binding.
    EXPECT_EQ(params.builtinMatrices[kBuiltinMatrixParamMVP].index, 0);
    EXPECT_EQ(params.builtinMatrices[kBuiltinMatrixParamMV].index, -1);
    EXPECT_EQ(params.values.size(), 4u);
    // Three vectors take 16 bytes each, even the one with a single component, and the matrix takes
    // a 4-byte count word plus 64 bytes: 48 + 68 = 116. The built-in matrix takes no room here.
    EXPECT_EQ(params.GetValuesSize(), 16 * 3 + 68);
    // A name already recorded does not count again; built-in names never do.
    EXPECT_EQ(used.names.size(), 3u);
    EXPECT_EQ(used.byteSize, 16 + 16 + 68);

    params.Prepare();
    // Starts at a value that is no valid answer, so the -1 below must have been written by the
    // call. It marks a value that lies outside any constant buffer.
    int buffer = 5;
    ASSERT_NE(params.FindValueParam(early, &buffer), nullptr);
    EXPECT_EQ(buffer, -1);
    EXPECT_EQ(params.FindValueParam(early, nullptr)->index, 2);
    // _ParamEarly comes first although it was added after _ParamLate.
    EXPECT_EQ(params.values[0].nameID, early);

    Shading::PropertySheet sheet;
    sheet.SetFloat(FastPropertyName("_ParamEarly"), 2.5f);
    sheet.SetVector(FastPropertyName("_ParamLate"), Vector4f(1, 2, 3, 4));
    const std::vector<uint8_t> bytes = Values(params, &sheet);
    // A single float fills the first component of its 16-byte slot and the other three are zero.
    EXPECT_EQ(Floats(bytes, 0, 4), (std::vector<float>{2.5f, 0, 0, 0}));
    EXPECT_EQ(Floats(bytes, 16, 4), (std::vector<float>{1, 2, 3, 4}));
    uint32_t header = 0;
    // The three vectors end at byte 48. The word there counts the matrix's 16 floats, which then
    // start at byte 52.
    std::memcpy(&header, bytes.data() + 48, 4);
    EXPECT_EQ(header, 16u);
    // Missing everywhere: the identity.
    EXPECT_EQ(Floats(bytes, 52, 16), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(GpuProgramParametersTest, TexturesAndDynamicValues)
{
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_ParamGlobal", -1, nullptr);
    params.AddTextureParam(3, 1, "_ParamTexture", 2, nullptr);
    // The value is put only into the pass context and the sheet passed below is null, so finding
    // it proves the fallback to the global properties.
    GetShaderPassContext()->properties.SetVector(FastPropertyName("_ParamGlobal"), Vector4f(7, 7, 7, 7));
    bool missing = false;
    std::vector<uint8_t> bytes(size_t(params.GetValuesSize()));
    GpuProgramDynamicValues dynamic;
    params.PrepareValues(nullptr, GetShaderPassContext(), bytes.data(), bytes.data(), &dynamic, &missing);
    // The vector is found, so it is the texture, set nowhere, that raises the flag.
    EXPECT_TRUE(missing);
    GfxTextureBinding binding{};
    // The binding follows the 16-byte vector. Its unit and sampler come from the parameter even
    // though no texture was found.
    std::memcpy(&binding, bytes.data() + 16, sizeof(binding));
    EXPECT_EQ(binding.unit, 3);
    EXPECT_EQ(binding.sampler, 1);
    ASSERT_EQ(dynamic.vectors.size(), 1u);
    EXPECT_EQ(dynamic.vectors[0].offset, 0);
    EXPECT_GE(dynamic.vectors[0].sourcePosition, 0);
    EXPECT_TRUE(dynamic.textures.empty()); // not found: a default, no source to refresh from
    dynamic.Clear();
    EXPECT_TRUE(dynamic.vectors.empty());
}

// With patch notes every value says where it came from and where it went.
TEST_F(GpuProgramParametersTest, PatchNotesTellEachValuesSourceAndPlace)
{
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_NoteColor", -1, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 1, "_NoteScale", -1, nullptr);
    params.AddVectorParam(2, kShaderParamFloat, 4, "_NoteAbsent", -1, nullptr);
    params.AddVectorParam(3, kShaderParamFloat, 4, "_Time", -1, nullptr);
    params.AddMatrixParam(4, kShaderParamFloat, "_NoteMatrix", 4, 4, -1, nullptr);
    params.AddTextureParam(5, 2, "_NoteTexture", 2, nullptr);
    params.AddTextureParam(6, 3, "_NoteNoTexture", 2, nullptr);
    Shading::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_NoteColor"), Vector4f(1, 2, 3, 4));
    sheet.SetFloat(FastPropertyName("_NoteScale"), 9.0f);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // Element 12 lies 12 * 4 = 48 bytes into the matrix, which is where the check on the matrix
    // note reads its 7.
    matrix.m_Data[12] = 7.0f;
    sheet.SetMatrix(FastPropertyName("_NoteMatrix"), matrix.m_Data);
    sheet.SetTextureByID(FastPropertyName("_NoteTexture"), 2, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<uint8_t> bytes(size_t(params.GetValuesSize()));
    DisplayListPatchNotes notes;
    params.PrepareValues(&sheet, GetShaderPassContext(), bytes.data(), bytes.data(), nullptr, nullptr, &notes);
    // Neither the absent vector nor the absent texture makes the notes invalid.
    EXPECT_FALSE(notes.invalid);

    // Looks a patch up by name ID within one kind and gives null when there is none. The pointer
    // leads into the notes themselves, so it must not be used after notes.Clear() below.
    const auto find = [&](int kind, const char* name) -> const DisplayListPatch*
    {
        const int id = GetFastPropertyNameID(name);
        for (const DisplayListPatch& patch : notes.patches[kind])
            if (patch.property == id)
                return &patch;
        return nullptr;
    };
    const DisplayListPatch* color = find(kPatchVector, "_NoteColor");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->sheetOffset, sheet.FindOffset(FastPropertyName("_NoteColor"), Shading::kPropertyVector));
    EXPECT_EQ(Floats(bytes, size_t(color->destination), 4), (std::vector<float>{1, 2, 3, 4}));
    const DisplayListPatch* scale = find(kPatchFloat, "_NoteScale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(Floats(bytes, size_t(scale->destination), 1), (std::vector<float>{9}));
    const DisplayListPatch* absent = find(kPatchVector, "_NoteAbsent");
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->sheetOffset, -1) << "searched for by name at replay";
    const DisplayListPatch* time = find(kPatchVector, "_Time");
    ASSERT_NE(time, nullptr);
    // Compared as unsigned, so an ID with its top bit set counts as large and not as negative.
    EXPECT_GE(uint32_t(time->property), uint32_t(FastPropertyName::kBuiltinVectorBase)) << "the built-in ID";
    const DisplayListPatch* noted = find(kPatchMatrix, "_NoteMatrix");
    ASSERT_NE(noted, nullptr);
    EXPECT_EQ(Floats(bytes, size_t(noted->destination) + 48, 1), (std::vector<float>{7}))
        << "the matrix, after its count word";
    const DisplayListPatch* texture = find(kPatchTexture, "_NoteTexture");
    ASSERT_NE(texture, nullptr);
    // The two words carry the unit and the sampler given to AddTextureParam, 5 and 2.
    EXPECT_EQ(texture->wordA, 5);
    EXPECT_EQ(texture->wordB, 2);
    EXPECT_EQ(find(kPatchTexture, "_NoteNoTexture"), nullptr) << "a default binding stays as recorded";
    // Seven parameters leave six notes: one float, three vectors, one matrix and one texture. The
    // texture that was not found leaves none.
    EXPECT_EQ(notes.patches[kPatchFloat].size() + notes.patches[kPatchVector].size() +
                  notes.patches[kPatchMatrix].size() + notes.patches[kPatchTexture].size(),
              6u);

    // A value only the global properties hold cannot be given again.
    GpuProgramParameters global;
    global.AddVectorParam(0, kShaderParamFloat, 4, "_NoteGlobal", -1, nullptr);
    GetShaderPassContext()->properties.SetVector(FastPropertyName("_NoteGlobal"), Vector4f(1, 1, 1, 1));
    notes.Clear();
    std::vector<uint8_t> more(size_t(global.GetValuesSize()));
    global.PrepareValues(&sheet, GetShaderPassContext(), more.data(), more.data(), nullptr, nullptr, &notes);
    // Unlike _NoteAbsent, which is found nowhere and leaves the notes valid, a value taken from
    // the global properties invalidates them.
    EXPECT_TRUE(notes.invalid);
}

TEST_F(GpuProgramParametersTest, GLESBufferBindingsIndexTheListWithinTheLimit)
{
    GLESCodeDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    GetGraphicsCaps().gles.maxShaderStorageBufferBindings = 8;
    GpuProgramParameters params;
    EXPECT_TRUE(params.AddBufferParam(3, "_ParamBuffer", nullptr, 7, 9));
    // Here the binding index is the position in the list, so index 3 grows it to four entries. The
    // skipped entries are marked by a name ID of -1.
    ASSERT_EQ(params.buffers.size(), 4u);
    EXPECT_EQ(params.buffers[0].nameID, -1);
    EXPECT_EQ(params.buffers[3].a, 7);
    EXPECT_EQ(params.GetValuesSize(), 16);
    ConsoleCapture capture;
    // With a limit of 8 the valid indices are 0 to 7. The three calls try the first one past the
    // end, a negative one and the largest int, for which a size of index + 1 would overflow. Each
    // is logged and leaves the list as it was.
    EXPECT_FALSE(params.AddBufferParam(8, "_ParamBuffer", nullptr, 0, 0));
    EXPECT_FALSE(params.AddBufferParam(-1, "_ParamBuffer", nullptr, 0, 0));
    EXPECT_FALSE(params.AddBufferParam(0x7FFFFFFF, "_ParamBuffer", nullptr, 0, 0));
    EXPECT_EQ(params.buffers.size(), 4u);
    EXPECT_EQ(capture.CountOf("outside the device's 8 buffer bindings"), 3u);

    GLESCodeDevice metal(kGfxRendererMetal);
    SetGfxDevice(&metal);
    GpuProgramParameters appended;
    EXPECT_TRUE(appended.AddBufferParam(3, "_ParamBuffer", nullptr, 0, 0));
    // Under the Metal code the entry is appended, so index 3 gives a list of one and the position
    // no longer tells the binding.
    EXPECT_EQ(appended.buffers.size(), 1u);
}

TEST(GpuProgramParameterNames, ArrayNames)
{
    bool index = false;
    // The arguments are the name, its length and the array size. A "[0]" suffix makes an array
    // name even at size 1, but needs something before the bracket. A size of 2 is enough without a
    // suffix.
    EXPECT_TRUE(IsArrayName("abc[0]", 6, 1, &index));
    EXPECT_TRUE(index);
    EXPECT_FALSE(IsArrayName("[0]", 3, 1, &index));
    // The flag was true from the call before, so it is written even when the answer is no.
    EXPECT_FALSE(index);
    EXPECT_TRUE(IsArrayName("abc", 3, 2, &index));
    EXPECT_FALSE(index);
}
