/*
 * Builds a picker's object tree in memory and makes its rows clonable. MakePicker installs
 * CloneRows as the clone hook, then builds the grid, the centring component and an inactive
 * template row. When a row is cloned, the hook mirrors the component kinds down the tree, wires
 * the new row from its own children and appends the original's click entries. MakeRowObject makes
 * the template, and tests also call it to place ready rows in a grid.
 */
#pragma once
// A picker list over the stand-in scene: a row template (button, label
// "Label" and highlight "Highlight") beside the grid, and the centring
// component. Clones of a row come with their row's parts wired and the
// template's click list copied, as an instantiated prefab would have them.
#include "Game/Screens/Widgets/PickerList.h"
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Screens/PopupFixture.h"

namespace pickerfixture
{

inline void CopyTreeKinds(OrvexEngine::GameObject* original, OrvexEngine::GameObject* clone)
{
    // The object itself comes before its children. Children are then paired by index, not by name,
    // so both trees need the same child order.
    popuptests::CopyComponentKinds(original, clone);
    OrvexEngine::Transform* from = original->get_transform();
    OrvexEngine::Transform* to = clone->get_transform();
    // Stops at the shorter child list: with three children against two, only the first two pairs
    // are copied.
    for (int32_t i = 0; i < from->get_childCount() && i < to->get_childCount(); ++i)
        CopyTreeKinds(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

// Looks at direct children only and returns the first match, or null when no child has the name.
inline OrvexEngine::GameObject* ChildNamed(OrvexEngine::GameObject* parent, const char* name)
{
    OrvexEngine::Transform* t = parent->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        if (fakehierarchy::NameOf(t->GetChild(i)->get_gameObject()) == name)
            return t->GetChild(i)->get_gameObject();
    return nullptr;
}

// Wires a row object's parts from its children.
inline Quenmoor::PickerListRow* WireRow(OrvexEngine::GameObject* object)
{
    auto* row = object->GetComponent<Quenmoor::PickerListRow>();
    if (!row)
        return nullptr;
    row->rowButton = object->GetComponent<Quenmoor::UIPressButton>();
    // A missing child leaves the row's field as it was, so a row without a label or highlight can
    // still be wired.
    if (OrvexEngine::GameObject* label = ChildNamed(object, "Label"))
        row->rowLabel = label->GetComponent<Quenmoor::UILabel>();
    if (OrvexEngine::GameObject* highlight = ChildNamed(object, "Highlight"))
        row->highlight = highlight->GetComponent<Quenmoor::UIAtlasSprite>();
    return row;
}

inline void CloneRows(OrvexEngine::GameObject* original, OrvexEngine::GameObject* clone)
{
    // The kinds must be copied first: WireRow finds the row, button, label and highlight through
    // GetComponent on the clone.
    CopyTreeKinds(original, clone);
    // A clone without a PickerListRow is no row; it keeps its copied components and gets no click
    // entries.
    if (!WireRow(clone))
        return;
    auto* from = original->GetComponent<Quenmoor::UIPressButton>();
    auto* to = clone->GetComponent<Quenmoor::UIPressButton>();
    for (int32_t i = 0; from && to && i < from->onClick->Count(); ++i)
        to->onClick->Add((*from->onClick)[i]);
}

inline OrvexEngine::GameObject* MakeRowObject(const char* name, OrvexEngine::GameObject* parent)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make(name, parent);
    object->AddComponent<Quenmoor::PickerListRow>();
    object->AddComponent<Quenmoor::UIPressButton>();
    popuptests::MakeLabel("Label", object);
    fakehierarchy::Make("Highlight", object)->AddComponent<Quenmoor::UIAtlasSprite>();
    // Wiring comes last because it looks up the two children made just above.
    WireRow(object);
    return object;
}

// The picker under parent: its template's click list holds one entry that
// writes "template click" into calls.
inline Quenmoor::PickerList* MakePicker(OrvexEngine::GameObject* parent, popuptests::Calls* calls)
{
    fakehierarchy::SetCloneHook(&CloneRows);
    OrvexEngine::GameObject* object = fakehierarchy::Make("Picker", parent);
    auto* picker = object->AddComponent<Quenmoor::PickerList>();
    picker->rowGrid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
    picker->rowCenterer = fakehierarchy::Make("Centre", object)->AddComponent<Quenmoor::CenterScrollViewOnChild>();
    OrvexEngine::GameObject* rowTemplate = MakeRowObject("Template", object);
    // The entry holds the raw calls pointer, and clones receive the entry too, so calls must
    // outlive every tap on a row.
    Quenmoor::EventDelegate::Add(
        rowTemplate->GetComponent<Quenmoor::UIPressButton>()->onClick,
        Quenmoor::EventDelegate::Callback::Create([calls] { calls->push_back("template click"); }));
    rowTemplate->SetActive(false);
    picker->rowTemplate = rowTemplate;
    return picker;
}

// Reads the highlight object's own active flag, so an inactive parent does not change the answer.
// The row must have been wired with a highlight.
inline bool Highlighted(Quenmoor::PickerListRow* row)
{
    return row->highlight->get_gameObject()->get_activeSelf();
}

} // namespace pickerfixture
