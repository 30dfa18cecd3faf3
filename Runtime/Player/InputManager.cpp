/*
 * Turns raw key, mouse and joystick state into the named axes and buttons that scripts query.
 * Platform events set bits and joystick rows; ProcessInput then merges the joysticks and updates
 * each axis from that state, and ClearFrameInput drops what belongs to one frame. The queries scan
 * the axes by name and combine those that share one. A key-name table translates between codes and
 * text, which is how buttons are stored.
 */
#include "Runtime/Player/InputManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace
{
constexpr TransferMetaFlags kStoredAxisMetaFlags = 0x800;

struct NamedKey
{
    int code;
    const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {8, "backspace"},      {9, "tab"},           {12, "clear"},        {13, "return"},      {19, "pause"},
    {27, "escape"},        {32, "space"},        {127, "delete"},      {266, "[.]"},        {267, "[/]"},
    {268, "[*]"},          {269, "[-]"},         {270, "[+]"},         {271, "enter"},      {272, "equals"},
    {273, "up"},           {274, "down"},        {275, "right"},       {276, "left"},       {277, "insert"},
    {278, "home"},         {279, "end"},         {280, "page up"},     {281, "page down"},  {300, "numlock"},
    {301, "caps lock"},    {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"}, {305, "right ctrl"},
    {306, "left ctrl"},    {307, "right alt"},   {308, "left alt"},    {309, "right cmd"},  {310, "left cmd"},
    {311, "left super"},   {312, "right super"}, {313, "alt gr"},      {314, "compose"},    {315, "help"},
    {316, "print screen"}, {317, "sys req"},     {318, "break"},       {319, "menu"},       {320, "power"},
    {321, "euro"},         {322, "undo"},
};

// Builds the name of each code by range; a code no step reaches keeps an empty name, which the map
// leaves out.
std::vector<std::string> BuildKeyNames()
{
    std::vector<std::string> names(kKeyCodeCount);
    char text[32];
    for (int code = 33; code <= 64; ++code)
        if (code != 37)
            names[code] = std::string(1, char(code));
    for (int code = 91; code <= 122; ++code)
        names[code] = std::string(1, char(code));
    for (int code = 160; code <= 255; ++code)
        names[code] = "world " + std::to_string(code - 160);
    for (int code = 256; code <= 265; ++code)
        names[code] = "[" + std::to_string(code - 256) + "]";
    for (int code = 282; code <= 296; ++code)
        names[code] = "f" + std::to_string(code - 281);
    for (int code = 323; code <= 329; ++code)
        names[code] = "mouse " + std::to_string(code - 323);
    for (int code = 330; code <= 349; ++code)
        names[code] = "joystick button " + std::to_string(code - 330);
    for (int code = 350; code < kKeyCodeCount; ++code)
    {
        // Each joystick takes 20 codes: 350 is "joystick 1 button 0", 370 is "joystick 2 button
        // 0", and the last code, 569, is "joystick 11 button 19".
        std::snprintf(text, sizeof(text), "joystick %d button %d", (code - 350) / 20 + 1, (code - 350) % 20);
        names[code] = text;
    }
    // Runs last because it overrides a range above: code 32 comes from the first loop as a single
    // blank and becomes "space" here.
    for (const NamedKey& key : kNamedKeys)
        names[key.code] = key.name;
    return names;
}

const std::vector<std::string>& KeyNames()
{
    static const std::vector<std::string> names = BuildKeyNames();
    return names;
}

// Owned here and created on demand. After CleanupClass has freed it, the next StringToKey builds
// it again.
std::map<std::string, int>* s_KeyNameMap = nullptr;

void FillKeyNameMap()
{
    if (s_KeyNameMap != nullptr)
        return;
    s_KeyNameMap = new std::map<std::string, int>();
    const std::vector<std::string>& names = KeyNames();
    // Unnamed codes are skipped, so an empty string can't match one. If two codes had the same
    // name, emplace would keep the lower code.
    for (int code = 0; code < kKeyCodeCount; ++code)
        if (!names[code].empty())
            s_KeyNameMap->emplace(names[code], code);
}

// Guards each index into the key sets and the name table, both of which have exactly kKeyCodeCount
// entries.
bool InTable(int key)
{
    return key >= 0 && key < kKeyCodeCount;
}

struct AxisPreset
{
    const char* name;
    char kind; // 'k' key, 'b' button, 'm' mouse, 'j' joystick
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int axis;
    bool invert;
};

// A name may appear more than once: "Horizontal" has a key row and a joystick row, and GetAxis
// returns whichever is further from 0.
constexpr AxisPreset kDefaultAxes[] = {
    {"Horizontal", 'k', "right", "left", "d", "a", 0, false},
    {"Vertical", 'k', "up", "down", "w", "s", 0, false},
    {"Fire1", 'b', "left ctrl", "", "mouse 0", "", 0, false},
    {"Fire2", 'b', "left alt", "", "mouse 1", "", 0, false},
    {"Fire3", 'b', "left shift", "", "mouse 2", "", 0, false},
    {"Jump", 'b', "space", "", "", "", 0, false},
    {"Mouse X", 'm', "", "", "", "", 0, false},
    {"Mouse Y", 'm', "", "", "", "", 1, false},
    {"Mouse ScrollWheel", 'm', "", "", "", "", 2, false},
    {"Horizontal", 'j', "", "", "", "", 0, false},
    {"Vertical", 'j', "", "", "", "", 1, true},
    {"Fire1", 'b', "joystick button 0", "", "", "", 0, false},
    {"Fire2", 'b', "joystick button 1", "", "", "", 0, false},
    {"Fire3", 'b', "joystick button 2", "", "", "", 0, false},
    {"Jump", 'b', "joystick button 3", "", "", "", 0, false},
};

constexpr AxisPreset kSubmitAndCancelAxes[] = {
    {"Submit", 'b', "return", "", "joystick button 0", "", 0, false},
    {"Submit", 'b', "enter", "", "space", "", 0, false},
    {"Cancel", 'b', "escape", "", "joystick button 1", "", 0, false},
};

// Expands a preset row into a full axis. Fields that a kind doesn't set keep the defaults of
// InputAxis, such as gravity 0 for mouse axes.
InputAxis MakeAxis(const AxisPreset& preset)
{
    InputAxis axis(preset.name);
    switch (preset.kind)
    {
    case 'k':
        axis.type = InputAxis::kKeyOrButton;
        axis.gravity = 3.0f;
        axis.sensitivity = 3.0f;
        axis.snap = true;
        break;
    case 'b':
        axis.type = InputAxis::kKeyOrButton;
        // So steep that the value jumps to its end within a normal frame: at 0.016 s the step is
        // 16, which UpdateKeyAxis clamps to 1.
        axis.gravity = 1000.0f;
        axis.sensitivity = 1000.0f;
        axis.snap = false;
        break;
    case 'm':
        axis.type = InputAxis::kMouseMovement;
        axis.dead = 0.0f;
        axis.sensitivity = 0.1f;
        break;
    default:
        axis.type = InputAxis::kJoystickAxis;
        axis.gravity = 0.0f;
        axis.dead = 0.19f;
        axis.sensitivity = 1.0f;
        axis.snap = false;
        break;
    }
    axis.positiveButton = StringToKey(preset.positive);
    axis.negativeButton = StringToKey(preset.negative);
    axis.altPositiveButton = StringToKey(preset.altPositive);
    axis.altNegativeButton = StringToKey(preset.altNegative);
    axis.axis = preset.axis;
    axis.invert = preset.invert;
    return axis;
}

// Stores a key as its name instead of its number, so the stored text depends on the name table and
// renaming a key breaks stored axes that use it.
template <class TransferFunction> void TransferButton(TransferFunction& transfer, int& key, const char* name)
{
    std::string text;
    if constexpr (!TransferFunction::IsReading())
        text = KeyToString(key);
    transfer.Transfer(text, name, kStoredAxisMetaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // A field missing from the data leaves the key as it was; a name that is present but
        // unknown sets it to 0.
        if (transfer.DidReadLastField())
            key = StringToKey(text);
    }
}
} // namespace

int StringToKey(const std::string& name)
{
    if (name.empty())
        return 0;
    FillKeyNameMap();
    auto found = s_KeyNameMap->find(name);
    return found != s_KeyNameMap->end() ? found->second : 0;
}

std::string KeyToString(int key)
{
    return InTable(key) ? KeyNames()[key] : std::string();
}

InputAxis::InputAxis(const std::string& name)
{
    SetName(name);
}

// Name and hash have to change together, because the lookup by name compares the hash first and
// would miss an axis with a stale one.
void InputAxis::SetName(const std::string& name)
{
    m_Name = name;
    m_NameHash = HashCString(m_Name.c_str());
}

// Computes this frame's value from the input state. ProcessInput must have merged the joystick
// rows before, since an axis with joyNum 0 reads row 0.
void InputAxis::Update(const InputManager& input)
{
    // The stored value is already inverted, while UpdateKeyAxis continues from the plain one. With
    // invert set, a stored -0.5 becomes 0.5, may grow to 0.6, and is stored as -0.6.
    if (invert)
        m_Value = -m_Value;
    switch (type)
    {
    case kJoystickAxis:
    {
        m_RawValue = input.GetJoystickAxisValue(joyNum, axis);
        // Sensitivity applies before the dead zone, so dead is measured on the scaled value.
        const float v = m_RawValue * sensitivity;
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (v > -dead && v < dead)
            m_Value = 0.0f;
        else
            m_Value = std::copysign((std::fabs(v) - dead) / (1.0f - dead), v);
        break;
    }
    case kMouseMovement:
        // Index 2 and any index other than 0, 1 and 3 read scrollDelta[1].
        m_RawValue = axis == 0   ? input.mouseDelta[0]
                     : axis == 1 ? input.mouseDelta[1]
                     : axis == 3 ? input.scrollDelta[0]
                                 : input.scrollDelta[1];
        // Neither clamped nor scaled by delta time: the deltas are already the movement of this
        // frame.
        m_Value = m_RawValue * sensitivity;
        break;
    case kKeyOrButton:
        UpdateKeyAxis(input, GetDeltaTime());
        break;
    default:
        break;
    }
    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

// Moves the value toward 1 or -1 at sensitivity per second while a button is held, and back toward
// 0 at gravity per second once none is.
void InputAxis::UpdateKeyAxis(const InputManager& input, float deltaTime)
{
    const bool positive = input.IsPressed(positiveButton) || input.IsPressed(altPositiveButton);
    const bool negative = input.IsPressed(negativeButton) || input.IsPressed(altNegativeButton);
    m_RawValue = 0.0f;
    // With both directions held the value stays where it is and only the raw value drops to 0.
    if (positive && negative)
        return;
    if (positive)
    {
        // Snap spends one update at exactly 0 when the direction flips; movement the new way
        // starts with the next update.
        if (snap && m_Value < 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value += deltaTime * sensitivity;
            // While the value is still on the opposite side, gravity helps too. With both rates 3
            // and a 0.1 s step, -0.5 goes to -0.2 and then to 0.1.
            if (m_Value < 0.0f)
                m_Value += deltaTime * gravity;
        }
        m_Value = std::min(m_Value, 1.0f);
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        if (snap && m_Value > 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value -= deltaTime * sensitivity;
            if (m_Value > 0.0f)
                m_Value -= deltaTime * gravity;
        }
        m_Value = std::max(m_Value, -1.0f);
        m_RawValue = -1.0f;
    }
    else if (gravity != 0.0f)
    {
        const float step = deltaTime * gravity;
        // Clamped at 0 so a large step can't swing past it: 0.2 with a step of 0.3 ends at 0, not
        // -0.1.
        if (m_Value > 0.0f)
            m_Value = std::max(m_Value - step, 0.0f);
        else if (m_Value < 0.0f)
            m_Value = std::min(m_Value + step, 0.0f);
    }
}

// The order of these calls is the order of the stored fields, so moving one changes the layout.
template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, negativeButton, "negativeButton");
    TransferButton(transfer, positiveButton, "positiveButton");
    TransferButton(transfer, altNegativeButton, "altNegativeButton");
    TransferButton(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kStoredAxisMetaFlags);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    // The two bools before this leave the position unaligned for the integers that follow.
    transfer.Align();
    transfer.Transfer(type, "type", kStoredAxisMetaFlags);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
    // The transfer writes m_Name directly, past SetName, so the hash has to be recomputed here.
    if constexpr (TransferFunction::IsReading())
        SetName(m_Name);
}

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    AddDefaultAxes();
}

