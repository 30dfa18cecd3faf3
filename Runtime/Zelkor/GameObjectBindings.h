#pragma once
// The natives of OrvexEngine.GameObject, and the lookups they share with
// the rest of the bridge.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <string_view>

class GameObject;

void RegisterGameObjectBindings();

// The first active game object whose name is the path's last part and whose
// parents bear the parts before it ("a/b"; a leading "/" asks for a root).
// Null for an empty path.
GameObject* FindGameObjectByPath(std::string_view path);
// Every active game object of the tagged list with the tag.
void FindGameObjectsWithTag(int tag, dynamic_array<GameObject*>& result);
