/*
 * Brings up a headless engine inside the initializer of a function static, so the first caller
 * pays for it and later callers find it ready. The order is the point of the code: the collector
 * and script runtime come first, then the screen and graphics device, then the object model's
 * classes, then names, shader state and text bindings, and last the managers. The script manager
 * is configured and woken before it is published as a global manager. Console output is silenced
 * for that wake alone.
 */
#include "Benchmarks/ScriptingAPI/UI/UIBenchmarkEngine.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"

#include "Platform/ScriptRuntime/System/AppDomain.h"

#include <gc/gc.h>

namespace
{
// Drops the message without formatting it.
int Quiet(int, const char*, va_list)
{
    return 0;
}
} // namespace

void uibench::EnsureEngine()
{
    static bool s_Ready = []
    {
        // The collector is initialised before the script runtime starts, and thread registration
        // is allowed only after that initialisation, as the collector requires.
        GC_INIT();
        GC_allow_register_threads();
        // Static, so the argument array outlives this call.
        static const char* const argv[] = {"bench_scriptingapi_ui"};
        InitializeScriptRuntime("", "", 1, argv);
        SetScreenViewSize(800, 600);
        SetGfxDevice(ORVEX_NEW(kMemGfxDevice, GfxDeviceNull));
        // Classes with shared state pass their initialise and cleanup functions along with their
        // registration; the others need only be known by type.
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>(), ClassOf<Mesh>(),
                            ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<Texture2D>(), ClassOf<Shader>(),
                            ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                            ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass),
                            ClassOf<TextRenderingPrivate::Font>(&TextRenderingPrivate::Font::InitializeClass,
                                                                &TextRenderingPrivate::Font::CleanupClass),
                            ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
                            ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                            ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
        // Created only when absent, since the property names are global to the process.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        InitShaderKeywords();
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        Shading::InitShaderRuntime();
        RegisterFontBindings();
        RegisterTextGeneratorBindings();
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        auto* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        // The assembly list must be in place before the wake below, when the manager acts on it.
        manager->SetAssemblyNames({"OrvexEngine.dll"});
        SetConsoleHandler(&Quiet); // most of the engine's common table is not built here
        manager->WakeAfterLoad(kAwakeMadeInCode);
        // Puts the default handler back, so messages from the benchmarks themselves are visible
        // again.
        SetConsoleHandler(nullptr);
        SetGameManager(kZelkorManager, manager);
        return true;
    }();
    (void)s_Ready;
}
