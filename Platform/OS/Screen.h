#pragma once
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
