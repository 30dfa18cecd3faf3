/*
 * Ties the stored options, the current choice and the parts of an open list together in one
 * selectable. Options sit in a small wrapper object, the choice is a plain index into them, and
 * the selection event carries an int32_t of the same kind. Settings such as the template and
 * caption references are kept apart from the run-time state of the list on screen: its object, its
 * blocker and its rows. Subclasses step in through virtual create and destroy methods, while a
 * float tween drives the list's alpha.
 */
#pragma once
// OrvexEngine.UI.Dropdown: a selectable showing the selected option in a
// caption; clicked or submitted it opens a list copied from a hidden
// template, one row per option, above a transparent blocker that closes it
// on a click elsewhere. Picking a row selects that option and closes the
// list, which fades out before it is destroyed.
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/Events/TweenPlayer.h"
#include "ScriptingAPI/UI/Controls/Selectable.h"
#include "ScriptingAPI/UI/Controls/TweenInfo.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <cstdint>

namespace OrvexEngine
{
// Forward declarations are enough because these types appear here just as pointers and EngineRef
// arguments. A source file that calls into them has to include their own headers.
class Canvas;
class CanvasImage;
class CanvasText;
class Sprite;
class Toggle;

// One entry of the list: a text, a sprite or both. The overloads taking one argument set that
// field and leave the other alone, so code that shows an option has to cope with a missing label
// or icon.
class DropdownOption : public System::Object
{
    ZELKOR_CLASS(DropdownOption, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(System::String* text) { m_Label = text; }
    void Ctor(Sprite* image) { m_Icon = zelkor::EngineRef<Sprite>(image); }
    void Ctor(System::String* text, Sprite* image)
    {
        m_Label = text;
        m_Icon = zelkor::EngineRef<Sprite>(image);
    }

    System::String* get_label() const { return m_Label; }
    void set_label(System::String* value) { m_Label = value; }
    Sprite* get_icon() const { return m_Icon.Get(); }
    void set_icon(Sprite* value) { m_Icon = zelkor::EngineRef<Sprite>(value); }

private:
    // The string is a plain script object held by pointer, while the sprite is an engine object
    // and therefore goes through EngineRef.
    System::String* m_Label;
    zelkor::EngineRef<Sprite> m_Icon;
};

// Wraps the option list in an object of its own. Getter and setter hand the same list object
// through without copying, so two holders of it see each other's changes, and nothing here reports
// such a change.
class DropdownOptionList : public System::Object
{
    ZELKOR_CLASS(DropdownOptionList, System::Object)

    using Options = System::Collections::Generic::List<DropdownOption*>;

    void Ctor();

    Options* get_options() const { return m_OptionList; }
    void set_options(Options* value) { m_OptionList = value; }

private:
    Options* m_OptionList;
};

// A named, non-generic subclass, which gives the one-argument event a script class of its own. The
// argument has the type of the selected index.
class DropdownSelectionEvent : public Events::ScriptEvent<int32_t>
{
    ZELKOR_CLASS(DropdownSelectionEvent, Events::ScriptEvent<int32_t>)
    void Ctor() { ScriptEvent::Ctor(); }
};

// On the row object of the template (and so on every row of an open list).
class DropdownRow : public UIComponentBase, public IPointerEnterReceiver, public ICancelReceiver
{
    ZELKOR_CLASS(DropdownRow, UIComponentBase)

    CanvasText* get_label() const { return m_Label.Get(); }
    void set_label(CanvasText* value) { m_Label = zelkor::EngineRef<CanvasText>(value); }
    CanvasImage* get_icon() const { return m_Icon.Get(); }
    void set_icon(CanvasImage* value) { m_Icon = zelkor::EngineRef<CanvasImage>(value); }
    RectTransform* get_rect() const { return m_Rect.Get(); }
    void set_rect(RectTransform* value) { m_Rect = zelkor::EngineRef<RectTransform>(value); }
    Toggle* get_toggle() const { return m_Toggle.Get(); }
    void set_toggle(Toggle* value) { m_Toggle = zelkor::EngineRef<Toggle>(value); }

    void HandlePointerEnter(PointerEventRecord* record) override;
    void HandleCancel(EventRecord* record) override;

private:
    // The row's parts are handed in through the setters above, which store the reference and do
    // nothing more. No lookup happens here, so a part that was not assigned reads back as null.
    zelkor::EngineRef<CanvasText> m_Label;
    zelkor::EngineRef<CanvasImage> m_Icon;
    zelkor::EngineRef<RectTransform> m_Rect;
    zelkor::EngineRef<Toggle> m_Toggle;
};

class Dropdown : public Selectable, public IClickReceiver, public ISubmitReceiver, public ICancelReceiver
{
    ZELKOR_CLASS(Dropdown, Selectable)

    using Options = DropdownOptionList::Options;
    using Rows = System::Collections::Generic::List<DropdownRow*>;

    // Fade time of the list, in and out.
    static constexpr float kFadeSeconds = 0.15f;
    // The list's canvas sorts above everything else of its canvas.
    static constexpr int32_t kListSortingOrder = 30000;

    void Ctor();

