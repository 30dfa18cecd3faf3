/*
 * A Google Test fixture starts a small engine before each test and stops it afterwards, so tests
 * can drive graphics objects through the script bridge. Setup goes from the null device to the
 * object classes, then the shader tables and pass state, and last the script bridge. The helpers
 * make shaders, a script mapper and script wrappers inside that running engine, so they belong in
 * a test body, between SetUp and TearDown. Much of the state is global, which is why teardown has
 * to clear it by hand.
 */
#pragma once
// The bridge over the graphics classes: the null device, the shader and
// material assets, mesh and sprite renderers, the property-name table, the
// shader tags and the global pass state. No built-in resources: a material
// without a shader reads as having none.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace graphicstest
{

class GraphicsBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = ORVEX_NEW(kMemGfxDevice, GfxDeviceNull);
        SetGfxDevice(m_Device);
        // The graphics classes are appended to the standard test list before the engine starts,
        // since StartObjectEngine receives the whole list in one call. An entry with hooks passes
        // its own class setup and, where given, cleanup.
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        for (const ExtraClass& extra :
             {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
              ClassOf<TextAsset>(), ClassOf<Shader>(),
              ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass), ClassOf<ScriptMapper>(),
              ClassOf<ShaderVariantCollection>(), ClassOf<Mesh>(),
              ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
              ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass), ClassOf<MeshFilter>(&MeshFilter::InitializeClass),
              ClassOf<SpriteRenderer>(&SpriteRenderer::InitializeClass, &SpriteRenderer::CleanupClass),
              ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass)})
            classes.push_back(extra);
        objecttest::StartObjectEngine(classes);
        // TearDown leaves this table in place, so a later test in the same process can find it
        // already made and must not initialize it again.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        InitShaderKeywords();
        // TearDown does not clear the tags, so they are dropped here first and every test begins
        // with a newly built table.
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        InstallShaderNameLookup();
        Shading::InitShaderRuntime();
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        manager = std::make_unique<ScriptingManager>();
        {
            // The capture ends with this block: it covers the bridge start but not the output of
            // the test itself.
            ConsoleCapture quiet;
            StartScriptBridge(*manager);
        }
    }
    void TearDown() override
    {
        // Pending calls go first, while the objects and managers they may refer to still exist.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        Shader::CleanupShaderSystem();
        // The slot is emptied whether or not the test called MakeScriptMapper, so it holds no
        // stale pointer once the objects are gone.
        SetGameManager(kScriptMapper, nullptr);
        objecttest::StopObjectEngine();
        StopScriptBridge();
        // The bridge was started with a reference to this manager, so the manager is released only
        // after the bridge has stopped.
        manager.reset();
        DestroyShaderPassContext();
        // The global pointer is cleared before the delete, so it never names a freed device.
        SetGfxDevice(nullptr);
        ORVEX_DELETE(kMemGfxDevice, m_Device);
    }

    // One subshader of passCount passes of two empty programs (the null
    // device takes any text).
    static Shader* MakeShader(const std::string& name, const std::string& properties = "",
                              const std::string& subShaderBody = "", int passCount = 1)
    {
        // A passCount of 2 appends two identical Pass blocks, and 0 leaves the subshader with only
        // subShaderBody. That body comes before the passes. All arguments are pasted in unescaped,
        // so a quote inside name would end the shader name early.
        std::string passes;
        for (int i = 0; i < passCount; ++i)
            passes += " Pass { Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { "
                      "\"!!GLES3\" } } }";
        const std::string text = "Shader \"" + name + "\" { Properties { " + properties + " } SubShader { " +
                                 subShaderBody + passes + " } }";
        Shader* shader = objecttest::NewObject<Shader>();
        shader->Reset();
        shader->SetScriptText(text.data(), text.size());
        return shader;
    }

    ScriptMapper* MakeScriptMapper()
    {
        ScriptMapper* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
        SetGameManager(kScriptMapper, mapper);
        return mapper;
    }

    // The cast is unchecked: T must match the script class of the object. The wrapper is created
    // if the object has none yet.
    template <class T> static T* ScriptOf(Object* object)
    {
        return static_cast<T*>(ToZelkor(GetOrCreateScriptObjectOf(object)));
    }

    std::unique_ptr<ScriptingManager> manager;

private:
    // Owned by the fixture: created in SetUp and deleted last in TearDown.
    GfxDevice* m_Device = nullptr;
};

// The message of the script exception of class E that call raises.
template <class E, class F> std::string RaisedBy(F&& call)
{
    return bridgetest::RaisedMessage<E>(std::forward<F>(call));
}

} // namespace graphicstest
