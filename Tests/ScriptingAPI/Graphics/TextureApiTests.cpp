/*
 * Checks what the texture wrappers send to the native side, by registering fakes that write each
 * call and its arguments as text into one shared log. Comparing the whole log covers the order of
 * calls as well as the values, including those a shorter overload fills in. A test clears the log
 * before the calls it wants to compare. The last test needs no fakes: it looks at parents,
 * namespaces and field offsets.
 */
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace OrvexEngine;

std::vector<std::string> s_Calls;
// The answer AnswerColorSpace will give. A test sets it before calling the constructor that asks.
int32_t s_ColorSpace = 0;

// The cast drops the function's type, so a fake's parameters must be kept in step with the
// wrapper's call by hand. The names here carry no parameter list, so one name stands for the
// method whatever its arguments.
template <class F> void Fake(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

void RecordCreate(RenderTexture*)
{
    s_Calls.push_back("create");
}
void RecordWidth(RenderTexture*, int32_t value)
{
    s_Calls.push_back("width " + std::to_string(value));
}
void RecordHeight(RenderTexture*, int32_t value)
{
    s_Calls.push_back("height " + std::to_string(value));
}
void RecordDepth(RenderTexture*, int32_t value)
{
    s_Calls.push_back("depth " + std::to_string(value));
}
// Written as a number, so the log can also show values that have no enumerator.
void RecordFormat(RenderTexture*, RenderTextureFormat value)
{
    s_Calls.push_back("format " + std::to_string(int(value)));
}
void RecordSRGB(RenderTexture*, bool value)
{
    s_Calls.push_back(value ? "sRGB" : "linear");
}
ColorSpace AnswerColorSpace()
{
    return ColorSpace(s_ColorSpace);
}

// Words are added only for flags that are set and for a handle that isn't null. An entry without
// "linear" or "handle" therefore proves that false and null were passed.
void RecordTexture2D(Texture2D*, int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear,
                     void* handle)
{
    s_Calls.push_back("texture " + std::to_string(width) + "x" + std::to_string(height) + " " +
                      std::to_string(int(format)) + (mipmap ? " mips" : "") + (linear ? " linear" : "") +
                      (handle ? " handle" : ""));
}
void RecordApply(Texture2D*, bool mipmaps, bool unreadable)
{
    s_Calls.push_back(std::string("apply") + (mipmaps ? " mips" : "") + (unreadable ? " unreadable" : ""));
}
void RecordReadPixels(Texture2D*, Rect& rect, int32_t x, int32_t y, bool mipmaps)
{
    s_Calls.push_back("read " + std::to_string(int(rect.width)) + " at " + std::to_string(x) + "," + std::to_string(y) +
                      (mipmaps ? " mips" : ""));
    // The rectangle comes by reference. Overwriting its width would reach the caller's variable if
    // the wrapper passed that on directly.
    rect.width = -1.0f; // the wrapper passes a copy
}
} // namespace

// In the expected log "create" comes first, then width, height, depth and format, with the colour
// flag last. Any change to this order in the constructor fails the test.
TEST(TextureApi, TheRenderTextureConstructorSetsEverythingBeforeCreation)
{
    Fake("OrvexEngine.RenderTexture::Internal_CreateRenderTexture", &RecordCreate);
    Fake("OrvexEngine.RenderTexture::Internal_SetWidth", &RecordWidth);
    Fake("OrvexEngine.RenderTexture::Internal_SetHeight", &RecordHeight);
    Fake("OrvexEngine.RenderTexture::set_depth", &RecordDepth);
    Fake("OrvexEngine.RenderTexture::set_format", &RecordFormat);
    Fake("OrvexEngine.RenderTexture::Internal_SetSRGBReadWrite", &RecordSRGB);
    Fake("OrvexEngine.QualitySettings::get_activeColorSpace", &AnswerColorSpace);

    // Default follows the active colour space: linear for 0, sRGB for 1. Linear and sRGB ignore
    // it, which is why each is paired with the opposite space. 7 is no named mode, and it gives
    // linear even in space 1, so it isn't treated like Default.
    const struct
    {
        RenderTextureReadWrite mode;
        int32_t colorSpace;
        const char* flag;
    } cases[] = {
        {RenderTextureReadWrite::Default, 0, "linear"}, {RenderTextureReadWrite::Default, 1, "sRGB"},
        {RenderTextureReadWrite::Linear, 1, "linear"},  {RenderTextureReadWrite::sRGB, 0, "sRGB"},
        {RenderTextureReadWrite(7), 1, "linear"},
    };
    for (const auto& c : cases)
    {
        // Each case needs an empty log, as the comparison covers everything recorded since the
        // last clear.
        s_Calls.clear();
        s_ColorSpace = c.colorSpace;
        zelkor::New<RenderTexture>(64, 32, 24, RenderTextureFormat(2), c.mode);
        const std::vector<std::string> expected = {"create", "width 64", "height 32", "depth 24", "format 2", c.flag};
        EXPECT_EQ(s_Calls, expected) << int(c.mode) << " in colour space " << c.colorSpace;
    }
}

