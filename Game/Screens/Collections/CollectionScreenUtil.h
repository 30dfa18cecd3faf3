#pragma once
// Small steps the collection screens share: showing and hiding parts that
// may be missing, parenting a made object under a list, emptying a list,
// wiring a button to a method by name, and the close step both screens run.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class Component;
class GameObject;
class Transform;
class ZelkorBehaviour;
} // namespace OrvexEngine

namespace Quenmoor
{

class UILabel;
class UIPressButton;

namespace collectionscreens
{

void SetObjectShown(OrvexEngine::GameObject* object, bool shown);
bool Shown(OrvexEngine::Component* component);
// Text first, then shown or hidden; nothing without a label.
void SetLabel(UILabel* label, System::String* text, bool shown);
// Under parent at zero position, no rotation and unit scale.
void PlaceUnder(OrvexEngine::GameObject* child, OrvexEngine::Transform* parent);
// Destroys the first child until none is left.
void DestroyChildren(OrvexEngine::Transform* parent);
// The button's one click entry names the target's method.
void BindByName(UIPressButton* button, OrvexEngine::ZelkorBehaviour* target, System::String* method);
// The game's step for closing collection screens: the unused assets go at
// the end of the frame (once however often it is asked for).
void RunDeferredCloseStep();

} // namespace collectionscreens
} // namespace Quenmoor
