/*
 * Keeps the single GUI state and the rules by which callbacks get control IDs and see events.
 * BeginBehaviourGUI opens a pass by resetting the colours and rewinding the behaviour's ID list,
 * AllocateControlId hands out IDs from that list, and EndBehaviourGUI closes the pass. The current
 * event is either a copy the state owns, made by SetGUIEvent, or one borrowed through
 * SetGUIEventPointer; ownsEvent decides who frees it. GetEventType and GetEventTypeForControl only
 * read the state and turn an event that must stay hidden into kGUIIgnore.
 */
#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"

namespace
{
IMGUIState* g_State = nullptr;
bool g_Fallback = false;

bool IsPointerType(int type)
{
    return type == kGUIMouseDown || type == kGUIMouseUp || type == kGUIDragUpdated || type == kGUIDragPerform ||
           type == kGUIContextClick;
}

void MakeMasterEventCurrent()
{
    static ScriptingMethodPtr s_Method = nullptr;
    static bool s_Looked = false;
    if (!s_Looked)
    {
        s_Method = FindMethodByName("OrvexEngine.dll", "OrvexEngine", "Event", "Internal_MakeMasterEventCurrent");
        // Only a successful lookup is remembered, so a call made before the method can be found
        // tries again next time.
        s_Looked = s_Method != nullptr;
    }
    if (s_Method != nullptr)
    {
        ScriptingInvocationNoArgs invocation(s_Method);
        invocation.Invoke();
    }
}
} // namespace

void CreateIMGUIState()
{
    if (g_State == nullptr)
        g_State = new IMGUIState();
}

void DestroyIMGUIState()
{
    if (g_State == nullptr)
        return;
    if (g_State->ownsEvent)
        delete g_State->currentEvent;
    delete g_State;
    g_State = nullptr;
}

IMGUIState& GetIMGUIState()
{
    if (g_State == nullptr)
    {
        g_Fallback = true;
        CreateIMGUIState();
    }
    return *g_State;
}

int32_t BeginBehaviourGUI(IMGUIState& state, BehaviourControlIDs* ids)
{
    state.currentIDs = ids;
    state.color = state.backgroundColor = state.contentColor = ColorRGBAf(1, 1, 1, 1);
    state.enabled = true;
    state.changed = false;
    state.drawDepth = 1;
    if (ids != nullptr)
    {
        // The cursor goes back but the entries stay, so the same hints asked in the same order get
        // the same IDs as in the last pass.
        ids->cursor = 0;
        ids->allocatedThisPass = 0;
        ids->overflowReported = false;
    }
    return ++state.depth;
}

void EndBehaviourGUI(IMGUIState& state)
{
    state.currentIDs = nullptr;
    --state.depth;
}

void SetGUIEvent(IMGUIState& state, const Event& event)
{
    MakeMasterEventCurrent();
    if (state.currentEvent == nullptr)
    {
        state.currentEvent = new Event();
        state.ownsEvent = true;
    }
    // A caller may pass the current event itself, which needs no copy.
    if (state.currentEvent != &event)
        *state.currentEvent = event;
}

void SetGUIEventPointer(IMGUIState& state, Event* event)
{
    // An owned event is freed before its pointer is replaced, unless the same event comes back,
    // which then just stops being the state's to free.
    if (state.ownsEvent && state.currentEvent != event)
        delete state.currentEvent;
    state.currentEvent = event;
    state.ownsEvent = false;
}

IMGUISavedState SaveIMGUIState(const IMGUIState& state)
{
    return IMGUISavedState{state.color,   state.backgroundColor, state.contentColor, state.enabled,
                           state.changed, state.drawDepth,       state.currentIDs,   state.mouseUsedThisPass,
                           state.depth,   state.pixelsPerPoint};
}

void RestoreIMGUIState(IMGUIState& state, const IMGUISavedState& saved)
{
    state.color = saved.color;
    state.backgroundColor = saved.backgroundColor;
    state.contentColor = saved.contentColor;
    state.enabled = saved.enabled;
    state.changed = saved.changed;
    state.drawDepth = saved.drawDepth;
    state.currentIDs = saved.currentIDs;
    state.mouseUsedThisPass = saved.mouseUsedThisPass;
    state.depth = saved.depth;
    state.pixelsPerPoint = saved.pixelsPerPoint;
}

// The search starts at the cursor: with entries A=1 and B=2, asking for B gives 2 and moves past
// both, so asking for A afterwards appends a new ID. Without a behaviour list IDs are simply
// counted up, and during a used event a behaviour gets -1 with its list untouched.
int32_t AllocateControlId(IMGUIState& state, int32_t hint)
{
    BehaviourControlIDs* ids = state.currentIDs;
    if (ids == nullptr)
        return state.ids.nextID++;
    if (state.currentEvent != nullptr && state.currentEvent->type == kGUIUsed)
        return -1;
    // A pass that keeps asking for IDs would grow the list without end.
    if (ids->allocatedThisPass >= kMaxControlIDsPerPass)
    {
        if (!ids->overflowReported)
        {
            ids->overflowReported = true;
            LogError("More than 65536 control IDs were asked for in one GUI pass; further controls get -1.");
        }
        return -1;
    }
    ++ids->allocatedThisPass;
    for (size_t i = ids->cursor; i < ids->entries.size(); ++i)
        if (ids->entries[i].hint == hint)
        {
            if (ids->entries[i].id == 0)
                break;
            ids->cursor = i + 1;
            return ids->entries[i].id;
        }
    // Hints that change every pass: the stale entries past the cursor go
    // before the list outgrows one pass's worth.
    if (ids->entries.size() >= size_t(kMaxControlIDsPerPass))
        ids->entries.resize(ids->cursor);
    const int32_t id = state.ids.nextID++;
    ids->entries.push_back(ControlIDEntry{hint, id});
    ids->cursor = ids->entries.size();
    return id;
}

int GetEventType(const IMGUIState& state, const Event& event)
{
    const int type = event.type;
    if (state.enabled)
        return IsPointerType(type) && !state.clip.mouseInside ? kGUIIgnore : type;
    // A disabled GUI still has to be laid out and drawn, so these types pass.
    return type == kGUIRepaint || type == kGUILayout || type == kGUIUsed ? type : kGUIIgnore;
}

int GetEventTypeForControl(const IMGUIState& state, const Event& event, int32_t id)
{
    const int32_t hot = state.ids.hotControl;
    if (hot == 0)
        return GetEventType(state, event);
    const int type = event.type;
    // The range takes in key events too. With control 5 hot and the mouse outside the clip, a
    // mouse-up stays kGUIMouseUp for 5 and becomes kGUIIgnore for 6.
    if (type >= kGUIMouseDown && type <= kGUIScrollWheel)
        return state.enabled && (state.clip.mouseInside || id == hot) ? type : kGUIIgnore;
    return type;
}
