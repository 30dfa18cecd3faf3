#pragma once
// Adding components by name and making game objects with a list of
// components. AddComponentToGameObject itself is declared with the object
// operations (Runtime/ObjectModel/Objects/ObjectOperations.h).
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"

#include <string>

// AddComponentToGameObject as the player fills it in (PlayerClasses.cpp).
Component* PlayerAddComponent(GameObject& gameObject, int classID, ZelkorClass* scriptClass, std::string* error);

// A leading "OrvexEngine." is dropped; an engine class of the name, else a
// script class of the name.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error);

// Component names up to a null end marker; failures are logged as errors.
GameObject* CreateGameObjectWithComponents(const char* name, ...);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool active, int hideFlags, ...);
