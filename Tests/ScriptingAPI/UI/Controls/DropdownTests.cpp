// The drop-down over engine objects: its list copied from the template,
// selection, the flip at the canvas edge, the fade and the delayed
// destruction, and templates it cannot use. The trees come from the default
// control factory.
#include "Tests/ScriptingAPI/UI/Controls/SelectableTestSupport.h"

#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Text/Bindings/TextBindings.h"

#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/DefaultControlFactory.h"
#include "ScriptingAPI/UI/Controls/Dropdown.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace selectabletest;
using api::DefaultControlFactory;
using api::Dropdown;
using api::DropdownOption;

// Opens, closes and picks from factory-built drop-downs and follows their lists over a number of
// frames. NewDropdown attaches one to the canvas and subscribes HeardIndex, so selection events
// collect in a static vector that SetUp clears. Tests reach the copied rows through get_rows and
// click their toggles. A closed list stays around while it fades, so the checks for its removal
// first let frames pass. The time scale is global state, which TearDown puts back to 1.
std::vector<int32_t>& Heard()
{
    static std::vector<int32_t> heard;
    return heard;
}
void HeardIndex(int32_t index) { Heard().push_back(index); }

class DropdownTest : public SelectablesTest
{
protected:
    void SetUp() override
    {
        SelectablesTest::SetUp();
        RegisterTextGeneratorBindings(); // the labels' generators
        RegisterScriptFieldTransfer();   // copies keep their script fields, as in the player
        Heard().clear();
    }
    void TearDown() override
    {
        // Restored here because an assertion that fails while the scale is 0 leaves the test
        // before its own reset.
        api::Time::set_timeScale(1);
        SelectablesTest::TearDown();
    }
    // A factory drop-down on the canvas at (x, y), listening.
    Dropdown* NewDropdown(float x = 0, float y = 0)
    {
        api::GameObject* root = DefaultControlFactory::BuildDropdown(api::ControlSpriteSet{});
        // Attached before it is positioned, so that (x, y) is taken relative to the canvas.
        DefaultControlFactory::AttachToParent(root, ScriptGameObject(canvas));
        auto* rect = zelkor::As<api::RectTransform>(root->get_transform());
        rect->set_anchoredPosition(api::Vector2(x, y));
        Dropdown* dropdown = root->GetComponent<Dropdown>();
        // Listening begins only now, so nothing raised while building the control ends up in
        // Heard.
        dropdown->get_onSelectionChanged()->AddListener(api::DropdownSelectionEvent::Callback::Bind(&HeardIndex));
        return dropdown;
    }
    // Works only while the list has rows, and the row must be a valid index.
    static api::Toggle* RowToggle(Dropdown* dropdown, int32_t row) { return (*dropdown->get_rows())[row]->get_toggle(); }
    static api::Transform* Content(Dropdown* dropdown)
    {
        // Climbs from the first row, so at least one row must exist.
        return (*dropdown->get_rows())[0]->get_transform()->get_parent();
    }
    static float ListAlpha(Dropdown* dropdown)
    {
        // Needs a list that is open or still fading; once it is destroyed there is no group to
        // read.
        return dropdown->get_openList()->GetComponent<api::CanvasGroup>()->get_alpha();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
};

TEST_F(DropdownTest, OpenListHasARowPerOptionWithTheSelectedOneOn)
{
    Dropdown* dropdown = NewDropdown();
    // The middle option, so the selected row differs from the default 0 and has a neighbour on
    // both sides.
    dropdown->set_selectedIndex(1);
    dropdown->OpenList();
    ASSERT_NE(dropdown->get_openList(), nullptr);
    ASSERT_NE(dropdown->get_blocker(), nullptr);
    ASSERT_EQ(dropdown->get_rows()->Count(), 3);

    api::Transform* content = Content(dropdown);
    // One row template plus three copies. The template stays in the content as its inactive first
    // child.
    ASSERT_EQ(content->get_childCount(), 4);
    EXPECT_FALSE(content->GetChild(0)->get_gameObject()->get_activeSelf()); // the row template
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(RowToggle(dropdown, i), nullptr) << i;
        ASSERT_NE((*dropdown->get_rows())[i]->get_label(), nullptr) << i;
        // Exactly one row is on, the one whose index is selected.
        EXPECT_EQ(RowToggle(dropdown, i)->get_isOn(), i == 1) << i;
        // Each row's label is its own, showing its option.
        EXPECT_EQ((*dropdown->get_rows())[i]->get_label()->get_text()->ToUtf8(),
                  (*dropdown->get_options())[i]->get_label()->ToUtf8());
        EXPECT_TRUE((*dropdown->get_rows())[i]->get_label()->get_transform()->IsChildOf(
            (*dropdown->get_rows())[i]->get_transform()));
    }
    // Opening moves the event system's selection into the list, onto the selected row.
    EXPECT_EQ(system->get_currentSelectedGameObject(), RowToggle(dropdown, 1)->get_gameObject());

