#pragma once
// The journal the sound manager writes its requests to, and the content
// stand-ins that remain with it (SoundJournal()).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AudioSource;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class DataTableRegistry;
class QMGameRunner;

SeamJournal& SoundJournal();

} // namespace Quenmoor
