// The render-queue follower: a plain renderer's material drawn one queue
// below its widget's draw call from the frame after the widget drew, and
// left alone while the widget never draws.
#include "Game/Screens/Pause/RenderQueueFollower.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <map>

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::Material;
using Quenmoor::RenderQueueFollower;

// Queue values sit beside the materials, keyed by instance ID, so the test can read back what the
// follower set without a real renderer.
std::map<int32_t, int32_t>& Queues()
{
    static std::map<int32_t, int32_t> s_Queues;
    return s_Queues;
}
int32_t GetQueue(Material* self)
{
    // A material with no entry reads as -1, and the lookup uses find so that reading does not add
    // one.
    auto found = Queues().find(self->GetInstanceID());
    return found == Queues().end() ? -1 : found->second;
}
void SetQueue(Material* self, int32_t value)
{
    Queues()[self->GetInstanceID()] = value;
}

class RenderQueueFollowerTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        runnerworld::Install();
        // The calls are registered once per process, while the map behind them is emptied for each
        // test, so no queue carries over.
        static bool s_Installed = false;
        if (!s_Installed)
        {
            s_Installed = true;
            zelkor_add_internal_call("OrvexEngine.Material::get_renderQueue", reinterpret_cast<const void*>(&GetQueue));
            zelkor_add_internal_call("OrvexEngine.Material::set_renderQueue", reinterpret_cast<const void*>(&SetQueue));
        }
        Queues().clear();
        widget = popuptests::MakeLabel("Widget", nullptr);
        widgetMaterial = trackworld::MakeMaterial({});
        SetQueue(widgetMaterial, 3000);
        OrvexEngine::GameObject* model = fakehierarchy::Make("Model");
        auto* renderer = model->AddComponent<OrvexEngine::MeshRenderer>();
        own = trackworld::MakeMaterial({});
        SetQueue(own, 2000);
        renderer->set_sharedMaterial(own);
        follower = model->AddComponent<RenderQueueFollower>();
        // The widget is assigned before Start, after which the tests expect a render hook on it.
        follower->followedWidget = widget;
        follower->Start();
    }
    // What the widget's draw call does when it draws.
    void WidgetDraws() { widget->get_renderHook()->Invoke(widgetMaterial); }

    Quenmoor::UILabel* widget = nullptr;
    Material* widgetMaterial = nullptr;
    Material* own = nullptr;
    RenderQueueFollower* follower = nullptr;
};

TEST_F(RenderQueueFollowerTest, TheMaterialTakesTheWidgetsQueuePlusTheOffsetFromTheNextFrame)
{
    ASSERT_NE(widget->get_renderHook(), nullptr);
    WidgetDraws();
    EXPECT_EQ(GetQueue(own), 2000) << "nothing before the frame's late update";
    follower->LateUpdate();
    // The default offset is one below the widget: 3000 - 1 = 2999. The draw only reports the queue
    // and LateUpdate applies it.
    EXPECT_EQ(GetQueue(own), 2999);

    // The offset is changed after Start and still counts, so it is not fixed at start: 3100 + 5 =
    // 3105.
    follower->queueOffset = 5;
    SetQueue(widgetMaterial, 3100);
    WidgetDraws();
    follower->LateUpdate();
    EXPECT_EQ(GetQueue(own), 3105);
}

TEST_F(RenderQueueFollowerTest, AWidgetThatNeverDrawsLeavesTheMaterialAlone)
{
    for (int32_t frame = 0; frame < 3; ++frame)
        follower->LateUpdate();
    EXPECT_EQ(GetQueue(own), 2000);
    // A target of -1 means no draw has been reported, and LateUpdate then leaves the material at
    // its 2000.
    EXPECT_EQ(follower->targetQueue, -1);
}

} // namespace
