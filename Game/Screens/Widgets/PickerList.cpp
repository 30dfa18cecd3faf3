#include "Game/Screens/Widgets/PickerList.h"

#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/WrapContent.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PickerListRow, "", "PickerListRow", "Game")
{
    using Quenmoor::PickerListRow;
    ZELKOR_FIELD(highlight, Public);
    ZELKOR_FIELD(rowLabel, Public);
    ZELKOR_FIELD(rowButton, Public);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(SetSelected);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PickerList, "", "PickerList", "Game")
{
    using Quenmoor::PickerList;
    ZELKOR_FIELD(rowTemplate, Public);
    ZELKOR_FIELD(rowGrid, Public);
    ZELKOR_FIELD(rowCenterer, Public);
    ZELKOR_FIELD(rowWrap, Public);
    ZELKOR_FIELD(rows, Private).NotSerialized();
    ZELKOR_FIELD(selectedIndex, Private).NotSerialized();
    ZELKOR_METHOD(Fill);
    ZELKOR_METHOD(GetSelectedIndex);
    ZELKOR_METHOD(ClearRows);
    ZELKOR_METHOD(OnRowCentered);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}
} // namespace

void PickerListRow::Setup(System::String* text, int32_t index, bool selected, EventDelegate::Callback* callback)
{
    get_gameObject()->set_name(text);
    Transform* transform = get_transform();
    transform->set_localPosition(transform->get_localPosition() + Vector3(0.0f, -static_cast<float>(index), 0.0f));
    SetSelected(selected);
    if (rowLabel)
        rowLabel->set_text(text);
    if (callback && rowButton)
    {
        rowButton->onClick->Clear();
        EventDelegate::Add(rowButton->onClick, callback);
    }
}

void PickerListRow::SetSelected(bool selected)
{
    if (highlight)
        highlight->get_gameObject()->SetActive(selected);
}

void PickerList::Ctor()
{
    ZelkorBehaviour::Ctor();
    rows = Rows::New();
}

void PickerList::OnEnable()
{
    if (rowCenterer)
        rowCenterer->onCentered = CenterScrollViewOnChild::CenteredCallback::Combine(
            rowCenterer->onCentered, CenterScrollViewOnChild::CenteredCallback::Bind<&PickerList::OnRowCentered>(this));
    if (rows->Count() > 0)
        return;
    AdoptGridRows();
}

void PickerList::OnDisable()
{
    if (rowCenterer)
        rowCenterer->onCentered = CenterScrollViewOnChild::CenteredCallback::Remove(
            rowCenterer->onCentered, CenterScrollViewOnChild::CenteredCallback::Bind<&PickerList::OnRowCentered>(this));
}

void PickerList::AdoptGridRows()
{
    if (!rowGrid)
        return;
    UIGridLayout::ChildList* children = rowGrid->GetChildList();
    for (int32_t i = 0; children && i < children->Count(); ++i)
    {
        Transform* child = (*children)[i];
        if (!Live(child))
            continue;
        if (PickerListRow* row = child->GetComponent<PickerListRow>())
            rows->Add(row);
        else
            UITools::Destroy(child->get_gameObject());
    }
}

void PickerList::Fill(Texts* texts, int32_t selected, EventDelegate::Callback* callback)
{
    if (rowTemplate)
        rowTemplate->SetActive(true);
    selectedIndex = selected;
    ClearRows();
    for (int32_t i = 0; texts && rowGrid && i < texts->Length(); ++i)
    {
        GameObject* instance = UITools::AddChild(rowGrid->get_gameObject(), rowTemplate.Get());
        PickerListRow* row = Live(instance) ? instance->GetComponent<PickerListRow>() : nullptr;
        if (!Live(row))
            continue;
        const int32_t index = rows->Count();
        row->Setup((*texts)[i], index, index == selectedIndex, callback);
        rows->Add(row);
    }
    if (rowTemplate)
        rowTemplate->SetActive(false);
    if (rowWrap)
    {
        rowWrap->SortByScrollAxis();
        rowWrap->WrapNow();
    }
    if (rowGrid)
        rowGrid->set_layoutNow(true);
}

void PickerList::ClearRows()
{
    if (rowGrid)
    {
        Transform* grid = rowGrid->get_transform();
        // Destroyed objects stay children until the frame ends: detach them
        // so the grid lays out only the new rows.
        while (grid->get_childCount() > 0)
        {
            GameObject* child = grid->GetChild(0)->get_gameObject();
            child->get_transform()->SetParent(nullptr);
            UITools::Destroy(child);
        }
    }
    rows->Clear();
}

PickerListRow* PickerList::RowAt(int32_t index)
{
    return index >= 0 && index < rows->Count() ? (*rows)[index].Get() : nullptr;
}

void PickerList::OnRowCentered(GameObject* centred)
{
    if (PickerListRow* previous = RowAt(selectedIndex))
        previous->SetSelected(false);
    PickerListRow* row = Live(centred) ? centred->GetComponent<PickerListRow>() : nullptr;
    if (!Live(row))
        return;
    selectedIndex = -1;
    for (int32_t i = 0; i < rows->Count(); ++i)
        if ((*rows)[i].Get() == row)
            selectedIndex = i;
    row->SetSelected(true);
}

} // namespace Quenmoor
