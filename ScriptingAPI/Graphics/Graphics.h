#pragma once
// OrvexEngine.Graphics (blits), Screen, GL (immediate-mode drawing and the
// matrix stacks), Gizmos (nothing is drawn in the player) and the GUILayer
// component's hit test.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace OrvexEngine
{

class Graphics final : public System::Object
{
    ZELKOR_CLASS(Graphics, System::Object)

    // A null source grabs the screen into the destination; a null
    // destination is the screen.
    static void Blit(Texture* source, RenderTexture* destination);
};

class Screen final : public System::Object
{
    ZELKOR_CLASS(Screen, System::Object)

    static Resolution get_currentResolution();
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    // -1 keeps the screen from dimming.
    static void set_sleepTimeout(int32_t value);
};

class GL final : public System::Object
{
    ZELKOR_CLASS(GL, System::Object)

    // The modes Begin accepts.
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    static void Vertex3(float x, float y, float z);
    static void Color(const OrvexEngine::Color& color);
    static void INTERNAL_CALL_Color(OrvexEngine::Color& color);
    static void TexCoord2(float x, float y);
    static void MultiTexCoord2(int32_t unit, float x, float y);
    static void Begin(int32_t mode);
    static void End();
    static void LoadOrtho();
    static void PushMatrix();
    static void PopMatrix();
};

class GUILayer : public Behaviour
{
    ZELKOR_CLASS(GUILayer, Behaviour)

    void Ctor();
    // The GUI element under the screen position (z is not used), or null.
    Behaviour* HitTest(const Vector3& screenPosition);
    static Behaviour* INTERNAL_CALL_HitTest(GUILayer* layer, Vector3& screenPosition);
};

class Gizmos final : public System::Object
{
    ZELKOR_CLASS(Gizmos, System::Object)

    static void DrawLine(const Vector3& from, const Vector3& to);
    static void INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to);
    static void DrawWireSphere(const Vector3& center, float radius);
    static void INTERNAL_CALL_DrawWireSphere(Vector3& center, float radius);
    static void set_color(const OrvexEngine::Color& color);
    static void INTERNAL_set_color(OrvexEngine::Color& color);
};

} // namespace OrvexEngine
