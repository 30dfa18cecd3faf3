// The layout system over engine rect transforms with script size sources and drivers.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace UILayoutTests
{
// Reports fixed sizes at a priority and notes its compute calls.
class FixedSizes final : public OrvexEngine::UIComponentBase, public OrvexEngine::ILayoutSizeSource
{
    ZELKOR_CLASS(FixedSizes, OrvexEngine::UIComponentBase)
    void Ctor()
    {
        UIComponentBase::Ctor();
        // A negative size means "not set", so a fresh component reports nothing until a test fills
        // in a field. Zero would not do, since it counts as a real size.
        minWidth = preferredWidth = flexibleWidth = minHeight = preferredHeight = flexibleHeight = -1;
    }
    void ComputeHorizontalInput() override { Note("compute h"); }
    void ComputeVerticalInput() override { Note("compute v"); }
    float get_minWidth() override { return minWidth; }
    float get_preferredWidth() override { return preferredWidth; }
    float get_flexibleWidth() override { return flexibleWidth; }
    float get_minHeight() override { return minHeight; }
    float get_preferredHeight() override { return preferredHeight; }
    float get_flexibleHeight() override { return flexibleHeight; }
    int32_t get_layoutPriority() override { return priority; }
    // Puts the object's name in front, as in "child:compute h", so one journal shows the order
    // across several objects. The call is qualified because this member hides the free function of
    // the same name.
    void Note(const char* what) { uieventtest::Note(get_gameObject()->get_name()->ToUtf8() + ":" + what); }

    float minWidth, preferredWidth, flexibleWidth, minHeight, preferredHeight, flexibleHeight;
    int32_t priority;
};

// Places its children; notes its apply calls.
class NotingGroup final : public OrvexEngine::UIComponentBase, public OrvexEngine::ILayoutGroupDriver
{
    // Applies no sizes or positions at all; the tests need just the fact that a group driver sits
    // on the object and the moment it is called.
    ZELKOR_CLASS(NotingGroup, OrvexEngine::UIComponentBase)
    void ApplyHorizontalLayout() override { Note("group h"); }
    void ApplyVerticalLayout() override { Note("group v"); }
    void Note(const char* what) { uieventtest::Note(get_gameObject()->get_name()->ToUtf8() + ":" + what); }
};

// Sizes its own rect; notes its apply calls.
class NotingFitter final : public OrvexEngine::UIComponentBase, public OrvexEngine::ILayoutSelfDriver
{
    ZELKOR_CLASS(NotingFitter, OrvexEngine::UIComponentBase)
    void ApplyHorizontalLayout() override { Note("fitter h"); }
    void ApplyVerticalLayout() override { Note("fitter v"); }
    void Note(const char* what) { uieventtest::Note(get_gameObject()->get_name()->ToUtf8() + ":" + what); }
};
} // namespace UILayoutTests

// The last argument matches the "UIEventTests.dll" that the fixture's SetUp hands to the script
// manager. Interfaces have to be named here as well as in the C++ base list, since the runtime's
// view of the class comes from this registration.
ZELKOR_REGISTER_CLASS(UILayoutTests::FixedSizes, "UILayoutTests", "FixedSizes", "UIEventTests")
{
    b.Implements<OrvexEngine::ILayoutSizeSource>();
    ZELKOR_FIELD(minWidth, Public);
    ZELKOR_FIELD(preferredWidth, Public);
    ZELKOR_FIELD(flexibleWidth, Public);
    ZELKOR_FIELD(minHeight, Public);
    ZELKOR_FIELD(preferredHeight, Public);
    ZELKOR_FIELD(flexibleHeight, Public);
    ZELKOR_FIELD(priority, Public);
}
ZELKOR_REGISTER_CLASS(UILayoutTests::NotingGroup, "UILayoutTests", "NotingGroup", "UIEventTests")
{
    b.Implements<OrvexEngine::ILayoutGroupDriver>();
    // ILayoutDriver is named on its own although the C++ class lists just ILayoutGroupDriver, so a
    // lookup by the more general interface finds the component too.
    b.Implements<OrvexEngine::ILayoutDriver>();
}
ZELKOR_REGISTER_CLASS(UILayoutTests::NotingFitter, "UILayoutTests", "NotingFitter", "UIEventTests")
{
    b.Implements<OrvexEngine::ILayoutSelfDriver>();
    b.Implements<OrvexEngine::ILayoutDriver>();
}

