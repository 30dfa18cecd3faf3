/*
 * Gives GUI tests a stand-alone surrounding in which no real font or graphics device is needed.
 * Tests register fake clients or call the style functions, then read the outcome from the clients'
 * lists, the draw record and the captured log. The costly set-up is done once per process, while
 * the GUI module, event queue, log and draw record are renewed before each test.
 */
#pragma once
// The GUI tests' fixture: the object model with textures on the null
// device, the GUI natives, a fresh GUI state and manager, a text source
// that measures 10 points per character and 12 per line, and the log.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Textures/GUIEventManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace imguitest
{

// The list lives in an inline function, so all source files that include this header share one
// log.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Counts entries that contain the text, so an entry holding it twice still counts once.
inline int CountLogged(const std::string& text)
{
    int count = 0;
    for (const std::string& entry : Log())
        count += entry.find(text) != std::string::npos;
    return count;
}

// Width 10 per character; 12 per line, lines broken at the wrap width.
class CountingTextSource final : public IGUITextSource
{
public:
    CachedTextMesh* GetTextMesh(const std::u16string& text, TextRenderingPrivate::Font*, int, float wrapWidth, bool,
                                ColorRGBA32, float, int, int, Vector2f& size) override
    {
        ++calls;
        const float width = 10.0f * float(text.size());
        if (wrapWidth > 0 && width > wrapWidth)
        {
            // At least one character goes on a line, which keeps the divisor below above zero: a
            // wrap width of 5 gives lines of 10. Ten characters at width 50 give two lines, so 50
            // by 24. Breaks ignore spaces and words.
            const float perLine = std::max(1.0f, std::floor(wrapWidth / 10.0f)) * 10.0f;
            size = Vector2f(perLine, 12.0f * std::ceil(width / perLine));
        }
        else
            size = Vector2f(width, text.empty() ? 0.0f : 12.0f);
        return nullptr;
    }
    int calls = 0;
};

// A GUI behaviour whose callback is a function of the current event.
class FakeClient final : public IMGUIClient
{
public:
    FakeClient(int id, bool layout, std::function<void(Event&)> body = {})
        : m_ID(id), m_Layout(layout), m_Body(std::move(body))
    {
    }
    int GetInstanceID() const override { return m_ID; }
    bool UsesGUILayout() const override { return m_Layout; }
    ScriptingExceptionPtr CallOnGUI() override
    {
        Event& event = *GetIMGUIState().currentEvent;
        // The type is noted before the body runs, so the list shows what was delivered even if the
        // body then marks the event as used.
        seen.push_back(event.type);
        if (m_Body)
            m_Body(event);
        // The exception is returned, not thrown, and stays set, so later calls report it too until
        // the test changes it.
        ScriptingExceptionPtr thrown = raise;
        return thrown;
    }
    std::vector<int> seen;
    ScriptingExceptionPtr raise = nullptr;

private:
    int m_ID;
    bool m_Layout;
    std::function<void(Event&)> m_Body;
};

class IMGUITest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Test files use this fixture under several alias names, and each name is a suite of its
        // own for which googletest calls this again. The flag keeps the device and object model
        // from being brought up twice.
        static bool s_Up = false;
        if (s_Up)
            return;
        s_Up = true;
        static GfxDeviceNull device;
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
        RunStartupInitPass();
        RegisterIMGUIBindings();
    }

    void SetUp() override
    {
        Log().clear();
        // The handler is installed before the module restarts, so messages from Startup land in
        // the log as well.
        SetLogEntryHandler(&Capture, false);
        IMGUIModule::Shutdown();
        IMGUIModule::Startup();
        GetGUIEventManager()->Clear();
        SetGUITextSource(&m_Text);
        GetGUIDrawRecord() = GUIDrawRecord();
    }

    void TearDown() override
    {
        // The text source is a member of the fixture and dies with it, so the pointer to it is
        // withdrawn first.
        SetGUITextSource(nullptr);
        IMGUIModule::Shutdown();
        SetLogEntryHandler(nullptr, false);
    }

    static void Capture(const char* message, const char*, int) { Log().push_back(message); }

    static Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
        texture->InitTexture(width, height, kTexFormatRGBA32);
        return texture;
    }

    static Event MakeEvent(int type, float x = 0, float y = 0)
    {
        Event event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        return event;
    }

    CountingTextSource m_Text;
};

} // namespace imguitest