void InputManager::InitializeClass()
{
    FillKeyNameMap();
}

void InputManager::CleanupClass()
{
    // Clearing the pointer matters as much as the delete: FillKeyNameMap takes a non-null pointer
    // to mean a usable map.
    delete s_KeyNameMap;
    s_KeyNameMap = nullptr;
}

void InputManager::Reset()
{
    Super::Reset();
    compositionString.clear();
    AddDefaultAxes();
}

// Clears first, so that a Reset after construction replaces the axes instead of doubling them.
void InputManager::AddDefaultAxes()
{
    m_Axes.clear();
    for (const AxisPreset& preset : kDefaultAxes)
        m_Axes.push_back(MakeAxis(preset));
    AddSubmitAndCancelAxes();
}

void InputManager::AddSubmitAndCancelAxes()
{
    for (const AxisPreset& preset : kSubmitAndCancelAxes)
        m_Axes.push_back(MakeAxis(preset));
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", kStoredAxisMetaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // Data of version 1 lacks the Submit and Cancel axes. They are appended after the read,
        // behind the stored axes.
        if (transfer.IsVersionSmallerOrEqual(1))
            AddSubmitAndCancelAxes();
    }
}

ORVEX_IMPLEMENT_TRANSFER(InputManager)

void InputManager::ProcessInput()
{
    // Row 0 is rebuilt from rows 1 to 11 on each call, so a value written straight to row 0
    // doesn't survive it.
    float* combined = m_JoystickAxes[0];
    for (int i = 0; i < kJoystickAxisCount; ++i)
        combined[i] = 0.0f;
    for (int row = 1; row < kJoystickRowCount; ++row)
        for (int i = 0; i < kJoystickAxisCount; ++i)
            if (std::fabs(m_JoystickAxes[row][i]) > std::fabs(combined[i]))
                combined[i] = m_JoystickAxes[row][i];
    for (InputAxis& axis : m_Axes)
        axis.Update(*this);
}