namespace
{
using namespace uigraphicstest;
using uieventtest::Journal;
using UILayoutTests::FixedSizes;
using UILayoutTests::NotingFitter;
using UILayoutTests::NotingGroup;
using Strings = std::vector<std::string>;
using api::LayoutQuery;
using api::LayoutRebuildTask;

class LayoutSystemTest : public UIGraphicsTest
{
protected:
    api::RectTransform* Rect(GameObject* gameObject) { return ScriptOf<api::RectTransform>(gameObject->GetTransform()); }
    // Counts tasks waiting in the one queue shared by all canvases, so a test that reads it has to
    // start from an empty queue.
    static int32_t LayoutQueueCount() { return api::CanvasRebuildQueue::get_instance()->get_layoutQueue()->get_Count(); }
};

// Both marks climb from a leaf through "inner" to "outer". The climb must not stop at the first
// group, because the size of "inner" is itself placed by "outer".
TEST_F(LayoutSystemTest, MarkingInsideNestedGroupsQueuesTheOutermostGroupOnce)
{
    GameObject* outer = NewRect("outer");
    AddScript<NotingGroup>(*outer);
    GameObject* inner = NewRect("inner", outer);
    AddScript<NotingGroup>(*inner);
    GameObject* a = NewRect("a", inner);
    GameObject* b = NewRect("b", inner);
    // Once the layout system has been used it hears of every new rect, so
    // depending on what ran before, making these may have queued their root
    // already: rebuild that first, so the marks below start from nothing.
    RunRebuilds();
    ASSERT_EQ(LayoutQueueCount(), 0);
    // The count covers the whole process, so the test compares against this starting value and not
    // against zero.
    const int32_t tasksBefore = LayoutRebuildTask::ActiveTaskCount();
    LayoutRebuildTask::MarkForRebuild(Rect(a));
    LayoutRebuildTask::MarkForRebuild(Rect(b));
    ASSERT_EQ(LayoutQueueCount(), 1);
    auto* task = zelkor::Cast<LayoutRebuildTask>(api::CanvasRebuildQueue::get_instance()->get_layoutQueue()->get_Item(0));
    EXPECT_EQ(task->get_Target(), Rect(outer));
    EXPECT_EQ(LayoutRebuildTask::ActiveTaskCount(), tasksBefore + 1); // the second went straight back
    RunRebuilds();
    // Running the queue has to hand the task back to the pool; a count still one higher would mean
    // a task was lost.
    EXPECT_EQ(LayoutRebuildTask::ActiveTaskCount(), tasksBefore);
}

TEST_F(LayoutSystemTest, NothingToLayOutQueuesNothing)
{
    GameObject* parent = NewRect("parent");
    auto* group = AddScript<NotingGroup>(*parent);
    // A disabled group does not count as a driver, so the mark on its child finds no root to
    // queue. The null mark further down has to be ignored in the same way.
    group->set_enabled(false);
    GameObject* child = NewRect("child", parent);
    LayoutRebuildTask::MarkForRebuild(Rect(child));
    LayoutRebuildTask::MarkForRebuild(nullptr);
    EXPECT_EQ(LayoutQueueCount(), 0);
}

// The journal records the order of a rebuild: sizes are computed from the leaves up, because a
// parent's size depends on its children, and layout is applied from the root down, because a child
// is placed inside a rect that must be final. The whole horizontal axis is done before the
// vertical one starts, so heights may depend on widths.
TEST_F(LayoutSystemTest, RebuildRunsFourPassesChildrenFirstForSizesParentsFirstForPlacement)
{
    GameObject* outer = NewRect("outer");
    AddScript<FixedSizes>(*outer);
    AddScript<NotingGroup>(*outer);
    AddScript<NotingFitter>(*outer);
    GameObject* child = NewRect("child", outer);
    AddScript<FixedSizes>(*child);
    AddScript<NotingGroup>(*child);
    GameObject* bare = NewRect("bare", child); // no source and no driver: not visited
    (void)bare;

    // Used by hand, outside the queue, to show that a task does its work in none of these three
    // stages; the journal must still be empty afterwards.
    auto* task = zelkor::New<LayoutRebuildTask>();
    task->Init(Rect(outer));
    for (auto stage : {api::CanvasRebuildStage::Prelayout, api::CanvasRebuildStage::PostLayout,
                       api::CanvasRebuildStage::PreRender})
        task->Rebuild(stage);
    EXPECT_TRUE(Journal().empty());

    LayoutRebuildTask::ForceRebuildNow(Rect(outer));
    // On "outer" the fitter is called before the group although it was added after it, so the
    // order follows the kind of driver and not the order of components. The group then places its
    // children in a rect that already has its fitted size.
    EXPECT_EQ(Journal(), (Strings{"child:compute h", "outer:compute h", "outer:fitter h", "outer:group h",
                                  "child:group h", "child:compute v", "outer:compute v", "outer:fitter v",
                                  "outer:group v", "child:group v"}));
}

TEST_F(LayoutSystemTest, QueriesTakeTheHighestPriorityWithASetValue)
{
    struct Case
    {
        const char* what;
        bool element, elementEnabled;
        float elementMin, sourceMin, sourcePreferred;
        float min, preferred;
    };
    // The last two columns are the expected results. With a minimum of 50 and a preferred size of
    // 30, the preferred query gives 50, since it never falls below the minimum. An element with -1
    // is skipped although its priority is higher, so the source's 20 shows through; with 10 set,
    // the element wins. Its preferred width stays unset, so that query still gives the source's
    // 40.
    const Case cases[] = {
        {"no sources", false, false, -1, -1, -1, 0, 0},
        {"min above preferred", false, false, -1, 50, 30, 50, 50},
        {"element unset", true, true, -1, 20, 40, 20, 40},
        {"element wins", true, true, 10, 20, 40, 10, 40},
        {"element disabled", true, false, 10, 20, 40, 20, 40},
    };
    for (const Case& c : cases)
    {
        GameObject* rect = NewRect(c.what);
        // A case with both source values negative gets no source at all, which leaves the rect
        // bare and the queries at their default of 0.
        if (c.sourceMin >= 0 || c.sourcePreferred >= 0)
        {
            auto* source = AddScript<FixedSizes>(*rect);
            source->minWidth = c.sourceMin;
            source->preferredWidth = c.sourcePreferred;
        }
        if (c.element)
        {
            auto* element = AddScript<api::LayoutElement>(*rect);
            element->set_minWidth(c.elementMin);
            element->set_enabled(c.elementEnabled);
        }
        EXPECT_EQ(LayoutQuery::GetMinWidth(Rect(rect)), c.min) << c.what;
        EXPECT_EQ(LayoutQuery::GetPreferredWidth(Rect(rect)), c.preferred) << c.what;
        // Axis 0 is the horizontal one, so this has to agree with the width query above.
        EXPECT_EQ(LayoutQuery::GetPreferredSize(Rect(rect), 0), c.preferred) << c.what;
        // No case sets a flexible height; the -1 held by the components must come out as the
        // default 0 and not as a negative size.
        EXPECT_EQ(LayoutQuery::GetFlexibleHeight(Rect(rect)), 0) << c.what;
    }
    EXPECT_EQ(LayoutQuery::GetMinHeight(nullptr), 0);
}

TEST_F(LayoutSystemTest, ALayoutElementMarksItsRootOnlyOnAChange)
{
    GameObject* parent = NewRect("parent");
    AddScript<NotingGroup>(*parent);
    GameObject* child = NewRect("child", parent);
    auto* element = AddScript<api::LayoutElement>(*child);
    // Adding the components may have queued the root already; flushing here makes the counts below
    // come from the setter alone.
    RunRebuilds();
    // The width is already -1, so the setter sees no change and queues nothing.
    element->set_preferredWidth(-1);
    EXPECT_EQ(LayoutQueueCount(), 0);
    element->set_preferredWidth(30);
    EXPECT_EQ(LayoutQueueCount(), 1);
    EXPECT_EQ(element->get_preferredWidth(), 30.0f);
    EXPECT_EQ(element->get_layoutPriority(), 1);
}

TEST(PropertySetterTest, AssignsOnlyWhatDiffers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float current, value;
        bool changed;
    };
    // NaN compares unequal to itself, so a plain comparison would report a change on each
    // assignment of NaN over NaN and would dirty the layout again and again. The first case pins
    // that down; the next two check that moving to or from NaN still counts as a change.
    for (const Case& c : {Case{nan, nan, false}, Case{1, nan, true}, Case{nan, 1, true}, Case{2, 2, false}})
    {
        float stored = c.current;
        EXPECT_EQ(api::PropertySetter::SetValue(stored, c.value), c.changed) << c.current << " " << c.value;
    }
    api::Vector2 v(1, 2);
    EXPECT_FALSE(api::PropertySetter::SetValue(v, api::Vector2(1, 2)));
    EXPECT_TRUE(api::PropertySetter::SetValue(v, api::Vector2(1, 3)));

    System::Object* none = nullptr;
    EXPECT_FALSE(api::PropertySetter::SetReference(none, static_cast<System::Object*>(nullptr)));
    System::Object* a = zelkor::New<System::Object>();
    // The slot now holds the new object, so assigning the same pointer again is no change, while
    // going back to null is one.
    EXPECT_TRUE(api::PropertySetter::SetReference(none, a));
    EXPECT_FALSE(api::PropertySetter::SetReference(none, a));
    EXPECT_TRUE(api::PropertySetter::SetReference(none, static_cast<System::Object*>(nullptr)));
}

} // namespace
