#pragma once
// OrvexEngine.EventSystem: the canvas UI's input state for a scene (the
// selection, the input modules on its object and the active one) and the
// raycast over every enabled raycaster. One system is current; the others
// stay idle.
#include "ScriptingAPI/UI/EventSystem/EventDispatch.h"
#include "ScriptingAPI/UI/EventSystem/Raycasters.h"

namespace OrvexEngine
{
class InputModuleBase;

class EventSystem : public UIComponentBase
{
    ZELKOR_CLASS(EventSystem, UIComponentBase)

    void Ctor();

    static EventSystem* get_current();
    static void set_current(EventSystem* value);

    bool get_sendNavigationEvents() const { return m_SendNavigation; }
    void set_sendNavigationEvents(bool value) { m_SendNavigation = value; }
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    GameObject* get_firstSelectedGameObject() const { return m_FirstSelected.Get(); }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelected = value; }
    GameObject* get_currentSelectedGameObject() const { return m_CurrentSelected.Get(); }
    InputModuleBase* get_currentInputModule() const { return m_CurrentInputModule; }
    bool get_alreadySelecting() const { return m_SelectionGuard; }
    // Obsolete: always null.
    GameObject* get_lastSelectedGameObject() const { return nullptr; }

    // Clears the results, appends every active raycaster's hits and sorts
    // them with CompareHits.
    void RaycastAll(PointerEventRecord* record, UIRaycastHitList* results);
    // Negative when a comes first.
    static int32_t CompareHits(const UIRaycastHit& a, const UIRaycastHit& b);

    // Every input module on this object, in component order, less the dead
    // and inactive ones.
    void RefreshModules();
    // Deselect the old object, select the new one; refused (logged) while
    // a selection is under way.
    void SetSelection(GameObject* selected, EventRecord* record);
    void SetSelection(GameObject* selected) { SetSelection(selected, SharedRecord()); }
    bool IsPointerOverObject(int32_t pointerKey);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }
    System::String* ToString() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update();

    // Texts of the selection error and the description; any will do.
    static constexpr const char* kSelectingPrefix = "Attempting to select ";
    static constexpr const char* kSelectingSuffix = "while already selecting an object.";

protected:
    EventRecord* SharedRecord();
    void SwitchActiveModule(InputModuleBase* module);

    System::Collections::Generic::List<InputModuleBase*>* m_SystemInputModules;
    InputModuleBase* m_CurrentInputModule;
    zelkor::EngineRef<GameObject> m_FirstSelected;
    bool m_SendNavigation;
    int32_t m_DragThreshold;
    zelkor::EngineRef<GameObject> m_CurrentSelected;
    bool m_SelectionGuard;
    EventRecord* m_DummyData;

public:
    static EventSystem* s_Current;
};

} // namespace OrvexEngine