// Held keys, joystick values and the mouse position stay, since they describe a state that lasts
// across frames.
void InputManager::ClearFrameInput()
{
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    mouseDelta[0] = mouseDelta[1] = 0.0f;
    scrollDelta[0] = scrollDelta[1] = 0.0f;
    inputString.clear();
}

// Held keys are dropped without an up mark, so GetKeyUp doesn't report them, and a release
// arriving later isn't reported either.
void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
        axis.SetValues(0.0f, 0.0f);
    m_HeldKeys.reset();
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    for (auto& row : m_JoystickAxes)
        for (float& value : row)
            value = 0.0f;
    mouseDelta[0] = mouseDelta[1] = 0.0f;
    scrollDelta[0] = scrollDelta[1] = 0.0f;
}

void InputManager::SetKeyState(int key, bool down)
{
    if (!InTable(key))
        return;
    if (down)
    {
        // Tested before the held bit is set, so a repeated down event for a key already held
        // doesn't count as a new press.
        if (!m_HeldKeys.test(key))
            m_KeysDownThisFrame.set(key);
        m_HeldKeys.set(key);
    }
    else
    {
        // Only a held key can go up. A press and release within one frame leaves both per-frame
        // marks set and the held bit clear.
        if (m_HeldKeys.test(key))
            m_KeysUpThisFrame.set(key);
        m_HeldKeys.reset(key);
    }
}

