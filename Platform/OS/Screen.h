#pragma once
#include <vector>
// The main screen: its bounds in points and the points-to-pixels scale.
// Headless it is the size the shell gives it (1280 x 720 at scale 1 until
// then); windowed it is the window's.
struct ScreenBounds
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class Screen
{
public:
    // Null when the process has no screen (SetMainScreenPresent(false)).
    static Screen* MainScreen();

    ScreenBounds GetBounds() const { return m_Bounds; }
    float GetScale() const { return m_Scale; }
    void SetBounds(float width, float height);
    void SetScale(float scale);

private:
    ScreenBounds m_Bounds{0.0f, 0.0f, 1280.0f, 720.0f};
    float m_Scale = 1.0f;
};

// Tests take the screen away; the shell then sizes its window to zero.
void SetMainScreenPresent(bool present);

// The connected screens, the main one first (none without a main screen),
// then external ones in the order they connected.
std::vector<Screen*> GetScreens();
// An external screen of that size in points; observers hear of it at once.
Screen* ConnectScreen(float width, float height, float scale);
// Observers hear of it first; the screen is freed afterwards. The main
// screen cannot be disconnected.
void DisconnectScreen(Screen* screen);
// Told of every connection (true) and disconnection (false), on the main
// thread. Returns a token for RemoveScreenObserver.
using ScreenObserver = void (*)(Screen* screen, bool connected, void* userData);
int AddScreenObserver(ScreenObserver observer, void* userData);
void RemoveScreenObserver(int token);
// Tests: every external screen goes (observers are told), observers stay.
void DisconnectExternalScreens();
