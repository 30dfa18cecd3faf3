#pragma once
// Stand-in for the key-navigation stop an input field hands its legacy Tab
// target to: the stop is built beside the field, so until then the link is
// kept as given (object and target) for tests to read.
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class KeyNavigationLinkSeam final
{
public:
    // Unless the object already is a navigation stop, it becomes one whose
    // down link is the target.
    static void AddDownLink(OrvexEngine::GameObject* own, OrvexEngine::GameObject* target);
    static OrvexEngine::GameObject* linkedObject;
    static OrvexEngine::GameObject* downTarget;
    static void ResetForTests()
    {
        linkedObject = nullptr;
        downTarget = nullptr;
    }
};

} // namespace Quenmoor
