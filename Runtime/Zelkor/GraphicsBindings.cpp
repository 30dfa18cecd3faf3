#include "Runtime/Zelkor/GraphicsBindings.h"

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/MatrixStack.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cstring>

namespace
{
// The class the engine fills for get_lightmaps, and where its two texture
// fields lie; looked up again when the class changes (a new domain).
struct LightmapDataLayout
{
    ScriptingClassPtr klass = nullptr;
    int32_t lightmapOffset = 0;
    int32_t indirectOffset = 0;
};

const LightmapDataLayout& GetLightmapDataLayout()
{
    static LightmapDataLayout s_Layout;
    ScriptingClassPtr klass = FindScriptClass("OrvexEngine.dll", "OrvexEngine", "LightmapData");
    if (klass != s_Layout.klass)
    {
        s_Layout = LightmapDataLayout();
        ZelkorField* lightmap = klass ? zelkor_class_get_field_from_name(klass, "m_Lightmap") : nullptr;
        ZelkorField* indirect = klass ? zelkor_class_get_field_from_name(klass, "m_IndirectLightmap") : nullptr;
        if (lightmap != nullptr && indirect != nullptr)
            s_Layout = {klass, zelkor_field_get_offset(lightmap), zelkor_field_get_offset(indirect)};
    }
    return s_Layout;
}

ScriptingObjectPtr& FieldAt(ScriptingObjectPtr object, int32_t offset)
{
    return *reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<char*>(object) + offset);
}

// The instance ID of a live 2D texture, else 0.
int LiveTexture2DID(ScriptingObjectPtr texture)
{
    Object* object = ScriptingObjectGetCachedPtr(texture);
    return object != nullptr && object->IsDerivedFromClass(Texture2D::kClassID) ? object->GetInstanceID() : 0;
}

ScriptingObjectPtr ScriptTextureOf(const PPtr<Texture2D>& texture)
{
    return GetOrCreateScriptObjectOf(texture.Dereference());
}

template <class F> void WithDevice(F&& call)
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        call(*device);
}
} // namespace

void RenderSettings_Set_Custom_PropFog(bool value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetUseFog(value);
}

int RenderSettings_Get_Custom_PropFogMode()
{
    RenderSettings* settings = GetRenderSettings();
    return settings ? settings->m_FogMode : 0;
}

void RenderSettings_Set_Custom_PropFogMode(int value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogMode(value);
}

void RenderSettings_CUSTOM_INTERNAL_set_fogColor(const ColorRGBAf& value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogColor(value);
}

float RenderSettings_Get_Custom_PropFogDensity()
{
    RenderSettings* settings = GetRenderSettings();
    return settings ? settings->m_FogDensity : 0.0f;
}

float RenderSettings_Get_Custom_PropFogStartDistance()
{
    RenderSettings* settings = GetRenderSettings();
    return settings ? settings->m_LinearFogStart : 0.0f;
}

void RenderSettings_Set_Custom_PropFogStartDistance(float value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetLinearFogStart(value);
}

float RenderSettings_Get_Custom_PropFogEndDistance()
{
    RenderSettings* settings = GetRenderSettings();
    return settings ? settings->m_LinearFogEnd : 0.0f;
}

void RenderSettings_Set_Custom_PropFogEndDistance(float value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetLinearFogEnd(value);
}

void RenderSettings_CUSTOM_INTERNAL_set_ambientLight(const ColorRGBAf& value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetAmbientSkyColor(value);
}

void QualitySettings_Set_Custom_PropPixelLightCount(int value)
{
    if (QualitySettings* settings = GetQualitySettingsIfExists())
        settings->SetPixelLightCount(value);
}

void QualitySettings_Set_Custom_PropMasterTextureLimit(int value)
{
    if (QualitySettings* settings = GetQualitySettingsIfExists())
        settings->SetTextureQuality(value);
}

void QualitySettings_Set_Custom_PropAnisotropicFiltering(int value)
{
    if (QualitySettings* settings = GetQualitySettingsIfExists())
        settings->SetAnisotropicTextures(value);
}

