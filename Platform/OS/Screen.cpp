/*
 * Keeps the main screen as a static object that can be hidden, and the external screens in a list
 * that owns them. Observers are told of external screens coming and going. Such a screen is in the
 * list when they hear of it: it is added before the connect call and freed only after the
 * disconnect call.
 */
#include "Platform/OS/Screen.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace
{
Screen s_MainScreen;
bool s_Present = true;
std::vector<std::unique_ptr<Screen>> s_External;
struct ObserverEntry
{
    int token;
    ScreenObserver observer;
    void* userData;
};
std::vector<ObserverEntry> s_Observers;
int s_NextToken = 1;

void Tell(Screen* screen, bool connected)
{
    // A copy: an observer may remove itself.
    const std::vector<ObserverEntry> observers = s_Observers;
    // An observer removed by an earlier one is still called in this round, so its userData has to
    // last until the round ends.
    for (const ObserverEntry& entry : observers)
        entry.observer(screen, connected, entry.userData);
}
} // namespace

Screen* Screen::MainScreen()
{
    return s_Present ? &s_MainScreen : nullptr;
}

void Screen::SetBounds(float width, float height)
{
    m_Bounds = ScreenBounds{0.0f, 0.0f, width, height};
}

void Screen::SetScale(float scale)
{
    m_Scale = scale > 0.0f ? scale : 1.0f;
}

void SetMainScreenPresent(bool present)
{
    s_Present = present;
}

std::vector<Screen*> GetScreens()
{
    std::vector<Screen*> screens;
    if (Screen* main = Screen::MainScreen())
        screens.push_back(main);
    for (const std::unique_ptr<Screen>& screen : s_External)
        screens.push_back(screen.get());
    return screens;
}

Screen* ConnectScreen(float width, float height, float scale)
{
    auto screen = std::make_unique<Screen>();
    screen->SetBounds(width, height);
    screen->SetScale(scale);
    Screen* connected = screen.get();
    // The list holds pointers, so a Screen keeps its address while the list grows.
    s_External.push_back(std::move(screen));
    Tell(connected, true);
    return connected;
}

void DisconnectScreen(Screen* screen)
{
    auto it = std::find_if(s_External.begin(), s_External.end(),
                           [screen](const std::unique_ptr<Screen>& entry) { return entry.get() == screen; });
    if (it == s_External.end())
        return;
    Tell(screen, false);
    // Observers may have connected others meanwhile: find it again.
    it = std::find_if(s_External.begin(), s_External.end(),
                      [screen](const std::unique_ptr<Screen>& entry) { return entry.get() == screen; });
    // An observer may also have disconnected this same screen, which is then already gone.
    if (it != s_External.end())
        s_External.erase(it);
}

int AddScreenObserver(ScreenObserver observer, void* userData)
{
    const int token = s_NextToken++;
    s_Observers.push_back(ObserverEntry{token, observer, userData});
    return token;
}

void RemoveScreenObserver(int token)
{
    std::erase_if(s_Observers, [token](const ObserverEntry& entry) { return entry.token == token; });
}

void DisconnectExternalScreens()
{
    // Screens that an observer connects meanwhile go too, as the loop ends only on an empty list.
    while (!s_External.empty())
        DisconnectScreen(s_External.back().get());
}
