#pragma once
// The guarded object operations as far as game objects need them: adding a
// component by class ID, the component conflict table, and destroying an
// object with its components or children. Minimal forms until the player's
// component rules and guarded destruction replace them.
#include <span>
#include <string>

class Component;
class GameObject;
class Object;

// Produces, resets and attaches a component of the class; null with the
// reason in error (when given) for a game object being destroyed, a class
// not derived from Component or an abstract class. No requirement or
// conflict rules yet.
Component* AddComponentToGameObject(GameObject& gameObject, int classID, std::string* error = nullptr);

// The classes that may not share a game object with classID; none yet.
std::span<const int> GetConflictingComponentClasses(int classID);

// Destroys an engine object; a game object with its components and
// children (deactivated with code 2, told WillDestroyGameObject first), a
// component of an active game object after Deactivate with code 1. Refuses
// immediate destruction while it is disabled.
void DestroyObjectHighLevel(Object* object, bool immediate = true);