    RectTransform* get_listTemplate() const { return m_ListTemplate.Get(); }
    void set_listTemplate(RectTransform* value);
    CanvasText* get_captionLabel() const { return m_CaptionLabel.Get(); }
    void set_captionLabel(CanvasText* value);
    CanvasImage* get_captionIcon() const { return m_CaptionIcon.Get(); }
    void set_captionIcon(CanvasImage* value);
    CanvasText* get_rowLabel() const { return m_RowLabel.Get(); }
    void set_rowLabel(CanvasText* value);
    CanvasImage* get_rowIcon() const { return m_RowIcon.Get(); }
    void set_rowIcon(CanvasImage* value);
    // Returns the live list inside the wrapper, not a copy. Editing it in place bypasses
    // set_options, and m_OptionList must already exist, since it is dereferenced without a test.
    Options* get_options() const { return m_OptionList->get_options(); }
    void set_options(Options* value);
    DropdownSelectionEvent* get_onSelectionChanged() const { return m_OnSelectionChanged; }
    // Swaps the event object and nothing else. Listeners added to the former object stay with that
    // object and are not carried over.
    void set_onSelectionChanged(DropdownSelectionEvent* value) { m_OnSelectionChanged = value; }
    // Returned as stored, with no check against the present number of options. Code that indexes
    // get_options() with it has to check the range first: with three options the usable values are
    // 0 to 2.
    int32_t get_selectedIndex() const { return m_SelectedIndex; }
    void set_selectedIndex(int32_t value);

    void RefreshCaption();
    void OpenList();
    void CloseList();

    void HandleClick(PointerEventRecord* record) override;
    void HandleSubmit(EventRecord* record) override;
    void HandleCancel(EventRecord* record) override;

    void Awake() override;
    void RepairLoadedFields() override;

    // What an open list is made of; a subclass may build it otherwise.
    virtual GameObject* BuildBlocker(Canvas* hostCanvas);
    // Counterpart of BuildBlocker. The list object and the rows have such pairs too; a subclass
    // that changes how a part is made should override both halves, so that the part is released in
    // the way it was obtained.
    virtual void DestroyBlocker(GameObject* blocker);
    virtual GameObject* CreateListObject(GameObject* listTemplate);
    virtual void DestroyListObject(GameObject* list);
    virtual DropdownRow* CreateRow(DropdownRow* rowTemplate);
    virtual void DestroyRow(DropdownRow* row);

    // This form fixes both ends of the fade, whereas the overload below names just the alpha to
    // reach.
    void FadeList(float duration, float start, float end);
    void FadeList(float duration, float end);
    // The fade's target: the open list's canvas-group alpha.
    void SetListAlpha(float alpha);
    void SelectRow(Toggle* toggle);

    // The open (or fading) list and its parts, for tests and subclasses.
    GameObject* get_openList() const { return m_OpenList.Get(); }
    GameObject* get_blocker() const { return m_Blocker.Get(); }
    Rows* get_rows() const { return m_Rows; }
    // Hands out the stored result; calling it does not inspect the template.
    bool get_templateIsValid() const { return m_TemplateIsValid; }

private:
    void PrepareTemplate();
    DropdownRow* AddRow(DropdownOption* option, DropdownRow* rowTemplate, Rows* rows);
    float ListAlpha();
    System::Collections::IEnumerator* DestroyListAfterFade(float delay);

    zelkor::EngineRef<RectTransform> m_ListTemplate;
    zelkor::EngineRef<CanvasText> m_CaptionLabel;
    zelkor::EngineRef<CanvasImage> m_CaptionIcon;
    zelkor::EngineRef<CanvasText> m_RowLabel;
    zelkor::EngineRef<CanvasImage> m_RowIcon;
    int32_t m_SelectedIndex;
    DropdownOptionList* m_OptionList;
    DropdownSelectionEvent* m_OnSelectionChanged;

    // State of the list on screen, separate from the settings above. The object may still be set
    // while the list fades out, so a non-null reference does not prove that the list is open for
    // input.
    zelkor::EngineRef<GameObject> m_OpenList;
    zelkor::EngineRef<GameObject> m_Blocker;
    Rows* m_Rows;
    UI::TweenPlayer<FloatTweenInfo>* m_AlphaTweenRunner;
    bool m_TemplateIsValid;
};

// Names and messages of the drop-down; any text will do.
struct DropdownTexts
{
    static constexpr const char* kListName = "Open option list";
    static constexpr const char* kBlockerName = "Click catcher";
    static constexpr const char* kRowPrefix = "Row #";
    static constexpr const char* kRowSeparator = " - ";
    static constexpr const char* kNoTemplate = "Drop-down: no list template is set.";
    // This message and the next three name one rule of the template each: a toggle below the root,
    // a rect transform on the toggle's parent, and a label and an icon that lie inside the row.
    static constexpr const char* kNoRowToggle = "Drop-down list template: no row toggle found below the template's root.";
    static constexpr const char* kRowParentNotRect = "Drop-down list template: the row toggle's parent has no rect transform.";
    static constexpr const char* kLabelOutsideRow = "Drop-down list template: the row label is not inside the row.";
    static constexpr const char* kIconOutsideRow = "Drop-down list template: the row icon is not inside the row.";
};

} // namespace OrvexEngine