TEST(TextureApi, Texture2DFormsPassTheirFixedValues)
{
    Fake("OrvexEngine.Texture2D::Internal_Create", &RecordTexture2D);
    Fake("OrvexEngine.Texture2D::Apply", &RecordApply);
    Fake("OrvexEngine.Texture2D::INTERNAL_CALL_ReadPixels", &RecordReadPixels);
    s_Calls.clear();
    // This form takes only the mipmap flag. The expected "texture 8x4 3 mips" shows RGB24 sent as
    // 3, with linear false and no handle filled in.
    Texture2D* texture = zelkor::New<Texture2D>(8, 4, TextureFormat::RGB24, true);
    // Without arguments it asks for mipmaps and leaves the texture readable, since "unreadable" is
    // missing from the log.
    texture->ApplyOverload2();
    const Rect rect(0, 0, 5, 5);
    texture->ReadPixels(rect, 2, 3);
    // The fake has set the width it received to -1 by now, so 5 shows that the caller's rectangle
    // was not touched.
    EXPECT_EQ(rect.width, 5.0f);
    const std::vector<std::string> expected = {"texture 8x4 3 mips", "apply mips", "read 5 at 2,3 mips"};
    EXPECT_EQ(s_Calls, expected);
}

TEST(TextureApi, ClassesAndTheLayoutsTheEngineReads)
{
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<Texture>()), zelkor::ClassOf<Object>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<Texture2D>()), zelkor::ClassOf<Texture>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<RenderTexture>()), zelkor::ClassOf<Texture>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<GUILayer>()), zelkor::ClassOf<Behaviour>());
    for (ZelkorClass* klass :
         {zelkor::ClassOf<Graphics>(), zelkor::ClassOf<Screen>(), zelkor::ClassOf<GL>(), zelkor::ClassOf<Gizmos>(),
          zelkor::ClassOf<RenderSettings>(), zelkor::ClassOf<QualitySettings>(), zelkor::ClassOf<LightmapSettings>()})
        EXPECT_STREQ(zelkor_class_get_namespace(klass), "OrvexEngine");

    // The lightmap texture first, the indirect one after it, right after
    // the header.
    ZelkorClass* data = zelkor::ClassOf<LightmapData>();
    ZelkorField* lightmap = zelkor_class_get_field_from_name(data, "m_Lightmap");
    ZelkorField* indirect = zelkor_class_get_field_from_name(data, "m_IndirectLightmap");
    ASSERT_NE(lightmap, nullptr);
    ASSERT_NE(indirect, nullptr);
    EXPECT_EQ(zelkor_field_get_offset(lightmap), ZELKOR_OBJECT_HEADER_SIZE);
    // The second offset is written in terms of the pointer size, so the check holds for 32-bit and
    // 64-bit builds alike.
    EXPECT_EQ(zelkor_field_get_offset(indirect), ZELKOR_OBJECT_HEADER_SIZE + int32_t(sizeof(void*)));
    // Both references must start as null, so an entry without lightmaps can be told from a filled
    // one.
    LightmapData* entry = zelkor::New<LightmapData>();
    EXPECT_EQ(entry->m_Lightmap, nullptr);
    EXPECT_EQ(entry->m_IndirectLightmap, nullptr);

    static_assert(sizeof(Resolution) == 12);
    EXPECT_TRUE(zelkor_class_is_valuetype(zelkor::ClassOf<Resolution>()));
}
