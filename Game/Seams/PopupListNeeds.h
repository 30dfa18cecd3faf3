#pragma once
// Stand-in for what the popup list asks of the key navigation, which is
// built beside it: no object carries a key navigation component yet, so the
// list always owns the keys.
namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class PopupListNeedsSeam final
{
public:
    // Whether the object has an enabled key navigation component.
    static bool KeyNavigationEnabled(OrvexEngine::GameObject* target);
    // Switches the object's key navigation component, when it has one.
    static void SetKeyNavigationEnabled(OrvexEngine::GameObject* target, bool enabled);
};

} // namespace Quenmoor
