/*
 * Builds one engine environment on first request and then hands out input fields parented to its
 * canvas. TheWorld runs the whole start-up inside a function-local static, so its arguments count
 * on the first call and are ignored later. Start-up order matters: script runtime and graphics
 * device first, then the object model, the managers and the native bindings, and last the canvas
 * and font that depend on them. NewField takes the resulting World, and the fields it makes share
 * that canvas and font.
 */
#pragma once
// A process-wide world for the input field's fuzz harness and benchmark:
// the object model with canvases, textures, materials and fonts over the
// null graphics device, the input manager (compositions), the script
// runtime with the text, font and GUI event natives, an overlay canvas and
// a monospaced dynamic font (Liberation Mono, embedded). Made once.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/InputField.h"

#include <gc/gc.h>

#include <cstdarg>
#include <fstream>
#include <iterator>
#include <vector>

namespace inputfieldworld
{
namespace api = OrvexEngine;

// Returns without reading the format or its arguments, so a message routed here is dropped
// unformatted.
inline int Quiet(int, const char*, va_list)
{
    return 0;
}

// Plain pointers with no cleanup: copying a World shares the same canvas and font.
struct World
{
    GameObject* canvas = nullptr;
    api::Font* font = nullptr;
};

// Assembles the engine font by hand in the order a load would follow (reset, settings, texture,
// wake) and returns its script-side object. The Font class must already be registered with the
// object model.
inline api::Font* NewMonoFont()
{
    // Read once and kept, so a second font would reuse the bytes. A file that cannot be opened
    // gives an empty vector here, not an error.
    static const std::vector<char> data = []
    {
        std::ifstream in("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    using EngineFont = TextRenderingPrivate::Font;
    auto* engine = static_cast<EngineFont*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
    // Reset comes before the setters, so the defaults it applies cannot overwrite the values
    // chosen below.
    engine->Reset();
    engine->SetConvertCase(EngineFont::kDynamicFont);
    engine->SetFontSize(20);
    engine->SetFontNames({"Liberation Mono"});
    engine->SetFontData(data);
    // The texture is attached before WakeAfterLoad, so the font already has one when it wakes.
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
    engine->SetTexturePPtr(PPtr<Texture>(texture));
    engine->WakeAfterLoad(kAwakeFromLoader);
    return reinterpret_cast<api::Font*>(ToZelkor(GetOrCreateScriptObjectOf(engine)));
}

inline World& TheWorld(const char* programName, bool quiet)
{
    // Example: after TheWorld(name, true), a call with quiet false still returns the same silent
    // world.
    static World s_World = [&]
    {
        GC_INIT();
        GC_allow_register_threads();
        if (quiet)
            SetConsoleHandler(&Quiet);
        const char* const argv[] = {programName};
        InitializeScriptRuntime("", "", 1, argv);
        SetScreenViewSize(800, 600);
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        // The device is installed before the classes come up, so the texture, material and canvas
        // initialisers run with one present.
        SetGfxDevice(ORVEX_NEW(kMemGfxDevice, GfxDeviceNull));
        using EngineFont = TextRenderingPrivate::Font;
        // Later lines create Font, ZelkorManager, Canvas and CanvasRenderer by class ID, so their
        // classes have to be brought up here.
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>(), ClassOf<Mesh>(),
                            ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Shader>(), ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                            ClassOf<EngineFont>(&EngineFont::InitializeClass, &EngineFont::CleanupClass),
                            ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
                            ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                            ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
        Texture::SetMasterTextureLimit(0, false);
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        // Produced by hand so that the assembly names can be set between Reset and WakeAfterLoad.
        auto* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        manager->SetAssemblyNames({"OrvexEngine.dll"});
        SetConsoleHandler(&Quiet); // most of the engine's common table is not built here
        manager->WakeAfterLoad(kAwakeMadeInCode);
        // Lifts the temporary silence for a caller that wants output; with quiet set the handler
        // stays in place.
        if (!quiet)
            SetConsoleHandler(nullptr);
        SetGameManager(kZelkorManager, manager);
        RegisterTextGeneratorBindings();
        RegisterFontBindings();
        RegisterIMGUIBindings();
        // Typing through keys: a platform without an on-screen keyboard.
        api::InputField::SetPlatformForTests(1);
        World world;
        world.canvas = uiobjects::NewRect(nullptr, 800, 600);
        static_cast<Canvas*>(AddComponentToGameObject(*world.canvas, Canvas::kClassID))
            ->SetRenderMode(kCanvasOverlayMode);
        world.font = NewMonoFont();
        return world;
    }();
    return s_World;
}

// The InputField sits on root and the CanvasText on a child of it. The struct destroys nothing, so
// a field stays under the canvas until its root is destroyed elsewhere.
struct Field
{
    GameObject* root = nullptr;
    api::InputField* field = nullptr;
    api::CanvasText* text = nullptr;
};

// A field of width x height under the canvas, its text graphic a child.
inline Field NewField(World& world, float width, float height)
{
    Field made;
    made.root = uiobjects::NewRect(world.canvas, width, height);
    AddComponentToGameObject(*made.root, CanvasRenderer::kClassID);
    GameObject* label = uiobjects::NewRect(made.root, width, height);
    AddComponentToGameObject(*label, CanvasRenderer::kClassID);
    made.text = uiobjects::AddScript<api::CanvasText>(*label);
    made.text->set_font(world.font);
    made.text->set_fontSize(20);
    made.text->set_horizontalOverflow(1);
    made.text->set_verticalOverflow(1);
    made.text->set_supportRichText(false);
    made.field = uiobjects::AddScript<api::InputField>(*made.root);
    made.field->set_textGraphic(made.text);
    // The field was added before its text graphic was assigned, so switching it off and on runs
    // its enable step again with the text in place.
    made.field->set_enabled(false);
    made.field->set_enabled(true);
    return made;
}
} // namespace inputfieldworld
