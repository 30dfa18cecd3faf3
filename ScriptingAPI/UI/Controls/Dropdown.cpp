/*
 * Runs a drop-down control: it shows the chosen option in a caption and offers the others in a
 * temporary list copied from a hidden template. A click or submit reaches OpenList, which
 * validates the template, copies it, adds a row per option, lays the list out and puts a
 * full-canvas blocker beneath it. A row's toggle calls its listener, and SelectRow turns the row's
 * sibling position into an index, stores it and closes the list. CloseList starts a fade and
 * leaves destruction to a coroutine; until that ends m_OpenList stays set and blocks reopening.
 */
#include "ScriptingAPI/UI/Controls/Dropdown.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/UI/Controls/Button.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/GraphicRaycaster.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"

#include <cmath>
#include <string>

namespace OrvexEngine
{
namespace
{
// Selects the row whose toggle it listens to, whatever the toggle's value.
class DropdownRowListener final : public System::Object
{
    ZELKOR_CLASS(DropdownRowListener, System::Object)

    void Ctor(Dropdown* owner, Toggle* toggle)
    {
        Object::Ctor();
        m_Owner = zelkor::EngineRef<Dropdown>(owner);
        m_Toggle = zelkor::EngineRef<Toggle>(toggle);
    }
    // The bool is ignored on purpose: clicking the row that is already selected switches its
    // toggle off, and that click must still count as a choice and close the list.
    void Heard(bool)
    {
        if (m_Owner != nullptr)
            m_Owner->SelectRow(m_Toggle.Get());
    }

private:
    // The toggle is stored because the event passes only a bool, which doesn't tell which row was
    // clicked.
    zelkor::EngineRef<Dropdown> m_Owner;
    zelkor::EngineRef<Toggle> m_Toggle;
};
} // namespace
} // namespace OrvexEngine

