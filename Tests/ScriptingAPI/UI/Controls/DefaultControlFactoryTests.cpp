// The default control factory's trees over engine objects: parenting and
// layers, the stretched panel, and the wiring of the built controls.
#include "Tests/ScriptingAPI/UI/Controls/SelectableTestSupport.h"

#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Text/Bindings/TextBindings.h"

#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/DefaultControlFactory.h"
#include "ScriptingAPI/UI/Controls/Dropdown.h"
#include "ScriptingAPI/UI/Controls/InputField.h"
#include "ScriptingAPI/UI/Controls/Scrollbar.h"
#include "ScriptingAPI/UI/Controls/Slider.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"

#include <gtest/gtest.h>

namespace
{
using namespace selectabletest;
using api::DefaultControlFactory;
using Builder = api::GameObject* (*)(api::ControlSpriteSet);

// Builds control trees with the default control factory and inspects what comes out: parents,
// layers, rects and the references between components. A built root has no parent until
// AttachToParent puts it under one, which also hands the parent's layer down the tree. Rect and
// Walk are the helpers for reading positions and visiting a whole tree. The text generator and
// script field bindings are registered before a test builds anything.
class ControlFactoryTest : public SelectablesTest
{
protected:
    void SetUp() override
    {
        SelectablesTest::SetUp();
        RegisterTextGeneratorBindings(); // the labels' generators
        RegisterScriptFieldTransfer();   // copies keep their script fields, as in the player
    }
    // Callers use the result at once, so the object passed in must have a RectTransform.
    static api::RectTransform* Rect(api::GameObject* gameObject)
    {
        return zelkor::As<api::RectTransform>(gameObject->get_transform());
    }
    // Every object of the tree, root first.
    static void Walk(api::Transform* transform, std::vector<api::GameObject*>& out)
    {
        // Appends without clearing, so the caller passes an empty vector. Inactive children are
        // counted as well, which brings the drop-down's hidden template into the walk.
        out.push_back(transform->get_gameObject());
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            Walk(transform->GetChild(i), out);
    }
};

TEST_F(ControlFactoryTest, PanelStretchesToItsParent)
{
    api::GameObject* parent = ScriptGameObject(NewRect("parent", canvas, 300, 200));
    api::GameObject* panel = DefaultControlFactory::BuildPanel(api::ControlSpriteSet{});
    // The builder leaves its root loose; there is no parent size to stretch to until the attach
    // below.
    EXPECT_EQ(panel->get_transform()->get_parent(), nullptr);
    DefaultControlFactory::AttachToParent(panel, parent);
    // Offsets of zero at both corners put the panel's edges on the parent's edges, so it takes the
    // full 300 by 200.
    EXPECT_EQ(Rect(panel)->get_rect().get_size(), api::Vector2(300, 200));
    EXPECT_EQ(Rect(panel)->get_offsetMin(), api::Vector2(0, 0));
    EXPECT_EQ(Rect(panel)->get_offsetMax(), api::Vector2(0, 0));
}

TEST_F(ControlFactoryTest, AttachingToNothingChangesNothing)
{
    api::GameObject* button = DefaultControlFactory::BuildButton(api::ControlSpriteSet{});
    // Set by hand, so that an attach which touched the layer despite the null parent would show.
    button->set_layer(3);
    DefaultControlFactory::AttachToParent(button, nullptr);
    EXPECT_EQ(button->get_transform()->get_parent(), nullptr);
    EXPECT_EQ(button->get_layer(), 3);
}

TEST_F(ControlFactoryTest, EveryObjectTakesTheParentsLayer)
{
    // One signature for all of these builders lets a single loop cover them. A builder that is not
    // in this list is not checked.
    const Builder builders[] = {
        &DefaultControlFactory::BuildPanel,     &DefaultControlFactory::BuildButton,
        &DefaultControlFactory::BuildTextLabel, &DefaultControlFactory::BuildImage,
        &DefaultControlFactory::BuildRawImage,  &DefaultControlFactory::BuildSlider,
        &DefaultControlFactory::BuildScrollbar, &DefaultControlFactory::BuildToggle,
        &DefaultControlFactory::BuildDropdown,  &DefaultControlFactory::BuildScrollView,
        &DefaultControlFactory::BuildInputField,
    };
    api::GameObject* parent = ScriptGameObject(NewRect("parent", canvas, 300, 200));
    // Has to be set before the loop, because the layer is handed down at the moment of attaching.
    parent->set_layer(5);
    for (Builder build : builders)
    {
        api::GameObject* root = build(api::ControlSpriteSet{});
        ASSERT_NE(root, nullptr);
        DefaultControlFactory::AttachToParent(root, parent);
        // A fresh list for each root: the earlier roots stay under the same parent, but the walk
        // starts at this root and does not see them.
        std::vector<api::GameObject*> objects;
        Walk(root->get_transform(), objects);
        // The whole tree is compared, since a check of the root alone would miss a child left on
        // another layer.
        for (api::GameObject* object : objects)
            EXPECT_EQ(object->get_layer(), 5) << root->get_name()->ToUtf8() << " / " << object->get_name()->ToUtf8();
    }
}

TEST_F(ControlFactoryTest, InputFieldShowsAFadedPlaceholder)
{
    api::GameObject* root = DefaultControlFactory::BuildInputField(api::ControlSpriteSet{});
    auto* field = root->GetComponent<api::InputField>();
    // These pointers are dereferenced further down, so a missing one has to end the test here.
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->get_textGraphic(), nullptr);
    ASSERT_NE(field->get_placeholderGraphic(), nullptr);
    // The hint is a dark grey, 50 / 255 = 0.196 in each colour channel, at half opacity.
    const api::Color hint = field->get_placeholderGraphic()->get_tintColor();
    EXPECT_TRUE(ColorNear(hint, api::Color(0.19607843f, 0.19607843f, 0.19607843f, 0.5f)));
    EXPECT_TRUE(ColorNear(field->get_textGraphic()->get_tintColor(), DefaultControlFactory::labelTint));
    // With rich text off, tags typed into the field stay visible as plain characters.
    EXPECT_FALSE(field->get_textGraphic()->get_supportRichText());
    // The placeholder first, then the text, both inset in the box.
    EXPECT_EQ(root->get_transform()->GetChild(0), field->get_placeholderGraphic()->get_transform());
    EXPECT_EQ(root->get_transform()->GetChild(1), field->get_textGraphic()->get_transform());
    // offsetMin is measured from the lower left corner and offsetMax from the upper right, so an
    // inset is positive in the first and negative in the second: 10 at the left and right, 6 below
    // and 7 above.
    EXPECT_EQ(Rect(field->get_textGraphic()->get_gameObject())->get_offsetMin(), api::Vector2(10, 6));
    EXPECT_EQ(Rect(field->get_textGraphic()->get_gameObject())->get_offsetMax(), api::Vector2(-10, -7));
}

