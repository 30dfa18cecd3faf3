#include "Game/Content/Diagnostics/DiagnosticComponents.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <limits>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::MemoryDebugMenu, "", "MemoryDebugMenu", "Game")
{
    using Quenmoor::MemoryDebugMenu;
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnGUI);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ExceptionLogger, "", "ExceptionLogger", "Game")
{
    using Quenmoor::ExceptionLogger;
    ZELKOR_FIELD(logWriter, Private).NotSerialized();
    ZELKOR_FIELD(exceptionCount, Private);
    ZELKOR_FIELD(nullTarget, Private).NotSerialized();
    ZELKOR_FIELD(logHandler, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(OnGUI);
    ZELKOR_METHOD(HandleLog);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EmptyComponent, "", "EmptyComponent", "Game") {}

namespace Quenmoor
{

using System::String;

namespace
{

String* DumpSeparator()
{
    return ZSTR(": ");
}
String* LineBreak()
{
    return ZSTR("\n");
}
// The texture list writes what it has once, after this index.
constexpr int32_t kTextureSplitIndex = 500;

} // namespace

zelkor::EngineRef<MemoryDebugMenu> MemoryDebugMenu::Instance;

void MemoryDebugMenu::Awake()
{
    if (Instance && Instance.Get() != this)
    {
        OrvexEngine::Object::DestroyNow(this);
        return;
    }
    Instance = this;
}

void MemoryDebugMenu::Start()
{
    OrvexEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void MemoryDebugMenu::OnGUI()
{
    using OrvexEngine::GUIAutoLayout;
    if (GUIAutoLayout::Button(ZSTR("Unload unused assets"), nullptr))
        PressUnloadAssets();
    if (GUIAutoLayout::Button(ZSTR("Collect garbage"), nullptr))
        PressCollectGarbage();
    if (GUIAutoLayout::Button(ZSTR("List textures"), nullptr))
        PressListTextures();
    if (GUIAutoLayout::Button(ZSTR("List audio clips"), nullptr))
        PressListAudio();
    if (GUIAutoLayout::Button(ZSTR("List game objects"), nullptr))
        PressListObjects();
}

void MemoryDebugMenu::PressUnloadAssets()
{
    OrvexEngine::Resources::UnloadUnusedAssets();
}

void MemoryDebugMenu::PressCollectGarbage()
{
    System::GC::Collect();
}

void MemoryDebugMenu::PressListTextures()
{
    LogObjectList(System::Type::Of<OrvexEngine::Texture>(), kTextureSplitIndex);
}

void MemoryDebugMenu::PressListAudio()
{
    LogObjectList(System::Type::Of<OrvexEngine::AudioClip>(), -1);
}

void MemoryDebugMenu::PressListObjects()
{
    LogObjectList(System::Type::Of<OrvexEngine::GameObject>(), -1);
}

void MemoryDebugMenu::LogObjectList(System::Type* type, int32_t splitAfterIndex)
{
    System::Array<OrvexEngine::Object*>* found = OrvexEngine::Resources::FindObjectsOfTypeAll(type);
    String* text = ZSTR("");
    const int32_t count = found ? found->get_Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        OrvexEngine::Object* object = (*found)[i];
        String* name = object ? object->get_name() : nullptr;
        if (String::IsNullOrEmpty(name))
            continue;
        text = String::Concat(text, String::New(std::to_string(i).c_str()), DumpSeparator(), name, LineBreak());
        if (i == splitAfterIndex)
        {
            OrvexEngine::Debug::Log(text);
            text = ZSTR("");
        }
    }
    OrvexEngine::Debug::Log(text);
}

void ExceptionLogger::Start()
{
    logHandler = OrvexEngine::Application::LogHandler::Bind<&ExceptionLogger::HandleLog>(this);
    OrvexEngine::Application::AddLogHandler(logHandler);
    OpenLog(System::IO::Path::Combine(OrvexEngine::Application::get_dataPath(), ZSTR("exceptions.log")));
}

void ExceptionLogger::OnDestroy()
{
    // The engine keeps calling the log callback; a gone logger hears nothing.
    if (logHandler)
        OrvexEngine::Application::RemoveLogHandler(logHandler);
    logHandler = nullptr;
    CloseLog();
}

bool ExceptionLogger::OpenLog(String* path)
{
    CloseLog();
    const std::string file = path ? path->ToUtf8() : std::string();
    logWriter = file.empty() ? nullptr : std::fopen(file.c_str(), "w");
    if (!logWriter)
    {
        // The data folder may be read-only on a device; counting still works.
        OrvexEngine::Debug::Log(
            String::Concat(ZSTR("The exception log cannot be written: "), path ? path : ZSTR("(no path)")));
        return false;
    }
    return true;
}

void ExceptionLogger::CloseLog()
{
    if (logWriter)
        std::fclose(static_cast<std::FILE*>(logWriter));
    logWriter = nullptr;
}

void ExceptionLogger::HandleLog(String* message, String* stackTrace, int32_t type)
{
    if (type != kExceptionLogType)
        return;
    ++exceptionCount;
    if (!logWriter)
        return;
    String* line = String::Format(ZSTR("{0}: {1} {2}"), ZSTR("Exception"), message, stackTrace);
    const std::string text = line->ToUtf8() + "\n";
    // A failed write (a full disk) stops the writing, never the game.
    if (std::fwrite(text.data(), 1, text.size(), static_cast<std::FILE*>(logWriter)) != text.size() ||
        std::fflush(static_cast<std::FILE*>(logWriter)) != 0)
        CloseLog();
}

void ExceptionLogger::OnGUI()
{
    using OrvexEngine::GUIAutoLayout;
    GUIAutoLayout::Label(String::Format(ZSTR("Exceptions: {0}"), exceptionCount), nullptr);
    if (GUIAutoLayout::Button(ZSTR("Throw an error"), nullptr))
        PressThrowError();
    if (GUIAutoLayout::Button(ZSTR("Access through null"), nullptr))
        PressNullAccess();
    if (GUIAutoLayout::Button(ZSTR("Log infinity"), nullptr))
        PressInfinity();
    if (GUIAutoLayout::Button(ZSTR("Log zero"), nullptr))
        PressZero();
    if (GUIAutoLayout::Button(ZSTR("Do nothing"), nullptr))
        PressIdle();
}

void ExceptionLogger::PressThrowError()
{
    zelkor::Raise<System::Exception>();
}

void ExceptionLogger::PressNullAccess()
{
    zelkor::NotNull(nullTarget)->get_Length();
}

void ExceptionLogger::PressInfinity()
{
    OrvexEngine::Debug::Log(String::Format(ZSTR("{0}"), std::numeric_limits<float>::infinity()));
}

void ExceptionLogger::PressZero()
{
    OrvexEngine::Debug::Log(String::Format(ZSTR("{0}"), 0));
}

} // namespace Quenmoor
