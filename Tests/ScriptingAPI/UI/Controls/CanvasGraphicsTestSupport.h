/*
 * Adds to the UI fixture what graphics need to be built without a screen: a null device, the
 * shader system and a script material with the stencil properties. These systems are global, so
 * SetUp starts them in order of need and TearDown stops them, with the device set first and freed
 * last. The stencil cache and the clip registry are emptied at both ends. The helpers create
 * engine objects and hand out their script wrappers, which the tests pass to the graphics.
 */
#pragma once
// The canvas graphics tests' world with the null graphics device, shaders,
// materials, textures and sprites added; a stencil-capable material stands
// for the canvas shader. Stencil copies and clippers start empty.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/UI/Controls/ClipRegistry.h"
#include "ScriptingAPI/UI/Controls/StencilMaterialCache.h"

#include "Platform/ScriptRuntime/System/String.h"

#include <string>

namespace uigraphicstest
{
using api::StencilMaterialCache;

// Goes inside the Properties braces that NewMaterial writes. The values are the ones a material
// starts with, so a stencil copy can be told from its base by what differs.
const char kStencilProperties[] =
    "_MainTex (\"Tex\", 2D) = \"white\" { } _Stencil (\"Ref\", Float) = 0 _StencilOp (\"Op\", Float) = 0 "
    "_StencilComp (\"Comp\", Float) = 8 _StencilReadMask (\"Read\", Float) = 255 "
    "_StencilWriteMask (\"Write\", Float) = 255 _ColorMask (\"Colour\", Float) = 15 "
    "_UseUIAlphaClip (\"Clip\", Float) = 0";
// Lacks _StencilWriteMask, _UseUIAlphaClip and _MainTex, for materials that cannot take a full
// stencil set-up.
const char kNoWriteMaskProperties[] =
    "_Stencil (\"Ref\", Float) = 0 _StencilOp (\"Op\", Float) = 0 _StencilComp (\"Comp\", Float) = 8 "
    "_StencilReadMask (\"Read\", Float) = 255 _ColorMask (\"Colour\", Float) = 15";

class CanvasGraphicsTest : public UIGraphicsTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        UIGraphicsTest::AddMoreClasses(classes);
        for (const ExtraClass& extra :
             {ClassOf<Texture2D>(), ClassOf<Shader>(),
              ClassOf<::Material>(&::Material::InitializeClass, &::Material::CleanupClass),
              ClassOf<::Sprite>(&::Sprite::InitializeClass, &::Sprite::CleanupClass)})
            classes.push_back(extra);
    }
    void SetUp() override
    {
        // Set before the base SetUp, so that everything started after it finds a device.
        m_Device = ORVEX_NEW(kMemGfxDevice, GfxDeviceNull);
        SetGfxDevice(m_Device);
        UIGraphicsTest::SetUp();
        // TearDown does not free the property names, so a later test in the same process finds
        // them and must not make them twice.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        InitShaderKeywords();
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        Shading::InitShaderRuntime();
        api::ClipRegistry::ResetForTests();
        StencilMaterialCache::ClearAll();
        // Comes last, as parsing the shader text needs the keywords, tags and shader runtime
        // started above.
        uiMaterial = NewMaterial("Test/UI", kStencilProperties);
    }
    void TearDown() override
    {
        // The cache is static and its copies are materials of this test, so it is emptied while
        // the object world is still up.
        StencilMaterialCache::ClearAll();
        api::ClipRegistry::ResetForTests();
        UIGraphicsTest::TearDown();
        Shader::CleanupShaderSystem();
        CleanupShaderKeywords();
        DestroyShaderPassContext();
        // Cleared before the delete, so the global never points at a freed device.
        SetGfxDevice(nullptr);
        ORVEX_DELETE(kMemGfxDevice, m_Device);
    }

    api::Material* NewMaterial(const std::string& name, const std::string& properties)
    {
        // One pass with programs that hold only their header: nothing is drawn on the null device,
        // and the tests need just the properties.
        const std::string text = "Shader \"" + name + "\" { Properties { " + properties +
                                 " } SubShader { Pass { Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" "
                                 "{ SubProgram { \"!!GLES3\" } } } } }";
        Shader* shader = objecttest::NewObject<Shader>();
        shader->Reset();
        shader->SetScriptText(text.data(), text.size());
        auto* material = zelkor::New<api::Material>(ScriptOf<api::Shader>(shader));
        material->set_name(System::String::New(name));
        return material;
    }
    static int Read(api::Material* material, const char* property)
    {
        // The cast drops any fraction, so this suits properties that hold whole numbers, such as
        // the stencil values.
        return static_cast<int>(material->GetFloatByName(System::String::New(property)));
    }
    // The script pointer stays non-null after its engine object is destroyed; the comparison
    // through EngineRef is what notices the loss.
    static bool Alive(api::Material* material) { return zelkor::EngineRef<api::Material>(material) != nullptr; }

    static GameObject* GameObjectOf(api::Component* component)
    {
        return static_cast<GameObject*>(ScriptingObjectGetCachedPtr(ToScripting(component->get_gameObject())));
    }
    static ::CanvasRenderer* RendererOf(api::Graphic* graphic)
    {
        return static_cast<::CanvasRenderer*>(
            ScriptingObjectGetCachedPtr(ToScripting(graphic->get_attachedCanvasRenderer())));
    }

    // A w x h sprite over a readable texture of the same size, with a border
    // (left, bottom, right, top).
    api::Sprite* NewSprite(float w, float h, Vector4f border = Vector4f(0, 0, 0, 0), float pixelsPerUnit = 100)
    {
        ::Sprite* sprite = objecttest::NewObject<::Sprite>();
        sprite->Reset();
        ::Texture2D* texture = ::Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        texture->InitTexture(int(w), int(h), kTexFormatRGBA32);
        sprite->SetRect(Rectf(0, 0, w, h));
        sprite->SetBorder(border);
        sprite->SetPixelsToUnits(pixelsPerUnit);
        // The sprite is put together by hand, so its render data is filled here too. The texture
        // rect covers the whole texture, which makes the UVs run from 0 to 1.
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = texture;
        rd.textureRect = Rectf(0, 0, w, h);
        return ScriptOf<api::Sprite>(sprite);
    }

    // Graphics here always get the stencil-capable material: the canvas's
    // default material is made once per process and would outlive the
    // object engine of one test.
    template <class T> T* NewGraphic(const char* name, GameObject* parent, float width = 100, float height = 100)
    {
        // This template hides the base's of the same name; a test that wants a graphic without
        // uiMaterial calls the base version by its full name.
        T* graphic = UIGraphicsTest::NewGraphic<T>(name, parent, width, height);
        graphic->set_baseMaterial(uiMaterial);
        return graphic;
    }

    api::Material* uiMaterial = nullptr;

private:
    // Owned by the fixture from SetUp to the end of TearDown.
    GfxDevice* m_Device = nullptr;
};

} // namespace uigraphicstest
