#pragma once
// Stand-ins for what the popup list asks of the key navigation and the
// sound trigger, which are built beside it: no object carries a key
// navigation component or a click sound yet, so the list always owns the
// keys and a choice plays nothing.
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
    // Every sound trigger on the object that plays on a click plays its clip
    // at its volume and pitch 1.
    static void PlayClickSounds(OrvexEngine::GameObject* target);
};

} // namespace Quenmoor
