// The mesh fill bar over the stand-in scene with a mesh of its own: the
// length and texture coordinates follow the fill, one flash at a time, and
// a mesh too small to be a bar leaves it idle with one warning.
#include "Game/Settings/Screens/MeshFillBar.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "Tests/Game/Settings/SettingsWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{

using OrvexEngine::Vector2;
using Quenmoor::MeshFillBar;
using Quenmoor::TweenColor;

// Stands in for the native side of one mesh: the coordinates a bar reads and writes, and how many
// times it wrote them back.
struct MeshState
{
    std::vector<Vector2> uv;
    int32_t uvWrites = 0;
};
// Keyed by the mesh's address. Looking up an unknown mesh adds an empty entry, so GetUv on it
// gives an array of length zero rather than null.
std::map<const void*, MeshState>& Meshes()
{
    static std::map<const void*, MeshState> s_Meshes;
    return s_Meshes;
}
// The one mesh that GetMesh returns for whichever filter asks. SetUp replaces it before each test.
OrvexEngine::Mesh* g_Mesh = nullptr;

OrvexEngine::Mesh* GetMesh(OrvexEngine::MeshFilter*)
{
    return g_Mesh;
}
// Builds a new array on each call, so changes a caller makes to it reach the table only when the
// array is passed to SetUv.
System::Array<Vector2>* GetUv(OrvexEngine::Mesh* self)
{
    const MeshState& state = Meshes()[self];
    auto* array = System::Array<Vector2>::New(static_cast<int32_t>(state.uv.size()));
    for (size_t i = 0; i < state.uv.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = state.uv[i];
    return array;
}
// Copies the values out, so the table keeps no pointer to the managed array. The array must not be
// null.
void SetUv(OrvexEngine::Mesh* self, System::Array<Vector2>* value)
{
    MeshState& state = Meshes()[self];
    state.uv.assign(value->begin(), value->end());
    ++state.uvWrites;
}

class MeshFillBarTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        settingsworld::Reset(); // the local scale's reader
        // The calls are registered once per process. The functions read g_Mesh and Meshes() at
        // call time, so one registration serves all tests although the mesh changes.
        static bool s_Installed = false;
        if (!s_Installed)
        {
            s_Installed = true;
            zelkor_add_internal_call("OrvexEngine.MeshFilter::get_mesh", reinterpret_cast<const void*>(&GetMesh));
            zelkor_add_internal_call("OrvexEngine.Mesh::get_uv", reinterpret_cast<const void*>(&GetUv));
            zelkor_add_internal_call("OrvexEngine.Mesh::set_uv", reinterpret_cast<const void*>(&SetUv));
        }
        // Drops the coordinates and the write count of the previous test, so uvWrites starts at
        // zero.
        Meshes().clear();
        // The handle holds the mesh for the collector, because g_Mesh is a plain pointer in static
        // storage. Assigning a new handle below lets go of the previous test's mesh.
        static zelkor::Handle<OrvexEngine::Mesh> s_Mesh;
        auto* mesh = reinterpret_cast<OrvexEngine::Mesh*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::Mesh>()));
        mesh->m_InstanceID = 900001;
        mesh->m_CachedPtr = reinterpret_cast<void*>(static_cast<intptr_t>(mesh->m_InstanceID));
        s_Mesh = zelkor::Handle<OrvexEngine::Mesh>(mesh);
        g_Mesh = mesh;
        object = fakehierarchy::Make("bar");
        // Three different factors, so a test can tell which axis the bar scales.
        fakehierarchy::NodeOf(object).localScale = OrvexEngine::Vector3(2.0f, 3.0f, 4.0f);
        object->AddComponent<OrvexEngine::MeshFilter>();
    }
    MeshFillBar* StartBar(std::vector<Vector2> uv)
    {
        // The coordinates have to be in the table before Start is called, since GetUv hands out
        // whatever is there at that moment.
        Meshes()[g_Mesh].uv = std::move(uv);
        auto* bar = object->AddComponent<MeshFillBar>();
        bar->Start();
        return bar;
    }

    // Ends the tween's run in one step on the scaled clock.
    static void FinishNow(TweenColor* tween)
    {
        tween->useUnscaledTime = false;
        tween->duration = 0.0f;
        tween->Update();
    }

    OrvexEngine::GameObject* object = nullptr;
};

TEST_F(MeshFillBarTest, TheFillSetsTheLengthAndTheTextureEndsAndASecondFillDuringAFlashStartsNoOther)
{
    // The x values run from 0.2 at entries 1 and 3 to 1.0 at entries 0 and 2. A fill of 0.5 moves
    // the far end to 0.2 + 0.5 * (1.0 - 0.2) = 0.6 and leaves the near end at 0.2.
    MeshFillBar* bar = StartBar({{1.0f, 0.0f}, {0.2f, 0.0f}, {1.0f, 1.0f}, {0.2f, 1.0f}});
    TweenColor* tween = object->GetComponent<TweenColor>();
    ASSERT_NE(tween, nullptr);
    // The flash already runs after Start, before the first SetFill.
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(tween->finishedCallbacks->Count(), 1);
    bar->SetFill(0.5f);
    // Half of the original z of 4 is 2, while x keeps its 2.
    EXPECT_FLOAT_EQ(fakehierarchy::NodeOf(object).localScale.z, 2.0f);
    EXPECT_FLOAT_EQ(fakehierarchy::NodeOf(object).localScale.x, 2.0f);
    const MeshState& state = Meshes()[g_Mesh];
    EXPECT_FLOAT_EQ(state.uv[0].x, 0.6f);
    EXPECT_FLOAT_EQ(state.uv[2].x, 0.6f);
    EXPECT_FLOAT_EQ(state.uv[1].x, 0.2f);
    // Counts the writes of Start and SetFill together.
    EXPECT_EQ(state.uvWrites, 2);
    // Still flashing: no second flash.
    EXPECT_EQ(tween->finishedCallbacks->Count(), 1);
    // The yellow half ends: back to white, the callback gone; then a new fill flashes again.
    FinishNow(tween);
    // Finishing the first run calls the callback, which starts the way back. That is why the tween
    // is enabled again although its run just ended.
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(tween->finishedCallbacks->Count(), 0);
    EXPECT_FLOAT_EQ(tween->to.b, 1.0f);
    // No callback is left this time, so the end of this run leaves the tween disabled and a new
    // flash can start.
    FinishNow(tween);
    EXPECT_FALSE(tween->get_enabled());
    bar->SetFill(1.0f);
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(tween->finishedCallbacks->Count(), 1);
}

TEST_F(MeshFillBarTest, AMeshWithFewerThanThreeTextureCoordinatesWarnsOnceAndStaysIdle)
{
    // Two entries are one short of the minimum of three.
    MeshFillBar* bar = StartBar({{1.0f, 0.0f}, {0.2f, 0.0f}});
    bar->SetFill(0.5f);
    bar->SetFill(1.0f);
    // No write, no change of length and no tween: the bar gives up before it touches any of them.
    EXPECT_EQ(Meshes()[g_Mesh].uvWrites, 0);
    EXPECT_FLOAT_EQ(fakehierarchy::NodeOf(object).localScale.z, 4.0f);
    EXPECT_EQ(object->GetComponent<TweenColor>(), nullptr);
    std::vector<std::string> lines = LogLines();
    // The single line covers Start and both SetFill calls.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("three texture coordinates"), std::string::npos) << lines[0];
}

} // namespace
