#pragma once
// The object behind the immediate-mode GUI's user-authorization dialog: a
// hidden game object with the dialog's script component, made while the
// record asks to show it and destroyed once it does not.
#include "Runtime/ObjectModel/Objects/PluginInterfaceRegistry.h"

class Component;

// The dialog object's script behaviour (class 114), or null.
Component* UpdateAuthorizationDialog(AuthorizationDialogState& state);
