/*
 * Lets tests run camera dispatches and read the outcome as a list of strings. The fixture sets up
 * the global systems, and its helpers lead from shader text to materials, from materials to
 * renderers, and from renderers to visible nodes that Dispatch hands to the camera's render loop.
 * Renderers write their names into the fixture's journal, and the device adds plugin events once a
 * test points it there, so both share one order. The systems are global, so SetUp and TearDown
 * have to stay matched.
 */
#pragma once
// A world to draw cameras in: the shader assets and cameras over a null
// device that keeps its wireframe flag, the render manager, render settings
// and the render-path hooks; renderers that write their draws into one
// journal, and culling results made by hand.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/RenderLoops/Paths/RenderPathsModule.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DrawTestSupport.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace pathtest
{
using Journal = std::vector<std::string>;

// Programs that always work and read the position, so that draws can join
// batches.
class PathTestProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters*, const uint8_t*) override {}
};

// Keeps its wireframe flag and counts the passes applied.
class PathTestDevice : public drawtest::PropertyKeepingDevice
{
public:
    GpuProgram* CreateGpuProgram(const char*, void* outputRecord) override
    {
        // The record arrives as an untyped pointer and may be null, in which case no channel is
        // bound.
        if (outputRecord != nullptr)
            static_cast<CreateGpuProgramOutput*>(outputRecord)->GetOrCreateChannels().Bind(0, 0);
        return new PathTestProgram();
    }
    void SetShadersThreadable(GpuProgram* const*, const GpuProgramParameters* const*, const uint8_t* const*) override
    {
        // Counts calls, not programs, so one call with several programs adds one.
        ++passesApplied;
    }
    void SetWireframe(bool wire) override { wireframe = wire; }
    bool GetWireframe() const override { return wireframe; }
    void IssuePluginEvent(int eventID) override
    {
        // Without a journal the events are dropped.
        if (pluginJournal != nullptr)
            pluginJournal->push_back("event " + std::to_string(eventID));
    }
    bool wireframe = false;
    // Borrowed, not owned. A test that sets it clears it again after the dispatch.
    std::vector<std::string>* pluginJournal = nullptr;
    int passesApplied = 0;
};