ZELKOR_REGISTER_CLASS(OrvexEngine::DropdownOption, "OrvexEngine", "DropdownOption", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::Dropdown>();
    ZELKOR_FIELD(m_Label, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Icon, Private).Attribute<OrvexEngine::SerializeField>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::DropdownOptionList, "OrvexEngine", "DropdownOptionList", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::Dropdown>();
    ZELKOR_FIELD(m_OptionList, Private).Attribute<OrvexEngine::SerializeField>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::DropdownSelectionEvent, "OrvexEngine", "DropdownSelectionEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::Dropdown>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::DropdownRow, "OrvexEngine", "DropdownRow", "OrvexEngine")
{
    b.NestedIn<OrvexEngine::Dropdown>();
    b.Implements<OrvexEngine::IPointerEnterReceiver>();
    b.Implements<OrvexEngine::ICancelReceiver>();
    ZELKOR_FIELD(m_Label, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Icon, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Rect, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Toggle, Private).Attribute<OrvexEngine::SerializeField>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::DropdownRowListener, "OrvexEngine.UI", "DropdownRowListener", "OrvexEngine")
{
    ZELKOR_FIELD(m_Owner, Private);
    ZELKOR_FIELD(m_Toggle, Private);
    ZELKOR_METHOD(Heard);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Dropdown, "OrvexEngine", "Dropdown", "OrvexEngine")
{
    b.Implements<OrvexEngine::IClickReceiver>();
    b.Implements<OrvexEngine::ISubmitReceiver>();
    b.Implements<OrvexEngine::ICancelReceiver>();
    ZELKOR_FIELD(m_ListTemplate, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_CaptionLabel, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_CaptionIcon, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_RowLabel, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_RowIcon, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_SelectedIndex, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_OptionList, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_OnSelectionChanged, Private).Attribute<OrvexEngine::SerializeField>();
    // The fields from here on are run-time state. The list, blocker and rows exist only around an
    // open list, the tween runner is made in Awake, and the template is checked again before the
    // first opening.
    ZELKOR_FIELD(m_OpenList, Private).NotSerialized();
    ZELKOR_FIELD(m_Blocker, Private).NotSerialized();
    ZELKOR_FIELD(m_Rows, Private).NotSerialized();
    ZELKOR_FIELD(m_AlphaTweenRunner, Private).NotSerialized();
    ZELKOR_FIELD(m_TemplateIsValid, Private).NotSerialized();
    ZELKOR_METHOD(get_selectedIndex);
    ZELKOR_METHOD(set_selectedIndex);
    ZELKOR_METHOD(OpenList);
    // CloseList and SetListAlpha are also bound as callbacks below, by the blocker's button and by
    // the fade tween.
    ZELKOR_METHOD(CloseList);
    ZELKOR_METHOD(SetListAlpha);
}

namespace OrvexEngine
{
namespace
{
Vector2 XY(Vector3 v) { return Vector2(v.x, v.y); }
int32_t ClampIndex(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
// Canvas elements carry a RectTransform as their transform, so callers use the result without a
// null check.
RectTransform* RectOf(Component* component) { return zelkor::As<RectTransform>(component->get_transform()); }
} // namespace

// --- DropdownOptionList, DropdownRow

void DropdownOptionList::Ctor()
{
    Object::Ctor();
    // Starts with an empty list, so a new drop-down counts 0 options instead of having none to
    // count.
    m_OptionList = Options::New();
}

void DropdownRow::HandlePointerEnter(PointerEventRecord*)
{
    // Hovering moves the selection to this row, so pointer and keyboard act on the same row.
    // Without a current event system nothing happens.
    if (EventSystem* system = EventSystem::get_current())
        system->SetSelection(get_gameObject());
}

void DropdownRow::HandleCancel(EventRecord*)
{
    // While the list is open the focus is on a row, so the cancel event arrives here and not at
    // the drop-down. The owner is found by searching upwards, which works as long as the list
    // hangs below it.
    zelkor::EngineRef<Dropdown> dropdown(get_gameObject()->GetComponentInParent<Dropdown>());
    if (dropdown != nullptr)
        dropdown->CloseList();
}

// --- Dropdown

void Dropdown::Ctor()
{
    // The fields get their values before Selectable::Ctor, so anything the base constructor
    // reaches already finds an empty option list and index 0.
    m_SelectedIndex = 0;
    m_OptionList = zelkor::New<DropdownOptionList>();
    m_OnSelectionChanged = zelkor::New<DropdownSelectionEvent>();
    m_Rows = Rows::New();
    m_AlphaTweenRunner = nullptr;
    m_TemplateIsValid = false;
    Selectable::Ctor();
}

void Dropdown::RepairLoadedFields()
{
    Selectable::RepairLoadedFields();
    // Stored data without a list reads as no options.
    if (m_OptionList == nullptr)
        m_OptionList = zelkor::New<DropdownOptionList>();
    // A list object can be present while its inner array is null, so this is checked separately
    // from the holder above.
    if (m_OptionList->get_options() == nullptr)
        m_OptionList->set_options(Options::New());
    if (m_OnSelectionChanged == nullptr)
        m_OnSelectionChanged = zelkor::New<DropdownSelectionEvent>();
}

void Dropdown::Awake()
{
    Selectable::Awake();
    // FadeList does nothing while this runner is null, so no fade can start before Awake.
    m_AlphaTweenRunner = zelkor::New<UI::TweenPlayer<FloatTweenInfo>>();
    m_AlphaTweenRunner->Init(this);
    // An image without a sprite would draw as a plain rectangle, so it is switched off;
    // RefreshCaption keeps to the same rule.
    if (m_CaptionIcon != nullptr)
        m_CaptionIcon->set_enabled(m_CaptionIcon->get_sprite() != nullptr);
    // The template is only a pattern for copies and stays hidden except while it is being prepared
    // or copied.
    if (m_ListTemplate != nullptr)
        m_ListTemplate->get_gameObject()->SetActive(false);
}

void Dropdown::set_listTemplate(RectTransform* value)
{
    m_ListTemplate = zelkor::EngineRef<RectTransform>(value);
    RefreshCaption();
}

void Dropdown::set_captionLabel(CanvasText* value)
{
    m_CaptionLabel = zelkor::EngineRef<CanvasText>(value);
    RefreshCaption();
}

void Dropdown::set_captionIcon(CanvasImage* value)
{
    m_CaptionIcon = zelkor::EngineRef<CanvasImage>(value);
    RefreshCaption();
}

void Dropdown::set_rowLabel(CanvasText* value)
{
    m_RowLabel = zelkor::EngineRef<CanvasText>(value);
    RefreshCaption();
}

void Dropdown::set_rowIcon(CanvasImage* value)
{
    m_RowIcon = zelkor::EngineRef<CanvasImage>(value);
    RefreshCaption();
}

void Dropdown::set_options(Options* value)
{
    // Only the caption follows at once. A list that is already open keeps the rows it was built
    // with.
    m_OptionList->set_options(value);
    RefreshCaption();
}

// Stores a clamped index, updates the caption and then raises the event, so listeners find the new
// caption in place. With 3 options, a value of 7 is stored as 2.
void Dropdown::set_selectedIndex(int32_t value)
{
    const int32_t count = get_options() != nullptr ? get_options()->Count() : 0;
    // During play, an unchanged value or an empty list ends here without an event. Outside play
    // the caption is refreshed even for the same value.
    if (Application::get_isPlaying() && (value == m_SelectedIndex || count == 0))
        return;
    m_SelectedIndex = ClampIndex(value, 0, count - 1);
    RefreshCaption();
    m_OnSelectionChanged->Invoke(m_SelectedIndex);
}

void Dropdown::RefreshCaption()
{
    Options* options = get_options();
    // With no options the caption keeps whatever it showed before.
    if (options == nullptr || options->Count() == 0)
        return;
    // The index is clamped for display only. With m_SelectedIndex at 5 and 3 options, the caption
    // shows option 2 and the stored index stays 5.
    DropdownOption* option = (*options)[ClampIndex(m_SelectedIndex, 0, options->Count() - 1)];
    if (m_CaptionLabel != nullptr)
    {
        // A null option or a null label shows as empty text, so the caption of the previous choice
        // doesn't linger.
        System::String* text = option != nullptr ? option->get_label() : nullptr;
        m_CaptionLabel->set_text(text != nullptr ? text : System::String::Empty());
    }
    if (m_CaptionIcon != nullptr)
    {
        Sprite* sprite = option != nullptr ? option->get_icon() : nullptr;
        m_CaptionIcon->set_sprite(sprite);
        m_CaptionIcon->set_enabled(zelkor::EngineRef<Sprite>(sprite) != nullptr);
    }
}

void Dropdown::HandleClick(PointerEventRecord*) { OpenList(); }
void Dropdown::HandleSubmit(EventRecord*) { OpenList(); }
void Dropdown::HandleCancel(EventRecord*) { CloseList(); }

// Checks that the template can be turned into rows and adds the components a list needs.
// m_TemplateIsValid carries the result to OpenList, which skips this work once it has succeeded.
void Dropdown::PrepareTemplate()
{
    m_TemplateIsValid = false;
    if (m_ListTemplate == nullptr)
    {
        Debug::LogErrorWithContext(System::String::New(DropdownTexts::kNoTemplate), this);
        return;
    }
    GameObject* templateObject = m_ListTemplate->get_gameObject();
    // The template is active while it is searched and fitted out. Both the failing and the
    // successful path below switch it off again.
    templateObject->SetActive(true);
    zelkor::EngineRef<Toggle> toggle(m_ListTemplate->GetComponentInChildren<Toggle>());
    m_TemplateIsValid = true;
    const char* problem = nullptr;
    // The order of the tests matters: the later ones follow the toggle's transform and need the
    // null test first. The toggle can't sit on the template itself, because rows are copied inside
    // the list. Label and icon must lie under the toggle, because AddRow fills them through each
    // row's copy.
    if (toggle == nullptr || toggle->get_transform() == m_ListTemplate.Get())
        problem = DropdownTexts::kNoRowToggle;
    else if (zelkor::As<RectTransform>(toggle->get_transform()->get_parent()) == nullptr)
        problem = DropdownTexts::kRowParentNotRect;
    else if (m_RowLabel != nullptr && !m_RowLabel->Component::get_transform()->IsChildOf(toggle->get_transform()))
        problem = DropdownTexts::kLabelOutsideRow;
    else if (m_RowIcon != nullptr && !m_RowIcon->Component::get_transform()->IsChildOf(toggle->get_transform()))
        problem = DropdownTexts::kIconOutsideRow;
    if (problem != nullptr)
    {
        Debug::LogErrorWithContext(System::String::New(problem), m_ListTemplate.Get());
        m_TemplateIsValid = false;
        templateObject->SetActive(false);
        return;
    }

    // Added to the template once, so that every list copied from it already contains a row with
    // its label, icon, toggle and rect set.
    DropdownRow* row = toggle->get_gameObject()->AddComponent<DropdownRow>();
    row->set_label(m_RowLabel.Get());
    row->set_icon(m_RowIcon.Get());
    row->set_toggle(toggle.Get());
    row->set_rect(RectOf(toggle.Get()));

    Canvas* listCanvas = PropertySetter::FindOrAddComponent<Canvas>(templateObject);
    // The list sorts on its own and not with its parent canvas, so it draws above neighbouring
    // controls. BuildBlocker takes its own order from this value.
    listCanvas->set_overrideSorting(true);
    listCanvas->set_sortingOrder(kListSortingOrder);
    // A nested canvas needs its own raycaster for its rows to receive clicks; the CanvasGroup
    // added next is what the fade acts on.
    PropertySetter::FindOrAddComponent<GraphicRaycaster>(templateObject);
    PropertySetter::FindOrAddComponent<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    m_TemplateIsValid = true;
}

// Builds and shows the list. The order is fixed: validate, copy, measure the row template, add
// rows, resize, keep the list on the canvas, place the rows, fade in, and build the blocker last.
void Dropdown::OpenList()
{
    // m_OpenList is still set while a closed list fades out, so a click during the fade doesn't
    // open a second one.
    if (!IsActive() || !IsInteractable() || m_OpenList != nullptr)
        return;
    if (!m_TemplateIsValid)
    {
        PrepareTemplate();
        if (!m_TemplateIsValid)
            return;
    }

    zelkor::EngineRef<Canvas> hostCanvas;
    {
        // The buffer is borrowed from a pool and has to be released before the early return below,
        // so the result is copied out first.
        auto* canvases = UI::ListRecycler<Canvas*>::Get();
        get_gameObject()->GetComponentsInParentToList<Canvas>(false, canvases);
        if (canvases->Count() > 0)
            hostCanvas = zelkor::EngineRef<Canvas>((*canvases)[0]);
        UI::ListRecycler<Canvas*>::Release(canvases);
    }
    if (hostCanvas == nullptr)
        return;

    GameObject* templateObject = m_ListTemplate->get_gameObject();
    templateObject->SetActive(true);
    GameObject* list = CreateListObject(templateObject);
    m_OpenList = zelkor::EngineRef<GameObject>(list);
    list->set_name(System::String::New(DropdownTexts::kListName));
    list->SetActive(true);
    auto* listRect = zelkor::As<RectTransform>(list->get_transform());
    // False keeps the template's local layout under the new parent, so the copy appears exactly
    // where the template lies.
    listRect->SetParent(m_ListTemplate->get_parent(), false);

    DropdownRow* rowTemplate = list->GetComponentInChildren<DropdownRow>();
    RectTransform* rowTemplateRect = RectOf(rowTemplate);
    auto* content = zelkor::As<RectTransform>(rowTemplateRect->get_parent());
    rowTemplate->get_gameObject()->SetActive(true);

    // These measurements must be taken before the content is resized and rows are added, since
    // they record the margins around a single row.
    const Rect contentRect = content->get_rect();
    const Rect rowRect = rowTemplateRect->get_rect();
    const Vector2 local = XY(rowTemplateRect->get_localPosition());
    // Rects are relative to their own pivot, so adding the row's local position brings its edges
    // into the content's space. A row 4 units inside the content at the bottom and top gives
    // offsetMin.y = 4 and offsetMax.y = -4.
    const Vector2 offsetMin = rowRect.get_min() - contentRect.get_min() + local;
    const Vector2 offsetMax = rowRect.get_max() - contentRect.get_max() + local;
    const Vector2 rowSize = rowRect.get_size();

    m_Rows->Clear();
    Toggle* previous = nullptr;
    Options* options = get_options();
    for (int32_t i = 0; i < options->Count(); ++i)
    {
        DropdownRow* row = AddRow((*options)[i], rowTemplate, m_Rows);
        if (zelkor::EngineRef<DropdownRow>(row) == nullptr)
            continue;
        Toggle* toggle = row->get_toggle();
        if (toggle == nullptr)
            continue;
        // Set before the listener is attached. The other way round, ticking the current row would
        // count as a choice and close the list while it is being built.
        toggle->set_isOn(i == m_SelectedIndex);
        toggle->onValueChanged->AddListener(ToggleValueEvent::Callback::Bind<&DropdownRowListener::Heard>(
            zelkor::New<DropdownRowListener>(this, toggle)));
        // Puts the focus on the current choice, so keyboard or gamepad movement starts there.
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
        {
            // Navigation is handled as a value: both copies are changed and then written back.
            // Down and right lead to the next row, up and left to the previous one.
            Navigation before = previous->get_navigation();
            Navigation after = toggle->get_navigation();
            before.m_Mode = NavigationMode::Explicit;
            before.set_selectOnDown(toggle);
            before.set_selectOnRight(toggle);
            after.m_Mode = NavigationMode::Explicit;
            after.set_selectOnUp(previous);
            after.set_selectOnLeft(previous);
            previous->set_navigation(before);
            toggle->set_navigation(after);
        }
        // Moves on only for rows that have a toggle, so a row without one is skipped and its
        // neighbours are linked to each other.
        previous = toggle;
    }

    const int32_t rowCount = m_Rows->Count();
    Vector2 contentSize = content->get_sizeDelta();
    // Row heights plus both margins: 3 rows of 20 with offsets 4 and -4 give 60 + 4 + 4 = 68.
    contentSize.y = rowSize.y * static_cast<float>(rowCount) + offsetMin.y - offsetMax.y;
    content->set_sizeDelta(contentSize);
    // The list shrinks when the rows don't fill it but never grows. A list 150 high with content
    // of 68 loses 82; taller content leaves its size alone.
    const float extra = listRect->get_rect().height - content->get_rect().height;
    if (extra > 0)
    {
        Vector2 size = listRect->get_sizeDelta();
        size.y -= extra;
        listRect->set_sizeDelta(size);
    }

    // A list that would leave its canvas opens the other way.
    auto* hostRect = zelkor::As<RectTransform>(hostCanvas->get_transform());
    auto* corners = System::Array<Vector3>::New(4);
    listRect->GetWorldCorners(corners);
    const Rect hostArea = hostRect->get_rect();
    for (int32_t i = 0; i < 4; ++i)
    {
        // World corners are converted into the host canvas's space to be compared with its rect.
        // One corner outside is enough to mirror both axes.
        if (!hostArea.Contains(XY(hostRect->InverseTransformPoint(corners->Data()[i]))))
        {
            RectTransformUtility::MirrorLayoutOnAxis(listRect, 0, false, false);
            RectTransformUtility::MirrorLayoutOnAxis(listRect, 1, false, false);
            // Mirroring must happen once: the corners were read before it, and a second pass would
            // undo the first.
            break;
        }
    }

    for (int32_t i = 0; i < rowCount; ++i)
    {
        RectTransform* rect = RectOf((*m_Rows)[i]);
        Vector2 anchorMin = rect->get_anchorMin();
        Vector2 anchorMax = rect->get_anchorMax();
        // With both vertical anchors at the bottom edge, the position and height below are
        // measured from there and don't stretch with the content.
        anchorMin.y = 0;
        anchorMax.y = 0;
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        Vector2 position = rect->get_anchoredPosition();
        // Counts from the bottom, so option 0 ends up on top. With height 20, margin 4, pivot 0.5
        // and 3 rows, row 0 sits at 4 + 40 + 10 = 54 and row 2 at 4 + 0 + 10 = 14.
        position.y = offsetMin.y + rowSize.y * static_cast<float>(rowCount - 1 - i) + rowSize.y * rect->get_pivot().y;
        rect->set_anchoredPosition(position);
        Vector2 size = rect->get_sizeDelta();
        size.y = rowSize.y;
        rect->set_sizeDelta(size);
    }

    FadeList(kFadeSeconds, 0, 1);
    templateObject->SetActive(false);
    // The copied row template is hidden but not destroyed, because SelectRow relies on it still
    // being the first child.
    rowTemplate->get_gameObject()->SetActive(false);
    // Comes after m_OpenList is set, because the blocker reads its sorting from the list's canvas.
    m_Blocker = zelkor::EngineRef<GameObject>(BuildBlocker(hostCanvas.Get()));
}

// Copies the row template and fills the copy from one option. A null option still yields a row, so
// that row positions and option indices stay in step.
DropdownRow* Dropdown::AddRow(DropdownOption* option, DropdownRow* rowTemplate, Rows* rows)
{
    DropdownRow* row = CreateRow(rowTemplate);
    RectOf(row)->SetParent(RectOf(rowTemplate)->get_parent(), false);
    row->get_gameObject()->SetActive(true);

    System::String* text = option != nullptr ? option->get_label() : nullptr;
    // The count is read before the row is added, so the numbers in the names start at 0.
    std::string name = DropdownTexts::kRowPrefix + std::to_string(rows->Count());
    if (text != nullptr)
        name += DropdownTexts::kRowSeparator + text->ToUtf8();
    row->get_gameObject()->set_name(System::String::New(name.c_str()));

    // The template's toggle may be ticked, and the copy would inherit that; OpenList then ticks
    // the one selected row.
    if (Toggle* toggle = row->get_toggle())
        toggle->set_isOn(false);
    if (CanvasText* label = row->get_label())
        label->set_text(text);
    if (CanvasImage* icon = row->get_icon())
    {
        Sprite* sprite = option != nullptr ? option->get_icon() : nullptr;
        icon->set_sprite(sprite);
        icon->set_enabled(zelkor::EngineRef<Sprite>(sprite) != nullptr);
    }
    rows->Add(row);
    return row;
}

void Dropdown::SelectRow(Toggle* toggle)
{
    if (zelkor::EngineRef<Toggle>(toggle) == nullptr)
        return;
    // Choosing the current row has just switched its toggle off, so it is put back on to keep the
    // row ticked.
    if (!toggle->get_isOn())
        toggle->set_isOn(true);
    Transform* own = toggle->get_transform();
    Transform* parent = own->get_parent();
    // Stays -1 when the toggle isn't found. The subtraction below then gives -2, and the template
    // itself gives -1; both are rejected.
    int32_t index = -1;
    if (parent != nullptr)
    {
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
        {
            if (parent->GetChild(i) == own)
            {
                index = i;
                break;
            }
        }
    }
    // Child 0 of the content is the inactive row template.
    const int32_t selected = index - 1;
    if (selected < 0)
        return;
    // Child 3 arrives here as option 2. The value is stored first, then the list is closed.
    set_selectedIndex(selected);
    CloseList();
}

// Starts the fade-out, removes the blocker at once and returns the focus to the drop-down. It can
// be called with no list open, in which case only the focus changes.
void Dropdown::CloseList()
{
    if (m_OpenList != nullptr)
    {
        // Starts from the current alpha, so a list closed halfway through its fade-in doesn't jump
        // to full opacity first.
        FadeList(kFadeSeconds, ListAlpha(), 0);
        // A coroutine can't be started on an inactive object.
        if (get_gameObject()->get_activeInHierarchy())
            StartCoroutine(DestroyListAfterFade(kFadeSeconds));
    }
    // The blocker goes immediately, not with the list, so the rest of the canvas takes clicks
    // again during the fade.
    if (m_Blocker != nullptr)
        DestroyBlocker(m_Blocker.Get());
    m_Blocker = zelkor::EngineRef<GameObject>();
    Select();
}

System::Collections::IEnumerator* Dropdown::DestroyListAfterFade(float delay)
{
    // Scaled time: a paused game keeps the faded list until it runs again.
    co_yield zelkor::New<WaitForSeconds>(delay);
    for (int32_t i = 0; i < m_Rows->Count(); ++i)
    {
        if (zelkor::EngineRef<DropdownRow>((*m_Rows)[i]) != nullptr)
            DestroyRow((*m_Rows)[i]);
    }
    m_Rows->Clear();
    // Tested again after the wait, because the list may have been destroyed in the meantime.
    if (m_OpenList != nullptr)
        DestroyListObject(m_OpenList.Get());
    // Clearing this reference is what lets OpenList run again.
    m_OpenList = zelkor::EngineRef<GameObject>();
}

// Creates an invisible button over the whole host canvas, just under the list, so that a click
// anywhere outside the list closes it.
GameObject* Dropdown::BuildBlocker(Canvas* hostCanvas)
{
    auto* blocker = zelkor::New<GameObject>(System::String::New(DropdownTexts::kBlockerName));
    auto* rect = blocker->AddComponent<RectTransform>();
    rect->SetParent(hostCanvas->get_transform(), false);
    // Anchors at opposite corners with a zero size difference make the rect match the canvas, also
    // after a resize.
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));

    auto* canvas = blocker->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    zelkor::EngineRef<Canvas> listCanvas(m_OpenList != nullptr ? m_OpenList->GetComponent<Canvas>() : nullptr);
    if (listCanvas != nullptr)
    {
        canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
        // One below the list: with the list at 50 the blocker gets 49, so rows are hit first and
        // everything lower is covered.
        canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    }
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<CanvasRenderer>();
    // Fully transparent, yet still a graphic that the raycaster can hit; without it the button
    // would receive no clicks.
    if (auto* image = blocker->AddComponent<CanvasImage>())
        image->set_tintColor(Color(0, 0, 0, 0));
    if (auto* button = blocker->AddComponent<Button>())
        button->get_onClick()->AddListener(ButtonClickCallback::Callback::Bind<&Dropdown::CloseList>(this));
    return blocker;
}

void Dropdown::DestroyBlocker(GameObject* blocker) { Object::DestroyNow(blocker); }

GameObject* Dropdown::CreateListObject(GameObject* listTemplate) { return Object::Instantiate(listTemplate); }

void Dropdown::DestroyListObject(GameObject* list) { Object::DestroyNow(list); }

// Instantiating a component copies its whole GameObject and returns the matching component of the
// copy.
DropdownRow* Dropdown::CreateRow(DropdownRow* rowTemplate) { return Object::Instantiate(rowTemplate); }

// Nothing to do per row: rows are children of the list object and are destroyed along with it.
void Dropdown::DestroyRow(DropdownRow*) {}

// Reads 0 when there is no list and 1 when the list has no CanvasGroup, since it is then drawn
// opaque.
float Dropdown::ListAlpha()
{
    if (m_OpenList == nullptr)
        return 0;
    zelkor::EngineRef<CanvasGroup> group(m_OpenList->GetComponent<CanvasGroup>());
    return group != nullptr ? group->get_alpha() : 1.0f;
}

void Dropdown::FadeList(float duration, float end) { FadeList(duration, ListAlpha(), end); }

void Dropdown::FadeList(float duration, float start, float end)
{
    // Equal ends need no tween. NaN never equals itself, so a pair of NaNs is tested for
    // separately.
    if (end == start || (std::isnan(end) && std::isnan(start)))
        return;
    if (m_AlphaTweenRunner == nullptr)
        return;
    FloatTweenInfo tween{};
    tween.m_Duration = duration;
    tween.m_StartValue = start;
    tween.m_TargetValue = end;
    // The fade runs on unscaled time, so it also plays while the game is paused.
    tween.m_IgnoreTimeScale = true;
    tween.AddTarget(FloatTweenCallback::Callback::Bind<&Dropdown::SetListAlpha>(this));
    m_AlphaTweenRunner->StartTween(tween);
}

void Dropdown::SetListAlpha(float alpha)
{
    // The tween may still tick after the list is gone, so the list is looked up on each call.
    if (m_OpenList == nullptr)
        return;
    zelkor::EngineRef<CanvasGroup> group(m_OpenList->GetComponent<CanvasGroup>());
    if (group != nullptr)
        group->set_alpha(alpha);
}

} // namespace OrvexEngine
