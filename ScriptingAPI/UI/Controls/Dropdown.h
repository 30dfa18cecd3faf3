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
class Canvas;
class CanvasImage;
class CanvasText;
class Sprite;
class Toggle;

class DropdownOption : public System::Object
{
    ZELKOR_CLASS(DropdownOption, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(System::String* text) { m_Text = text; }
    void Ctor(Sprite* image) { m_Image = zelkor::EngineRef<Sprite>(image); }
    void Ctor(System::String* text, Sprite* image)
    {
        m_Text = text;
        m_Image = zelkor::EngineRef<Sprite>(image);
    }

    System::String* get_label() const { return m_Text; }
    void set_label(System::String* value) { m_Text = value; }
    Sprite* get_icon() const { return m_Image.Get(); }
    void set_icon(Sprite* value) { m_Image = zelkor::EngineRef<Sprite>(value); }

private:
    System::String* m_Text;
    zelkor::EngineRef<Sprite> m_Image;
};

class DropdownOptionList : public System::Object
{
    ZELKOR_CLASS(DropdownOptionList, System::Object)

    using Options = System::Collections::Generic::List<DropdownOption*>;

    void Ctor();

    Options* get_options() const { return m_Options; }
    void set_options(Options* value) { m_Options = value; }

private:
    Options* m_Options;
};

class DropdownSelectionEvent : public Events::ScriptEvent<int32_t>
{
    ZELKOR_CLASS(DropdownSelectionEvent, Events::ScriptEvent<int32_t>)
    void Ctor() { ScriptEvent::Ctor(); }
};

// On the row object of the template (and so on every row of an open list).
class DropdownRow : public UIComponentBase, public IPointerEnterReceiver, public ICancelReceiver
{
    ZELKOR_CLASS(DropdownRow, UIComponentBase)

    CanvasText* get_label() const { return m_Text.Get(); }
    void set_label(CanvasText* value) { m_Text = zelkor::EngineRef<CanvasText>(value); }
    CanvasImage* get_icon() const { return m_Image.Get(); }
    void set_icon(CanvasImage* value) { m_Image = zelkor::EngineRef<CanvasImage>(value); }
    RectTransform* get_rect() const { return m_RectTransform.Get(); }
    void set_rect(RectTransform* value) { m_RectTransform = zelkor::EngineRef<RectTransform>(value); }
    Toggle* get_toggle() const { return m_Toggle.Get(); }
    void set_toggle(Toggle* value) { m_Toggle = zelkor::EngineRef<Toggle>(value); }

    void HandlePointerEnter(PointerEventRecord* record) override;
    void HandleCancel(EventRecord* record) override;

private:
    zelkor::EngineRef<CanvasText> m_Text;
    zelkor::EngineRef<CanvasImage> m_Image;
    zelkor::EngineRef<RectTransform> m_RectTransform;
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

    RectTransform* get_listTemplate() const { return m_Template.Get(); }
    void set_listTemplate(RectTransform* value);
    CanvasText* get_captionLabel() const { return m_CaptionText.Get(); }
    void set_captionLabel(CanvasText* value);
    CanvasImage* get_captionIcon() const { return m_CaptionImage.Get(); }
    void set_captionIcon(CanvasImage* value);
    CanvasText* get_rowLabel() const { return m_ItemText.Get(); }
    void set_rowLabel(CanvasText* value);
    CanvasImage* get_rowIcon() const { return m_ItemImage.Get(); }
    void set_rowIcon(CanvasImage* value);
    Options* get_options() const { return m_Options->get_options(); }
    void set_options(Options* value);
    DropdownSelectionEvent* get_onSelectionChanged() const { return m_OnValueChanged; }
    void set_onSelectionChanged(DropdownSelectionEvent* value) { m_OnValueChanged = value; }
    int32_t get_selectedIndex() const { return m_Value; }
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
    virtual void DestroyBlocker(GameObject* blocker);
    virtual GameObject* CreateListObject(GameObject* listTemplate);
    virtual void DestroyListObject(GameObject* list);
    virtual DropdownRow* CreateRow(DropdownRow* rowTemplate);
    virtual void DestroyRow(DropdownRow* row);

    void FadeList(float duration, float start, float end);
    void FadeList(float duration, float end);
    // The fade's target: the open list's canvas-group alpha.
    void SetListAlpha(float alpha);
    void SelectRow(Toggle* toggle);

    // The open (or fading) list and its parts, for tests and subclasses.
    GameObject* get_openList() const { return m_Dropdown.Get(); }
    GameObject* get_blocker() const { return m_Blocker.Get(); }
    Rows* get_rows() const { return m_Items; }
    bool get_templateIsValid() const { return m_ValidTemplate; }

private:
    void PrepareTemplate();
    DropdownRow* AddRow(DropdownOption* option, DropdownRow* rowTemplate, Rows* rows);
    float ListAlpha();
    System::Collections::IEnumerator* DestroyListAfterFade(float delay);

    zelkor::EngineRef<RectTransform> m_Template;
    zelkor::EngineRef<CanvasText> m_CaptionText;
    zelkor::EngineRef<CanvasImage> m_CaptionImage;
    zelkor::EngineRef<CanvasText> m_ItemText;
    zelkor::EngineRef<CanvasImage> m_ItemImage;
    int32_t m_Value;
    DropdownOptionList* m_Options;
    DropdownSelectionEvent* m_OnValueChanged;

    zelkor::EngineRef<GameObject> m_Dropdown;
    zelkor::EngineRef<GameObject> m_Blocker;
    Rows* m_Items;
    UI::TweenPlayer<FloatTweenInfo>* m_AlphaTweenRunner;
    bool m_ValidTemplate;
};

// Names and messages of the drop-down; any text will do.
struct DropdownTexts
{
    static constexpr const char* kListName = "Dropdown List";
    static constexpr const char* kBlockerName = "Blocker";
    static constexpr const char* kRowPrefix = "Item ";
    static constexpr const char* kRowSeparator = ": ";
    static constexpr const char* kNoTemplate = "The dropdown template is not assigned.";
    static constexpr const char* kNoRowToggle =
        "The dropdown template has no Toggle below its root for its row.";
    static constexpr const char* kRowParentNotRect = "The dropdown template's row must sit under a RectTransform.";
    static constexpr const char* kLabelOutsideRow = "The dropdown's row label must sit inside the row.";
    static constexpr const char* kIconOutsideRow = "The dropdown's row icon must sit inside the row.";
};

} // namespace OrvexEngine
