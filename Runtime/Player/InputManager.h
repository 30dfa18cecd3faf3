#pragma once
// The polled input state the platform layer writes as events arrive (keys,
// buttons, mouse, joysticks, text) and the named virtual axes scripts read.
// Global manager of slot 1; only the axes are stored.
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kClassIDInputManager = 13;
// Keys, mouse buttons and joystick buttons share one code space.
constexpr int kKeyCodeCount = 570;
constexpr int kJoystickRowCount = 12;
constexpr int kJoystickAxisCount = 20;

// 0 for the empty name and names not in the table (case-sensitive).
int StringToKey(const std::string& name);
// "" for codes without a name and codes outside the table.
std::string KeyToString(int key);

class InputManager;

class InputAxis
{
public:
    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() : InputAxis(std::string()) {}
    explicit InputAxis(const std::string& name);
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // Advances the value by the current clock's delta time.
    virtual void Update(const InputManager& input);

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name);
    uint32_t GetNameHash() const { return m_NameHash; }
    float GetValue() const { return m_Value; }
    float GetRawValue() const { return m_RawValue; }
    void SetValues(float value, float rawValue)
    {
        m_Value = value;
        m_RawValue = rawValue;
    }

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton = 0;
    int negativeButton = 0;
    int altPositiveButton = 0;
    int altNegativeButton = 0;
    int joyNum = 0;
    int type = kKeyOrButton;
    int axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void UpdateKeyAxis(const InputManager& input, float deltaTime);

    std::string m_Name;
    uint32_t m_NameHash = 0;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
};

class InputManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(InputManager, GlobalGameManager, kClassIDInputManager)
public:
    using KeySet = std::bitset<kKeyCodeCount>;

    InputManager(MemoryLabel label, ObjectCreationMode mode);

    // The key-name map, built once; the clean-up frees it.
    static void InitializeClass();
    static void CleanupClass();

    // The default axes.
    void Reset() override;
    // Every value, key and joystick state back to 0.
    void CheckConsistency() override { ResetInputState(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Per frame, before scripts run: merges the joysticks into row 0 and
    // advances every axis.
    void ProcessInput();
    // At the end of the frame: the per-frame key sets, deltas and text.
    void ClearFrameInput();
    void ResetInputState();

    // Codes outside 0..569 are refused: platform events arrive here too.
    void SetKeyState(int key, bool down);
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    void SetJoystickAxisValue(int row, int axisIndex, float value);
    float GetJoystickAxisValue(int row, int axisIndex) const;

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    // Held now, or went down this frame.
    bool IsPressed(int key) const;

    float mouseDelta[2] = {};
    float scrollDelta[2] = {};
    float mousePosition[2] = {};
    std::string inputString;
    std::string compositionString;
    float compositionCursorPos[2] = {};
    int imeCompositionMode = 0;
    bool quitRequested = false;
    bool mouseFromTouches = true;
    // A GUI text field takes keyboard input this frame; each GUI repaint
    // clears it.
    bool textFieldInput = false;

private:
    void AddDefaultAxes();
    // The three axes of data older than version 2.
    void AddSubmitAndCancelAxes();

    std::vector<InputAxis> m_Axes;
    KeySet m_HeldKeys;
    KeySet m_KeysDownThisFrame;
    KeySet m_KeysUpThisFrame;
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount] = {};
};

// The manager of slot 1; null while the slot is empty (or holds another
// class).
InputManager* GetInputManager();