    const api::Navigation first = RowToggle(dropdown, 0)->get_navigation();
    const api::Navigation middle = RowToggle(dropdown, 1)->get_navigation();
    const api::Navigation last = RowToggle(dropdown, 2)->get_navigation();
    // Explicit links keep moves up and down within the list, from row to row.
    for (const api::Navigation& n : {first, middle, last})
        EXPECT_EQ(n.get_mode(), api::NavigationMode::Explicit);
    EXPECT_EQ(first.get_selectOnDown(), RowToggle(dropdown, 1));
    EXPECT_EQ(middle.get_selectOnUp(), RowToggle(dropdown, 0));
    EXPECT_EQ(middle.get_selectOnDown(), RowToggle(dropdown, 2));
    EXPECT_EQ(last.get_selectOnUp(), RowToggle(dropdown, 1));
    // The chain ends at the last row and does not wrap round to the first.
    EXPECT_EQ(last.get_selectOnDown(), nullptr);

    // Row 0 at the top; the content holds the three rows exactly.
    auto rowY = [&](int32_t i) { return (*dropdown->get_rows())[i]->get_rect()->get_anchoredPosition().y; };
    // y grows upwards, so earlier rows have the larger value.
    EXPECT_GT(rowY(0), rowY(1));
    EXPECT_GT(rowY(1), rowY(2));
    // Three rows of 20 make 60, and the 8 on top is height the content has beyond its rows: 68 in
    // all.
    EXPECT_FLOAT_EQ(zelkor::As<api::RectTransform>(content)->get_rect().height, 3 * 20 + 8);
}

TEST_F(DropdownTest, AListThatWouldLeaveTheCanvasOpensUpwards)
{
    struct Case
    {
        float y;
        float pivotY;
    };
    // The canvas is 600 high around its centre; the list is up to 150 below.
    for (const Case& c : {Case{0, 1}, Case{-280, 0}})
    {
        // The canvas reaches from -300 to 300. At y = 0 there are 300 units below and the list
        // hangs from its top edge, pivot 1. At y = -280 only 20 are left, too few for 150, so it
        // stands on its bottom edge, pivot 0.
        Dropdown* dropdown = NewDropdown(0, c.y);
        dropdown->OpenList();
        auto* list = zelkor::As<api::RectTransform>(dropdown->get_openList()->get_transform());
        EXPECT_EQ(list->get_pivot().y, c.pivotY) << c.y;
        DestroyObjectHighLevel(&GameObjectOf(dropdown));
    }
}

TEST_F(DropdownTest, PickingARowSelectsItAndCloses)
{
    Dropdown* dropdown = NewDropdown();
    dropdown->set_selectedIndex(1);
    // Selecting index 1 was itself heard, so it is dropped before the clicks are judged.
    Heard().clear();

    // The current row: the index and the event stay, the list closes.
    dropdown->OpenList();
    // This row is already on, so the click brings no new choice, yet it must still close the list.
    RowToggle(dropdown, 1)->HandleClick(Pointer());
    EXPECT_EQ(dropdown->get_selectedIndex(), 1);
    EXPECT_TRUE(Heard().empty());
    // The blocker goes at once while the list is still fading, and the selection returns to the
    // drop-down.
    EXPECT_EQ(dropdown->get_blocker(), nullptr);
    EXPECT_EQ(system->get_currentSelectedGameObject(), dropdown->get_gameObject());

    // Opening again while it fades out does nothing.
    api::GameObject* fading = dropdown->get_openList();
    ASSERT_NE(fading, nullptr);
    dropdown->OpenList();
    // The same pointer as before, so no second list replaced the one fading out.
    EXPECT_EQ(dropdown->get_openList(), fading);
    EXPECT_EQ(dropdown->get_blocker(), nullptr);

    // Enough frames for the fade and the delayed destruction, after which the list can be opened
    // again.
    Frames(12);
    EXPECT_EQ(dropdown->get_openList(), nullptr);
    dropdown->OpenList();
    RowToggle(dropdown, 2)->HandleClick(Pointer());
    EXPECT_EQ(dropdown->get_selectedIndex(), 2);
    // Exactly one event for the pick, carrying the new index.
    EXPECT_EQ(Heard(), std::vector<int32_t>{2});
    EXPECT_EQ(dropdown->get_captionLabel()->get_text()->ToUtf8(), api::DefaultControlTexts::kOptionC);
}

