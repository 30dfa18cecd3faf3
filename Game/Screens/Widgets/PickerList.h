#pragma once
// PickerList: a centred scrolling list of text options. Fill makes one row
// per text from the row template under the grid and highlights the chosen
// one; whichever row the centring component centres becomes the selection.
// PickerListRow: one row, with its highlight, label and button.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class CenterScrollViewOnChild;
class UIElement;
class UIGridLayout;
class UILabel;
class UIPressButton;
class WrapContent;

class PickerListRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PickerListRow, OrvexEngine::ZelkorBehaviour)

    // Named after its text, moved down by its index; a callback replaces
    // the button's click list, none leaves it as the template had it.
    void Setup(System::String* text, int32_t index, bool selected, EventDelegate::Callback* callback);
    void SetSelected(bool selected);

    zelkor::EngineRef<UIElement> highlight;
    zelkor::EngineRef<UILabel> rowLabel;
    zelkor::EngineRef<UIPressButton> rowButton;
};

class PickerList : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PickerList, OrvexEngine::ZelkorBehaviour)

    using Texts = System::Array<System::String*>;
    using Rows = System::Collections::Generic::List<zelkor::EngineRef<PickerListRow>>;

    void Ctor();

    // Joins the centring event; without rows yet, adopts the grid's rows
    // (in the grid's order) and destroys its other children.
    void OnEnable();
    void OnDisable();

    void Fill(Texts* texts, int32_t selected, EventDelegate::Callback* callback);
    int32_t GetSelectedIndex() { return selectedIndex; }
    void ClearRows();
    void OnRowCentered(OrvexEngine::GameObject* centred);

    zelkor::EngineRef<OrvexEngine::GameObject> rowTemplate;
    zelkor::EngineRef<UIGridLayout> rowGrid;
    zelkor::EngineRef<CenterScrollViewOnChild> rowCenterer;
    zelkor::EngineRef<WrapContent> rowWrap;
    Rows* rows;
    int32_t selectedIndex;

private:
    void AdoptGridRows();
    PickerListRow* RowAt(int32_t index);
};

} // namespace Quenmoor