// The down set is included so that a tap shorter than a frame still counts as pressed during that
// frame.
bool InputManager::IsPressed(int key) const
{
    return InTable(key) && (m_HeldKeys.test(key) || m_KeysDownThisFrame.test(key));
}

bool InputManager::GetKey(int key) const
{
    return IsPressed(key);
}

bool InputManager::GetKeyDown(int key) const
{
    return InTable(key) && m_KeysDownThisFrame.test(key);
}

bool InputManager::GetKeyUp(int key) const
{
    return InTable(key) && m_KeysUpThisFrame.test(key);
}

void InputManager::SetJoystickAxisValue(int row, int axisIndex, float value)
{
    if (row >= 0 && row < kJoystickRowCount && axisIndex >= 0 && axisIndex < kJoystickAxisCount)
        m_JoystickAxes[row][axisIndex] = value;
}

float InputManager::GetJoystickAxisValue(int row, int axisIndex) const
{
    if (row >= 0 && row < kJoystickRowCount && axisIndex >= 0 && axisIndex < kJoystickAxisCount)
        return m_JoystickAxes[row][axisIndex];
    return 0.0f;
}

namespace
{
// Visits axes in stored order. The hash rejects most mismatches cheaply; the string comparison
// then rules out collisions.
template <class Visit> void ForAxesNamed(const std::vector<InputAxis>& axes, const std::string& name, Visit visit)
{
    const uint32_t hash = HashCString(name.c_str());
    for (const InputAxis& axis : axes)
        if (axis.GetNameHash() == hash && axis.GetName() == name)
            visit(axis);
}
} // namespace

