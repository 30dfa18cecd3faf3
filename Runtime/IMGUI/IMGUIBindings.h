#pragma once
// The script natives of Event, GUI, GUILayoutUtility, GUIStyle,
// GUIStyleState, RectOffset and GUIUtility, registered at start-up.
#include "Runtime/IMGUI/GUIStyle.h"

namespace OrvexEngine
{
class GUIContent;
}

void RegisterIMGUIBindings();
// The process-wide temporary a script content converts into; a null
// content warns and gives empty content.
const GUIContent& ScriptContentToNative(OrvexEngine::GUIContent* content);
// Natives' style records still alive (made by Init, not yet cleaned up).
bool IsLiveGUIStyle(const GUIStyle* style);
