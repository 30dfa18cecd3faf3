#pragma once
// Stand-in for what the event system asks of the input field until the
// field is built: whether a selected object holds an input field (it never
// does yet), so the arrow keys, not W/A/S/D, move the caret; tests set
// inputFieldObject to play one.
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class UIInputSelectionSeam final
{
public:
    static bool HoldsInputField(OrvexEngine::GameObject* target);
    static OrvexEngine::GameObject* inputFieldObject;
    static void ResetForTests() { inputFieldObject = nullptr; }
};

} // namespace Quenmoor
