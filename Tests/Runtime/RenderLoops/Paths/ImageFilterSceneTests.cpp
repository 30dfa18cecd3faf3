// Image filters on a camera over the real device: a filter marked to run
// after the opaque geometry filters what is drawn by then, and the
// transparent objects drawn after it stay as drawn. Each case runs in a
// fresh process: the display framebuffer takes its size from the first
// context.
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kSide = 16;

// The colour of "_Color", unlit, in the queue the tags give.
std::string UnlitColorShader(const char* name, const char* tags)
{
    return std::string("Shader \"") + name + R"(" {
Properties {
 _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
 )" + tags +
           R"(
 Pass {
  Program "vp" {
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _Color;
out highp vec4 color;
void main() { color = _Color; }
#endif
"
  }
  }
  Program "fp" {
  SubProgram "gles3 " {
"!!GLES3"
  }
  }
 }
}
Fallback Off
})";
}

// Graphics.Blit's copy with every colour turned over.
constexpr char kInvertShader[] = R"(Shader "Test/Invert" {
Properties {
 _MainTex ("Texture", 2D) = "white" { }
}
SubShader {
 Pass {
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp sampler2D _MainTex;
in highp vec2 uv;
out highp vec4 color;
void main() { color = vec4(1.0 - texture(_MainTex, uv).rgb, 1.0); }
#endif
"
  }
  }
  Program "fp" {
  SubProgram "gles3 " {
"!!GLES3"
  }
  }
 }
}
Fallback Off
})";

Material* g_Invert = nullptr;
int g_FilterRuns = 0;
void InvertFilter(Behaviour*, RenderTexture* source, RenderTexture* destination)
{
    ++g_FilterRuns;
    ImageFilters::Blit(source, destination, g_Invert, -1, true, -1);
}

Material* MaterialFromText(const std::string& text, const ColorRGBAf& color)
{
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    shader->Reset();
    shader->SetScriptText(text.data(), text.size());
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), color);
    return material;
}

struct Pixel
{
    uint8_t r, g, b;
    bool operator==(const Pixel&) const = default;
};

// A red wall fills the view and a green transparent box sits in its middle;
// the camera's filter inverts what it is given. Returns the wall's pixel
// and the box's.
void DrawWithInvertingFilter(bool afterOpaque, Pixel& wall, Pixel& box)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kSide, kSide, true);
    ASSERT_TRUE(scene.Ready()) << "no OpenGL ES 3 device";
    Camera& camera = scene.NewCamera(Vector3f(0, 0, 0), 60.0f, ColorRGBAf(0, 0, 0, 1));
    Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
    const Quaternionf none(0, 0, 0, 1);
    Material* opaque = MaterialFromText(UnlitColorShader("Test/UnlitOpaque", ""), ColorRGBAf(1, 0, 0, 1));
    Material* transparent = MaterialFromText(
        UnlitColorShader("Test/UnlitTransparent", "Tags { \"Queue\" = \"Transparent\" }"), ColorRGBAf(0, 1, 0, 1));
    scene.NewMeshObject("Wall", *cube, opaque, Vector3f(0, 0, 10), none)
        .GetGameObject()
        .GetTransform()
        ->SetLocalScale(Vector3f(20, 20, 1));
    scene.NewMeshObject("Box", *cube, transparent, Vector3f(0, 0, 3), none);
    g_Invert = MaterialFromText(kInvertShader, ColorRGBAf(1, 1, 1, 1));
    g_FilterRuns = 0;

    const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
    ASSERT_NE(hooks.getImageFilters, nullptr);
    ASSERT_NE(camera.GetRenderLoop(), nullptr);
    ImageEffectChain* filters = hooks.getImageFilters(*camera.GetRenderLoop());
    ASSERT_NE(filters, nullptr);
    // The entry a script class with the opaque attribute joins with.
    filters->Add({&camera, &InvertFilter, 0, uint8_t(afterOpaque ? 1 : 0)});
    ASSERT_EQ(filters->GetOpaqueFilters().size(), afterOpaque ? 1u : 0u);

    scene.RenderFrame();
    EXPECT_EQ(g_FilterRuns, 1);
    std::vector<uint8_t> image(size_t(kSide) * kSide * 4, 0);
    ImageReference readback(kSide, kSide, kSide * 4, kTexFormatRGBA32, image.data());
    ASSERT_TRUE(scene.Device().ReadbackImage(readback, 0, 0, kSide, kSide, 0, 0));
    auto at = [&](int x, int y)
    {
        const uint8_t* p = &image[(size_t(y) * kSide + x) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    wall = at(1, 1);
    box = at(kSide / 2, kSide / 2);
    filters->Remove(&camera, &InvertFilter);
}
} // namespace

TEST(ImageFilterScene, AnOpaqueFilterRunsBeforeTheTransparentObjectsWhichStayAsDrawn)
{
    RunInChildProcess(
        []
        {
            Pixel wall{}, box{};
            DrawWithInvertingFilter(true, wall, box);
            EXPECT_EQ(wall, (Pixel{0, 255, 255})) << "the opaque wall was filtered";
            EXPECT_EQ(box, (Pixel{0, 255, 0})) << "the transparent box was drawn after the filter";
        });
}

TEST(ImageFilterScene, AFinalFilterRunsAfterTheTransparentObjectsToo)
{
    RunInChildProcess(
        []
        {
            Pixel wall{}, box{};
            DrawWithInvertingFilter(false, wall, box);
            EXPECT_EQ(wall, (Pixel{0, 255, 255}));
            EXPECT_EQ(box, (Pixel{255, 0, 255})) << "the box was filtered with the rest";
        });
}