// Among axes of the same name the value furthest from 0 wins, and the earlier axis wins a tie. An
// unknown name gives 0.
float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    ForAxesNamed(m_Axes, name,
                 [&](const InputAxis& axis)
                 {
                     if (std::fabs(axis.GetValue()) > std::fabs(result))
                         result = axis.GetValue();
                 });
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    ForAxesNamed(m_Axes, name,
                 [&](const InputAxis& axis)
                 {
                     // Only key axes return the unsmoothed -1, 0 or 1; mouse and joystick axes
                     // return the same value as in GetAxis, with sensitivity and dead zone
                     // applied.
                     const float value = axis.type == InputAxis::kKeyOrButton ? axis.GetRawValue() : axis.GetValue();
                     if (std::fabs(value) > std::fabs(result))
                         result = value;
                 });
    return result;
}

// True if any of the four buttons of any axis with this name is pressed. Axis type isn't checked
// here, unlike in GetButtonDown and GetButtonUp.
bool InputManager::GetButton(const std::string& name) const
{
    bool pressed = false;
    ForAxesNamed(m_Axes, name,
                 [&](const InputAxis& axis)
                 {
                     pressed = pressed || IsPressed(axis.positiveButton) || IsPressed(axis.negativeButton) ||
                               IsPressed(axis.altPositiveButton) || IsPressed(axis.altNegativeButton);
                 });
    return pressed;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    bool down = false;
    ForAxesNamed(m_Axes, name,
                 [&](const InputAxis& axis)
                 {
                     if (axis.type == InputAxis::kKeyOrButton)
                         down = down || GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) ||
                                GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton);
                 });
    return down;
}

// Reports a release of one button even while another button of the same name is still held, so it
// can be true together with GetButton.
bool InputManager::GetButtonUp(const std::string& name) const
{
    bool up = false;
    ForAxesNamed(m_Axes, name,
                 [&](const InputAxis& axis)
                 {
                     if (axis.type == InputAxis::kKeyOrButton)
                         up = up || GetKeyUp(axis.positiveButton) || GetKeyUp(axis.negativeButton) ||
                              GetKeyUp(axis.altPositiveButton) || GetKeyUp(axis.altNegativeButton);
                 });
    return up;
}

InputManager* GetInputManager()
{
    GameManager* manager = GetGameManager(kInputManager);
    // The class is checked before the cast because the slot is typed only as GameManager.
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDInputManager) ? static_cast<InputManager*>(manager)
                                                                                   : nullptr;
}