void QualitySettings_Set_Custom_PropLodBias(float value)
{
    if (QualitySettings* settings = GetQualitySettingsIfExists())
        settings->SetLODBias(value);
}

void QualitySettings_Set_Custom_PropBlendWeights(int value)
{
    if (QualitySettings* settings = GetQualitySettingsIfExists())
        settings->SetBlendWeights(value);
}

int QualitySettings_Get_Custom_PropActiveColorSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1 ? 1 : 0;
}

ScriptingArrayPtr LightmapSettings_Get_Custom_PropLightmaps()
{
    const LightmapDataLayout& layout = GetLightmapDataLayout();
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    const size_t count = settings ? settings->m_Lightmaps.size() : 0;
    if (layout.klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(layout.klass, intptr_t(count));
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr data = ScriptingObjectNew(layout.klass);
        if (data == nullptr)
            continue;
        const LightmapData& entry = settings->m_Lightmaps[i];
        FieldAt(data, layout.lightmapOffset) = ScriptTextureOf(entry.m_Lightmap);
        FieldAt(data, layout.indirectOffset) = ScriptTextureOf(entry.m_IndirectLightmap);
        ScriptingArraySetRef(array, intptr_t(i), data);
    }
    return array;
}

void LightmapSettings_Set_Custom_PropLightmaps(ScriptingArrayPtr lightmaps)
{
    const LightmapDataLayout& layout = GetLightmapDataLayout();
    dynamic_array<LightmapData> entries(kMemTempAlloc);
    const intptr_t count = ScriptingArrayLength(lightmaps);
    entries.reserve(size_t(count));
    for (intptr_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr data =
            *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(lightmaps, i, sizeof(ScriptingObjectPtr)));
        if (data == nullptr)
            RaiseNullReferenceException("Element %d is null", int(i));
        LightmapData entry;
        if (layout.klass != nullptr)
        {
            entry.m_Lightmap.SetInstanceID(LiveTexture2DID(FieldAt(data, layout.lightmapOffset)));
            entry.m_IndirectLightmap.SetInstanceID(LiveTexture2DID(FieldAt(data, layout.indirectOffset)));
        }
        entries.push_back(entry);
    }
    if (LightmapSettings* settings = GetLightmapSettingsIfExists())
        settings->ReplaceLightmaps(entries);
}

void Graphics_CUSTOM_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    Texture* from = static_cast<Texture*>(ScriptingObjectGetCachedPtr(source));
    RenderTexture* to = static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(destination));
    if (from != nullptr || to == nullptr)
    {
        if (Material* copy = ImageFilters::GetBlitCopyMaterial())
            ImageFilters::Blit(from, to, copy, -1, true, -1);
        return;
    }
    // No source: the screen under the current camera (or the destination's
    // size) is grabbed into the destination.
    Rectf rect(0.0f, 0.0f, float(to->GetWidth()), float(to->GetHeight()));
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager ? manager->GetCurrentCamera() : nullptr)
        rect = camera->GetScreenViewportRect();
    to->GrabPixels(zelkor::FloatToInt<int>(rect.x), zelkor::FloatToInt<int>(rect.y),
                   zelkor::FloatToInt<int>(rect.width), zelkor::FloatToInt<int>(rect.height));
}

Resolution Screen_Get_Custom_PropCurrentResolution()
{
    return GetScreenManager().GetCurrentResolution();
}

int Screen_Get_Custom_PropWidth()
{
    return GetScreenManager().GetWidth();
}

int Screen_Get_Custom_PropHeight()
{
    return GetScreenManager().GetHeight();
}

float Screen_Get_Custom_PropDpi()
{
    return GetScreenManager().GetDPI();
}

void Screen_Set_Custom_PropSleepTimeout(int value)
{
    GetScreenManager().SetSleepTimeout(value);
}

void GL_CUSTOM_Vertex3(float x, float y, float z)
{
    WithDevice([&](GfxDevice& device) { device.ImmediateVertex(x, y, z); });
}

void GL_CUSTOM_INTERNAL_CALL_Color(const ColorRGBAf& color)
{
    WithDevice([&](GfxDevice& device) { device.ImmediateColor(color.r, color.g, color.b, color.a); });
}

