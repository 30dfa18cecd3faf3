// The picker list over the stand-in scene: a fill makes one row per text
// from the template and highlights the chosen one, the centred row becomes
// the selection, an enabled picker adopts the grid's rows from the scene,
// and a fill without a callback keeps the template's click list.
#include "Tests/Game/Screens/Widgets/PickerFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace pickerfixture;
using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::PickerList;
using Quenmoor::PickerListRow;

System::Array<System::String*>* Texts(std::initializer_list<const char*> items)
{
    auto* texts = System::Array<System::String*>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const char* item : items)
        (*texts)[i++] = System::String::New(item);
    return texts;
}

class PickerListTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        picker = MakePicker(nullptr, &calls);
        picker->OnEnable();
    }
    PickerListRow* Row(int32_t i) { return (*picker->rows)[i].Get(); }
    // "name:label:y:highlighted" per row, in order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < picker->rows->Count(); ++i)
        {
            PickerListRow* row = Row(i);
            out.push_back(
                fakehierarchy::NameOf(row->get_gameObject()) + ":" + row->rowLabel->get_text()->ToUtf8() + ":" +
                std::to_string(static_cast<int>(fakehierarchy::NodeOf(row->get_gameObject()).localPosition.y)) +
                (Highlighted(row) ? ":on" : ":off"));
        }
        return out;
    }

    PickerList* picker = nullptr;
};

TEST_F(PickerListTest, AFillMakesARowPerTextNamedAfterItAndHighlightsOnlyTheChosenOne)
{
    picker->Fill(Texts({"Red", "Green", "Blue"}), 1, nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Red:Red:0:off", "Green:Green:-1:on", "Blue:Blue:-2:off"}));
    EXPECT_EQ(picker->GetSelectedIndex(), 1);
    EXPECT_EQ(picker->rowGrid->get_transform()->get_childCount(), 3);
    EXPECT_FALSE(picker->rowTemplate->get_activeSelf()) << "the template is active only while rows are made";

    // A second fill replaces the rows: the grid holds only the new ones.
    picker->Fill(Texts({"One"}), 5, nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"One:One:0:off"}));
    EXPECT_EQ(picker->rowGrid->get_transform()->get_childCount(), 1);
    picker->Fill(nullptr, 0, nullptr);
    EXPECT_EQ(picker->rows->Count(), 0);
}

TEST_F(PickerListTest, TheCentredRowTakesTheHighlightAndBecomesTheSelection)
{
    picker->Fill(Texts({"Red", "Green", "Blue"}), 1, nullptr);
    ASSERT_TRUE(picker->rowCenterer->onCentered) << "an enabled picker listens to the centring";
    picker->rowCenterer->onCentered->Invoke(Row(2)->get_gameObject());
    EXPECT_EQ(picker->GetSelectedIndex(), 2);
    EXPECT_FALSE(Highlighted(Row(0)) || Highlighted(Row(1)));
    EXPECT_TRUE(Highlighted(Row(2)));
    // Something centred that is no row only takes the highlight away.
    picker->OnRowCentered(fakehierarchy::Make("Spacer"));
    EXPECT_EQ(picker->GetSelectedIndex(), 2);
    EXPECT_FALSE(Highlighted(Row(2)));

    picker->OnDisable();
    EXPECT_FALSE(picker->rowCenterer->onCentered) << "a disabled picker stops listening";
}

TEST_F(PickerListTest, AFillWithACallbackReplacesTheClickListAndOneWithoutKeepsTheTemplates)
{
    picker->Fill(Texts({"Red", "Green"}), 0, nullptr);
    Tap(Row(1)->rowButton.Get());
    picker->Fill(Texts({"Red", "Green"}), 0, Record("chosen"));
    ASSERT_EQ(Row(1)->rowButton->onClick->Count(), 1);
    Tap(Row(1)->rowButton.Get());
    EXPECT_EQ(calls, (Calls{"template click", "chosen"}));
}

TEST_F(PickerListTest, AnEnabledPickerWithoutRowsAdoptsTheGridsRowsInItsOrderAndDropsTheRest)
{
    GameObject* scene = fakehierarchy::Make("Scene");
    PickerList* fresh = MakePicker(scene, &calls);
    fresh->rowGrid->order = Quenmoor::GridOrder::ByY; // higher first
    GameObject* grid = fresh->rowGrid->get_gameObject();
    GameObject* second = MakeRowObject("B", grid);
    GameObject* foreign = fakehierarchy::Make("Decoration", grid);
    GameObject* first = MakeRowObject("A", grid);
    first->get_transform()->set_localPosition(OrvexEngine::Vector3(0, 5, 0));
    fresh->OnEnable();
    ASSERT_EQ(fresh->rows->Count(), 2);
    EXPECT_EQ((*fresh->rows)[0]->get_gameObject(), first);
    EXPECT_EQ((*fresh->rows)[1]->get_gameObject(), second);
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(foreign));

    // Enabled again with rows: they stay as they are.
    fresh->OnDisable();
    MakeRowObject("C", grid);
    fresh->OnEnable();
    EXPECT_EQ(fresh->rows->Count(), 2);
}

} // namespace