// Draws as its name into the journal: alone as "name", in a batch as
// "name*". Materials are instance IDs, one per slot.
class JournalRenderer : public BaseRenderer
{
public:
    // The journal is held by reference and must outlive the renderer; the name and the material
    // IDs are moved in and owned.
    JournalRenderer(std::string name, Journal& journal, std::vector<int> materialIDs)
        : BaseRenderer(kRendererMesh), m_Name(std::move(name)), m_Journal(journal), m_Materials(std::move(materialIDs))
    {
    }
    void Render(int, const VertexChannelBindings&) override
    {
        // Runs before the name is written, so a callback that throws leaves no entry for the
        // failed draw. Batched draws do not call it.
        if (onRender != nullptr)
            onRender(*this);
        m_Journal.push_back(m_Name);
    }
    bool SupportsDynamicBatching() const override { return true; }
    void DynamicBatchRender(const BatchInstance* instances, int count, const VertexChannelBindings&, bool) override
    {
        // The count is kept on the renderer that received the call, while the names come from the
        // instances. One call can therefore write the names of other renderers, and the cast needs
        // each of them to be a JournalRenderer.
        batches.push_back(count);
        for (int i = 0; i < count; ++i)
            m_Journal.push_back(static_cast<JournalRenderer*>(instances[i].renderer)->m_Name + "*");
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // The index is not checked and must be below GetMaterialCount().
    int GetMaterial(int index) const override { return m_Materials[size_t(index)]; }
    // The dispatch tests use this value to order transparent objects of equal depth: 1 is drawn
    // before 2.
    int GetSecondIntegerQuery() const override { return canvasSortIndex; }
    float GetSortingFudge() const override { return sortingFudge; }
    void UpdateTransformInfo() override {}

    const std::string& GetName() const { return m_Name; }
    std::vector<int> batches;
    int canvasSortIndex = 0;
    // What a particle renderer's m_SortingFudge would give.
    float sortingFudge = 0.0f;
    void (*onRender)(JournalRenderer& renderer) = nullptr;

private:
    std::string m_Name;
    Journal& m_Journal;
    std::vector<int> m_Materials;
};

inline std::string PassBody(const char* lightMode)
{
    // A null mode gives an empty string, so the pass has no LightMode tag at all, which is not the
    // same as an empty one.
    return lightMode != nullptr ? std::string("Tags { \"LightMode\" = \"") + lightMode + "\" } " : std::string();
}

// A shader with one subshader of the given passes (light modes; null for
// none) and subshader tags.
inline std::string ShaderWithPasses(const std::string& name, const std::vector<const char*>& lightModes,
                                    const std::string& subShaderTags = "")
{
    // The tags go in front of the passes and so belong to the subshader. With a Queue tag here, a
    // material made with no custom queue takes its queue from the shader.
    std::string text = "Shader \"" + name + "\" { SubShader { " + subShaderTags;
    for (const char* mode : lightModes)
        text += " Pass { " + PassBody(mode) +
                " Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } }";
    return text + " } }";
}

class RenderPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        SetGfxDevice(&device);
        CreateFileSystem();
        // The class list has to be complete before the object model is brought up, since the
        // camera and the settings made further down are created by class ID.
        std::vector<ExtraClass> classes = ShaderAssetClasses();
        classes.push_back(ClassOf<RenderTexture>());
        classes.push_back(ClassOf<Camera>(&Camera::InitializeClass));
        classes.push_back(ClassOf<RenderSettings>());
        classes.push_back(ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass));
        BringUpObjectModel(classes);
        // TearDown does not remove the property names, so from the second test on they may already
        // exist and are not created again.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        InitShaderKeywords();
        // Tags are not cleaned in TearDown either. Clearing them first gives each test a new
        // table.
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        InstallShaderNameLookup();
        Shading::InitShaderRuntime();
        InitializeRenderManager();
        RegisterRenderPathsModule();
        renderSettings = static_cast<RenderSettings*>(CreateGameManager(kClassIDRenderSettings));
        SetGameManager(kRenderSettings, renderSettings);
        // Made last, when the classes, the render manager and the render settings it may rely on
        // are in place.
        camera = NewCamera("Main Camera");
    }
    void TearDown() override
    {
        // A test may have swapped a hook, as the skybox test does. Registering again here keeps
        // its recorder from staying installed.
        RegisterRenderPathsModule();
        SetGameManager(kRenderSettings, nullptr);
        CleanupRenderManager();
        Shader::CleanupShaderSystem();
        TearDownObjectModel();
        DestroyShaderPassContext();
        DestroyFileSystem();
        // The device is a member of the fixture, so the global pointer would dangle if it were
        // left set. It is cleared after the other systems, which may still use the device while
        // they shut down.
        SetGfxDevice(nullptr);
        SetScreenViewSize(0, 0);
    }

    // At the origin, looking down +z.
    static Camera* NewCamera(const char* name)
    {
        GameObject* gameObject = objecttest::NewGameObject(name, false);
        auto* made = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
        // Activated only after the camera has been added, so the object becomes active with its
        // component already in place.
        gameObject->Activate();
        return made;
    }

    Material* NewMaterial(const std::string& shaderText, int customQueue = -1)
    {
        Material* material = Material::CreateMaterial(ShaderAssetEnvironment::MakeShader(shaderText), 0);
        // With -1 the shader's queue applies: the tests see 3000 for a transparent shader. Any
        // other value passed here replaces it, such as 2500 or 2501.
        material->SetCustomRenderQueue(customQueue);
        return material;
    }
    // An unlit forward shader: one forward-base pass.
    Material* NewForwardMaterial(const std::string& name, int customQueue = -1)
    {
        return NewMaterial(ShaderWithPasses(name, {"ForwardBase"}), customQueue);
    }

    JournalRenderer& NewRenderer(const std::string& name, std::vector<Material*> materials)
    {
        std::vector<int> ids;
        // A null material becomes ID 0 and keeps its place, so the slots after it do not shift.
        for (Material* material : materials)
            ids.push_back(material != nullptr ? material->GetInstanceID() : 0);
        return renderers.emplace_back(name, journal, std::move(ids));
    }

    // A visible record of the renderer, its bounds centred at the point.
    VisibleNode& AddVisible(CameraCullOutput& cull, JournalRenderer& renderer, const Vector3f& center,
                            float lodFade = 0.0f)
    {
        // The node is built on the side and copied into the result, but it still refers to the
        // renderer, which must outlive the result.
        VisibleNode node = drawtest::NodeFor(renderer);
        // The same point goes into the matrix's translation column and the centre of the box, so
        // code that measures from either one gets the same distance.
        node.worldMatrix.Get(0, 3) = center.x;
        node.worldMatrix.Get(1, 3) = center.y;
        node.worldMatrix.Get(2, 3) = center.z;
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.lodFade = lodFade;
        cull.nodes.push_back(node);
        // Adding one node is enough to make the result usable. A test that wants an empty but
        // valid result sets this itself.
        cull.isValid = true;
        return cull.nodes.back();
    }

    CameraRenderLoop& Loop() { return *camera->GetRenderLoop(); }
    void Dispatch(CameraCullOutput& cull, int path = kRenderPathForward)
    {
        RenderPathDispatch(Loop(), path, cull, nullptr, false);
    }

    PathTestDevice device;
    RenderSettings* renderSettings = nullptr;
    Camera* camera = nullptr;
    // Declared before the renderers, which keep a reference to it, so it is destroyed after them.
    Journal journal;
    // Stable addresses: the culling results point at them.
    std::deque<JournalRenderer> renderers;
};
} // namespace pathtest