TEST_F(ControlFactoryTest, DropdownHasThreeOptionsAndAnInactiveTemplate)
{
    api::GameObject* root = DefaultControlFactory::BuildDropdown(api::ControlSpriteSet{});
    auto* dropdown = root->GetComponent<api::Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->get_options()->Count(), 3);
    EXPECT_EQ(dropdown->get_selectedIndex(), 0);
    // The graphic on the root itself is the one that shows the control's state, not one on a
    // child.
    EXPECT_EQ(dropdown->get_targetGraphic(), root->GetComponent<api::Graphic>());
    api::GameObject* listTemplate = dropdown->get_listTemplate()->get_gameObject();
    // Reads the object's own flag, so the answer does not depend on its parents. The template
    // stays reachable through the drop-down's reference while inactive.
    EXPECT_FALSE(listTemplate->get_activeSelf());
    // The row toggle sits in the template and is on; the row label with it.
    api::Transform* row = dropdown->get_rowLabel()->get_transform()->get_parent();
    // Looked up on the label's direct parent, so the label has to sit immediately under the object
    // that carries the toggle.
    auto* toggle = row->get_gameObject()->GetComponent<api::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->get_isOn());
    // IsChildOf accepts any depth, so objects may lie between the template and its row.
    EXPECT_TRUE(row->IsChildOf(listTemplate->get_transform()));
    // The caption and the row both show the first option.
    EXPECT_EQ(dropdown->get_captionLabel()->get_text()->ToUtf8(), (*dropdown->get_options())[0]->get_label()->ToUtf8());
    EXPECT_EQ(dropdown->get_rowLabel()->get_text()->ToUtf8(), (*dropdown->get_options())[0]->get_label()->ToUtf8());
    // The template scrolls vertically only, clamped, with its own bar.
    auto* scroll = listTemplate->GetComponent<api::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->get_horizontal());
    // Clamped movement keeps the list from being dragged past its ends.
    EXPECT_EQ(scroll->get_movementType(), api::ScrollMovementType::Clamped);
    ASSERT_NE(scroll->get_verticalScrollbar(), nullptr);
    EXPECT_EQ(scroll->get_verticalScrollbar()->get_direction(), api::ScrollbarDirection::BottomToTop);
    EXPECT_EQ(scroll->get_verticalScrollbarSpacing(), -3.0f);
}

TEST_F(ControlFactoryTest, SliderToggleAndScrollViewAreWired)
{
    api::GameObject* sliderRoot = DefaultControlFactory::BuildSlider(api::ControlSpriteSet{});
    auto* slider = sliderRoot->GetComponent<api::Slider>();
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->get_fillRect(), nullptr);
    ASSERT_NE(slider->get_handleRect(), nullptr);
    // The state colours go to the handle, not to the fill or the background.
    EXPECT_EQ(slider->get_targetGraphic()->get_gameObject(), slider->get_handleRect()->get_gameObject());

    api::GameObject* toggleRoot = DefaultControlFactory::BuildToggle(api::ControlSpriteSet{});
    auto* toggle = toggleRoot->GetComponent<api::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->get_isOn());
    // The check mark sits inside the box the toggle tints.
    EXPECT_TRUE(toggle->graphic->get_transform()->IsChildOf(toggle->get_targetGraphic()->get_transform()));

    api::GameObject* viewRoot = DefaultControlFactory::BuildScrollView(api::ControlSpriteSet{});
    auto* scroll = viewRoot->GetComponent<api::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // Together with the next check this fixes the chain from the root to the viewport to the
    // content, without anything in between.
    EXPECT_EQ(scroll->get_viewport()->get_parent(), viewRoot->get_transform());
    EXPECT_EQ(scroll->get_content()->get_parent(), scroll->get_viewport());
    // Unlike the drop-down's template, this view has a bar for both directions.
    ASSERT_NE(scroll->get_horizontalScrollbar(), nullptr);
    ASSERT_NE(scroll->get_verticalScrollbar(), nullptr);
    EXPECT_EQ(scroll->get_verticalScrollbar()->get_direction(), api::ScrollbarDirection::BottomToTop);
    EXPECT_EQ(scroll->get_horizontalScrollbarVisibility(), api::ScrollbarVisibility::AutoHideAndWidenView);
}

} // namespace