TEST_F(DropdownTest, SelectedIndexIsClampedAndNeedsOptions)
{
    Dropdown* dropdown = NewDropdown();
    dropdown->set_selectedIndex(7);
    // With three options the highest index is 2, so 7 becomes 2, and the event carries the clamped
    // value.
    EXPECT_EQ(dropdown->get_selectedIndex(), 2);
    EXPECT_EQ(Heard(), std::vector<int32_t>{2});
    dropdown->set_selectedIndex(2); // the same: nothing
    EXPECT_EQ(Heard().size(), 1u);

    // Empties the drop-down's own list. With no options to clamp against, the setter below leaves
    // the index at 2 and raises no event.
    dropdown->get_options()->Clear();
    dropdown->set_selectedIndex(0);
    EXPECT_EQ(dropdown->get_selectedIndex(), 2);
    EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(DropdownTest, CaptionShowsTheOptionOrNothing)
{
    Dropdown* dropdown = NewDropdown();
    api::CanvasImage* icon = NewGraphic<api::CanvasImage>("icon", &GameObjectOf(dropdown));
    dropdown->set_captionIcon(icon);
    EXPECT_FALSE(icon->get_enabled()); // the option has no sprite

    auto* options = api::DropdownOptionList::Options::New();
    // An option created without a label gives an empty caption.
    options->Add(zelkor::New<DropdownOption>());
    options->Add(zelkor::New<DropdownOption>(ZSTR("two")));
    dropdown->set_options(options);
    EXPECT_EQ(dropdown->get_captionLabel()->get_text()->ToUtf8(), "");
    dropdown->set_selectedIndex(1);
    EXPECT_EQ(dropdown->get_captionLabel()->get_text()->ToUtf8(), "two");
    // A null option keeps the caption from reading it.
    options->Add(nullptr);
    // Index 2 exists because the drop-down uses this same list. Had it kept a copy of two options,
    // the value would clamp to 1 and the caption would remain "two".
    dropdown->set_selectedIndex(2);
    EXPECT_EQ(dropdown->get_captionLabel()->get_text()->ToUtf8(), "");
    EXPECT_FALSE(icon->get_enabled());
}

TEST_F(DropdownTest, AtTimeScaleZeroTheListFadesButStays)
{
    Dropdown* dropdown = NewDropdown();
    dropdown->OpenList();
    Frames(12);
    // The fade in has finished, so the alpha of 0 further down comes from closing.
    EXPECT_FLOAT_EQ(ListAlpha(dropdown), 1);

    // Stopped before closing: the fade does not follow the time scale, but the delay before the
    // destruction does. The list therefore becomes invisible and still exists.
    api::Time::set_timeScale(0);
    dropdown->CloseList();
    // More frames than the 12 that are enough at normal scale.
    Frames(20);
    ASSERT_NE(dropdown->get_openList(), nullptr);
    EXPECT_FLOAT_EQ(ListAlpha(dropdown), 0);

    api::Time::set_timeScale(1);
    // With time running again the pending destruction completes.
    Frames(12);
    EXPECT_EQ(dropdown->get_openList(), nullptr);
}

TEST_F(DropdownTest, AnUnusableTemplateIsReportedOnEveryTry)
{
    struct Case
    {
        const char* what;
        // Breaks a fresh drop-down in one particular way; a captureless lambda converts to this
        // pointer.
        void (*spoil)(Dropdown*);
        const char* message;
    };
    const Case cases[] = {
        {"no template", [](Dropdown* d) { d->set_listTemplate(nullptr); }, api::DropdownTexts::kNoTemplate},
        {"no row toggle",
         [](Dropdown* d)
         {
             // The template is inactive: find the row through its label.
             auto* row = d->get_rowLabel()->get_transform()->get_parent()->get_gameObject();
             // Removed immediately, since OpenList is called in the same frame and must no longer
             // find the toggle.
             api::Object::DestroyImmediateKeepAssets(row->GetComponent<api::Toggle>());
             // Clearing the label as well leaves the missing toggle as the thing to report.
             d->set_rowLabel(nullptr);
         },
         api::DropdownTexts::kNoRowToggle},
        {"label outside the row",
         [](Dropdown* d) { d->set_rowLabel(d->get_captionLabel()); }, api::DropdownTexts::kLabelOutsideRow},
    };
    for (const Case& c : cases)
    {
        Dropdown* dropdown = NewDropdown();
        c.spoil(dropdown);
        // Created after the spoiling, so only messages from the two OpenList calls are counted.
        ConsoleCapture console;
        dropdown->OpenList();
        dropdown->OpenList();
        // Two tries give two messages: a failed attempt is not remembered and silenced.
        EXPECT_EQ(console.CountOf(c.message), 2u) << c.what;
        EXPECT_EQ(dropdown->get_openList(), nullptr) << c.what;
        EXPECT_EQ(dropdown->get_blocker(), nullptr) << c.what;
        // The first case has removed the template, so there is nothing to look at there.
        if (dropdown->get_listTemplate() != nullptr)
        {
            // A failed attempt must not leave the template showing.
            EXPECT_FALSE(dropdown->get_listTemplate()->get_gameObject()->get_activeSelf()) << c.what;
        }
        // Takes this case's drop-down off the canvas before the next one is built.
        DestroyObjectHighLevel(&GameObjectOf(dropdown));
    }
}

} // namespace
