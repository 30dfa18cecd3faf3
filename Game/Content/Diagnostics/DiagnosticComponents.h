#pragma once
// Components a developer drops into a scene to inspect a running build: a
// memory menu (frees memory, lists loaded textures, audio clips and game
// objects to the log), an exception logger (appends every exception the
// engine reports to a file, with buttons that provoke errors) and an empty
// component. The presses are methods of their own so a build without a GUI
// pass can still trigger them.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdio>

namespace System
{
class Type;
}

namespace Quenmoor
{

class MemoryDebugMenu : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MemoryDebugMenu, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void Start();
    void OnGUI();

    void PressUnloadAssets();
    void PressCollectGarbage();
    void PressListTextures();
    void PressListAudio();
    void PressListObjects();

    // The list text of every object of the type, index, separator and name
    // a line, unnamed objects skipped. A split index of 0 or more writes the
    // text once when that index has just been added and starts a new one.
    static void LogObjectList(System::Type* type, int32_t splitAfterIndex);

    static zelkor::EngineRef<MemoryDebugMenu> Instance;
    static void ResetForTests() { Instance = nullptr; }
};

class ExceptionLogger : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ExceptionLogger, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kExceptionLogType = 4;

    void Start();
    void OnDestroy();
    void OnGUI();

    // Opens (replacing) the file the exceptions go to. A folder that cannot
    // be written logs once; the logger then only counts.
    bool OpenLog(System::String* path);
    void CloseLog();
    // The engine's log callback: exceptions are counted and written.
    void HandleLog(System::String* message, System::String* stackTrace, int32_t type);

    void PressThrowError();
    void PressNullAccess();
    void PressInfinity();
    void PressZero();
    void PressIdle() {}

    bool IsWriting() const { return logWriter != nullptr; }

    // The open file (a std::FILE*), kept untyped for the class registration.
    void* logWriter = nullptr;
    int32_t exceptionCount = 0;
    System::String* nullTarget = nullptr;
    OrvexEngine::Application::LogHandler* logHandler = nullptr;
};

class EmptyComponent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(EmptyComponent, OrvexEngine::ZelkorBehaviour)
};

} // namespace Quenmoor