void GL_CUSTOM_TexCoord2(float x, float y)
{
    WithDevice([&](GfxDevice& device) { device.ImmediateTexCoordAll(x, y, 0.0f); });
}

void GL_CUSTOM_MultiTexCoord2(int unit, float x, float y)
{
    WithDevice([&](GfxDevice& device) { device.ImmediateTexCoord(unit, x, y, 0.0f); });
}

void GL_CUSTOM_Begin(int mode)
{
    int shape;
    switch (mode)
    {
    case 1:
        shape = kPrimitiveLines;
        break;
    case 4:
        shape = kPrimitiveTriangles;
        break;
    case 5:
        shape = kPrimitiveTriangleStrip;
        break;
    case 7:
        shape = kPrimitiveQuads;
        break;
    default:
        RaiseOrvexException("Invalid mode for GL.Begin");
    }
    // The channel bindings of the pass a script set last, if any.
    const void* channels = GetScriptPassMemory().channels;
    WithDevice(
        [&](GfxDevice& device)
        {
            if (channels == nullptr)
                return device.ImmediateBegin(shape);
            const ShaderInputMap bindings = static_cast<const VertexChannelBindings*>(channels)->ToInputMap();
            device.ImmediateBegin(shape, &bindings);
        });
}

void GL_CUSTOM_End()
{
    WithDevice([](GfxDevice& device) { device.ImmediateEnd(); });
}

void GL_CUSTOM_LoadOrtho()
{
    if (IsGfxDevice())
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f);
}

void GL_CUSTOM_PushMatrix()
{
    WithDevice(
        [](GfxDevice& device)
        {
            viewMatrixStack.Push(device.GetViewMatrix());
            worldMatrixStack.Push(device.GetWorldMatrix());
            projectionMatrixStack.Push(device.GetProjectionMatrix());
        });
}

void GL_CUSTOM_PopMatrix()
{
    WithDevice(
        [](GfxDevice& device)
        {
            worldMatrixStack.Pop();
            viewMatrixStack.Pop();
            projectionMatrixStack.Pop();
            device.SetViewMatrix(viewMatrixStack.Top());
            device.SetWorldMatrix(worldMatrixStack.Top());
            device.SetProjectionMatrix(projectionMatrixStack.Top());
        });
}

ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f& screenPosition)
{
    GUILayer* layer = GetEngineObjectOrRaise<GUILayer>(self);
    float pixelRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GameObject* gameObject = layer->GetGameObjectPtr();
    if (Component* camera = gameObject ? gameObject->FindComponent(Camera::kClassID) : nullptr)
    {
        const Rectf rect = static_cast<Camera*>(camera)->GetScreenViewportRect();
        pixelRect[0] = rect.x;
        pixelRect[1] = rect.y;
        pixelRect[2] = rect.width;
        pixelRect[3] = rect.height;
    }
    return GetOrCreateScriptObjectOf(layer->HitTest(Vector2f(screenPosition.x, screenPosition.y), pixelRect));
}

// Gizmos are drawn in the editor only.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(const Vector3f&, float) {}
void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf&) {}

