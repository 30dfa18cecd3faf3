#pragma once
// The global GUI state the GUI callbacks work against: the current event,
// colours and the enabled flag, the GUI depth, control IDs with the hot
// control, the clip state, and the event-type filter that hides events from
// a disabled GUI or from controls the mouse is not over. Main thread only.
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/ObjectModel/Maths/Color.h"

#include <cstdint>
#include <vector>

struct Event;

enum GUIEventType : int
{
    kGUIMouseDown = 0,
    kGUIMouseUp = 1,
    kGUIMouseMove = 2,
    kGUIMouseDrag = 3,
    kGUIKeyDown = 4,
    kGUIKeyUp = 5,
    kGUIScrollWheel = 6,
    kGUIRepaint = 7,
    kGUILayout = 8,
    kGUIDragUpdated = 9,
    kGUIDragPerform = 10,
    kGUIIgnore = 11,
    kGUIUsed = 12,
    kGUIContextClick = 16,
};

struct ControlIDEntry
{
    int32_t hint;
    int32_t id;
};

// One GUI behaviour's IDs, matched by hint in the order they are asked.
struct BehaviourControlIDs
{
    std::vector<ControlIDEntry> entries;
    size_t cursor = 0;
    // IDs given since the pass began; bounds the list.
    int32_t allocatedThisPass = 0;
    bool overflowReported = false;
};

// A behaviour asking for more IDs than this in one pass gets -1.
constexpr int32_t kMaxControlIDsPerPass = 65536;

struct GUIIDSource
{
    int32_t nextID = 1;
    int32_t hotControl = 0;
};

struct IMGUIState
{
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    bool enabled = true;
    bool changed = false;
    int32_t drawDepth = 1;
    BehaviourControlIDs* currentIDs = nullptr;
    GUIClipState clip;
    GUIIDSource ids;
    Event* currentEvent = nullptr;
    bool ownsEvent = false;
    int32_t mouseUsedThisPass = 0;
    int32_t depth = 0;
    float pixelsPerPoint = 1;
};

// The values a dispatch saves and restores around its pass.
struct IMGUISavedState
{
    ColorRGBAf color, backgroundColor, contentColor;
    bool enabled, changed;
    int32_t drawDepth;
    BehaviourControlIDs* currentIDs;
    int32_t mouseUsedThisPass;
    int32_t depth;
    float pixelsPerPoint;
};

// Made by the module's start-up; a state of its own is made on first use
// when there is no module (tests, tools).
IMGUIState& GetIMGUIState();
void CreateIMGUIState();
void DestroyIMGUIState();

int32_t BeginBehaviourGUI(IMGUIState& state, BehaviourControlIDs* ids);
void EndBehaviourGUI(IMGUIState& state);
// Copies the event into the current event (allocating one the state owns
// when there is none), after making the script's master event current.
void SetGUIEvent(IMGUIState& state, const Event& event);
// Points the state at an event someone else owns.
void SetGUIEventPointer(IMGUIState& state, Event* event);
IMGUISavedState SaveIMGUIState(const IMGUIState& state);
void RestoreIMGUIState(IMGUIState& state, const IMGUISavedState& saved);

int32_t AllocateControlId(IMGUIState& state, int32_t hint);
int GetEventType(const IMGUIState& state, const Event& event);
int GetEventTypeForControl(const IMGUIState& state, const Event& event, int32_t id);