void RegisterGraphicsBindings()
{
    RegisterInternalCall("OrvexEngine.RenderSettings::set_fog", &RenderSettings_Set_Custom_PropFog);
    RegisterInternalCall("OrvexEngine.RenderSettings::get_fogMode", &RenderSettings_Get_Custom_PropFogMode);
    RegisterInternalCall("OrvexEngine.RenderSettings::set_fogMode", &RenderSettings_Set_Custom_PropFogMode);
    RegisterInternalCall("OrvexEngine.RenderSettings::INTERNAL_set_fogColor",
                         &RenderSettings_CUSTOM_INTERNAL_set_fogColor);
    RegisterInternalCall("OrvexEngine.RenderSettings::get_fogDensity", &RenderSettings_Get_Custom_PropFogDensity);
    RegisterInternalCall("OrvexEngine.RenderSettings::get_fogStartDistance",
                         &RenderSettings_Get_Custom_PropFogStartDistance);
    RegisterInternalCall("OrvexEngine.RenderSettings::set_fogStartDistance",
                         &RenderSettings_Set_Custom_PropFogStartDistance);
    RegisterInternalCall("OrvexEngine.RenderSettings::get_fogEndDistance",
                         &RenderSettings_Get_Custom_PropFogEndDistance);
    RegisterInternalCall("OrvexEngine.RenderSettings::set_fogEndDistance",
                         &RenderSettings_Set_Custom_PropFogEndDistance);
    RegisterInternalCall("OrvexEngine.RenderSettings::INTERNAL_set_ambientLight",
                         &RenderSettings_CUSTOM_INTERNAL_set_ambientLight);
    RegisterInternalCall("OrvexEngine.QualitySettings::set_pixelLightCount",
                         &QualitySettings_Set_Custom_PropPixelLightCount);
    RegisterInternalCall("OrvexEngine.QualitySettings::set_masterTextureLimit",
                         &QualitySettings_Set_Custom_PropMasterTextureLimit);
    RegisterInternalCall("OrvexEngine.QualitySettings::set_anisotropicFiltering",
                         &QualitySettings_Set_Custom_PropAnisotropicFiltering);
    RegisterInternalCall("OrvexEngine.QualitySettings::set_lodBias", &QualitySettings_Set_Custom_PropLodBias);
    RegisterInternalCall("OrvexEngine.QualitySettings::set_blendWeights", &QualitySettings_Set_Custom_PropBlendWeights);
    RegisterInternalCall("OrvexEngine.QualitySettings::get_activeColorSpace",
                         &QualitySettings_Get_Custom_PropActiveColorSpace);
    RegisterInternalCall("OrvexEngine.LightmapSettings::get_lightmaps", &LightmapSettings_Get_Custom_PropLightmaps);
    RegisterInternalCall("OrvexEngine.LightmapSettings::set_lightmaps", &LightmapSettings_Set_Custom_PropLightmaps);
    RegisterInternalCall("OrvexEngine.Graphics::Blit", &Graphics_CUSTOM_Blit);
    RegisterInternalCall("OrvexEngine.Screen::get_currentResolution", &Screen_Get_Custom_PropCurrentResolution);
    RegisterInternalCall("OrvexEngine.Screen::get_width", &Screen_Get_Custom_PropWidth);
    RegisterInternalCall("OrvexEngine.Screen::get_height", &Screen_Get_Custom_PropHeight);
    RegisterInternalCall("OrvexEngine.Screen::get_dpi", &Screen_Get_Custom_PropDpi);
    RegisterInternalCall("OrvexEngine.Screen::set_sleepTimeout", &Screen_Set_Custom_PropSleepTimeout);
    RegisterInternalCall("OrvexEngine.GL::Vertex3", &GL_CUSTOM_Vertex3);
    RegisterInternalCall("OrvexEngine.GL::INTERNAL_CALL_Color", &GL_CUSTOM_INTERNAL_CALL_Color);
    RegisterInternalCall("OrvexEngine.GL::TexCoord2", &GL_CUSTOM_TexCoord2);
    RegisterInternalCall("OrvexEngine.GL::MultiTexCoord2", &GL_CUSTOM_MultiTexCoord2);
    RegisterInternalCall("OrvexEngine.GL::Begin", &GL_CUSTOM_Begin);
    RegisterInternalCall("OrvexEngine.GL::End", &GL_CUSTOM_End);
    RegisterInternalCall("OrvexEngine.GL::LoadOrtho", &GL_CUSTOM_LoadOrtho);
    RegisterInternalCall("OrvexEngine.GL::PushMatrix", &GL_CUSTOM_PushMatrix);
    RegisterInternalCall("OrvexEngine.GL::PopMatrix", &GL_CUSTOM_PopMatrix);
    RegisterInternalCall("OrvexEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_CUSTOM_INTERNAL_CALL_HitTest);
    RegisterInternalCall("OrvexEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_CUSTOM_INTERNAL_CALL_DrawLine);
    RegisterInternalCall("OrvexEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
                         &Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere);
    RegisterInternalCall("OrvexEngine.Gizmos::INTERNAL_set_color", &Gizmos_CUSTOM_INTERNAL_set_color);
}
