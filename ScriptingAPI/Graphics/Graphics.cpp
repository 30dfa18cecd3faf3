/*
 * Forwards the script-facing drawing, screen and gizmo calls to engine functions found by name.
 * Each wrapper holds its call object in a function-level static, set up on first use and reused
 * afterwards. No results or drawing state are stored on this side, so screen values are asked for
 * again on every read. Colors and vectors that the engine takes by reference are first copied into
 * locals, then passed to a separate INTERNAL_ method that makes the call.
 */
#include "ScriptingAPI/Graphics/Graphics.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Graphics, "OrvexEngine", "Graphics", "OrvexEngine")
{
    ZELKOR_METHOD(Blit);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Screen, "OrvexEngine", "Screen", "OrvexEngine")
{
    ZELKOR_METHOD(get_currentResolution);
    ZELKOR_METHOD(get_width);
    ZELKOR_METHOD(get_height);
    ZELKOR_METHOD(get_dpi);
    ZELKOR_METHOD(set_sleepTimeout);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GL, "OrvexEngine", "GL", "OrvexEngine")
{
    ZELKOR_METHOD(Vertex3);
    ZELKOR_METHOD(Color);
    ZELKOR_METHOD(TexCoord2);
    ZELKOR_METHOD(MultiTexCoord2);
    ZELKOR_METHOD(Begin);
    ZELKOR_METHOD(End);
    ZELKOR_METHOD(LoadOrtho);
    ZELKOR_METHOD(PushMatrix);
    ZELKOR_METHOD(PopMatrix);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUILayer, "OrvexEngine", "GUILayer", "OrvexEngine")
{
    // Only the public entry is registered; the INTERNAL_ methods of these classes are reached
    // through their wrappers.
    ZELKOR_METHOD(HitTest);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Gizmos, "OrvexEngine", "Gizmos", "OrvexEngine")
{
    ZELKOR_METHOD(DrawLine);
    ZELKOR_METHOD(DrawWireSphere);
    ZELKOR_METHOD(set_color);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kStaticCall;

// Both pointers are passed on untested, because null has a meaning for each of them that the
// engine has to see.
void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    static InternalCall<void(Texture*, RenderTexture*)> s_Call("OrvexEngine.Graphics::Blit", kStaticCall);
    s_Call(source, destination);
}

// The Resolution structure comes back by value, so its layout has to match what the engine
// returns.
Resolution Screen::get_currentResolution()
{
    static InternalCall<Resolution()> s_Call("OrvexEngine.Screen::get_currentResolution", kStaticCall);
    return s_Call();
}

int32_t Screen::get_width()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.Screen::get_width", kStaticCall);
    return s_Call();
}

int32_t Screen::get_height()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.Screen::get_height", kStaticCall);
    return s_Call();
}

float Screen::get_dpi()
{
    static InternalCall<float()> s_Call("OrvexEngine.Screen::get_dpi", kStaticCall);
    return s_Call();
}

void Screen::set_sleepTimeout(int32_t value)
{
    static InternalCall<void(int32_t)> s_Call("OrvexEngine.Screen::set_sleepTimeout", kStaticCall);
    s_Call(value);
}

void GL::Vertex3(float x, float y, float z)
{
    static InternalCall<void(float, float, float)> s_Call("OrvexEngine.GL::Vertex3", kStaticCall);
    s_Call(x, y, z);
}

// The type is written with its namespace because inside GL the plain name Color means this method.
void GL::Color(const OrvexEngine::Color& color)
{
    // The engine call takes a non-const reference; the copy keeps the caller's const color out of
    // its reach.
    OrvexEngine::Color copy = color;
    INTERNAL_CALL_Color(copy);
}

void GL::INTERNAL_CALL_Color(OrvexEngine::Color& color)
{
    static InternalCall<void(OrvexEngine::Color&)> s_Call("OrvexEngine.GL::INTERNAL_CALL_Color", kStaticCall);
    s_Call(color);
}

void GL::TexCoord2(float x, float y)
{
    static InternalCall<void(float, float)> s_Call("OrvexEngine.GL::TexCoord2", kStaticCall);
    s_Call(x, y);
}

void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    static InternalCall<void(int32_t, float, float)> s_Call("OrvexEngine.GL::MultiTexCoord2", kStaticCall);
    s_Call(unit, x, y);
}

// Starts a batch that End closes. As usual in immediate-mode drawing, the color and texture
// coordinates for a vertex are set before its Vertex3 call. The mode is passed on as given, for
// instance 4 for TRIANGLES or 7 for QUADS.
void GL::Begin(int32_t mode)
{
    static InternalCall<void(int32_t)> s_Call("OrvexEngine.GL::Begin", kStaticCall);
    s_Call(mode);
}

void GL::End()
{
    static InternalCall<void()> s_Call("OrvexEngine.GL::End", kStaticCall);
    s_Call();
}

void GL::LoadOrtho()
{
    static InternalCall<void()> s_Call("OrvexEngine.GL::LoadOrtho", kStaticCall);
    s_Call();
}

// Each push needs a matching PopMatrix; nothing on this side counts them.
void GL::PushMatrix()
{
    static InternalCall<void()> s_Call("OrvexEngine.GL::PushMatrix", kStaticCall);
    s_Call();
}

void GL::PopMatrix()
{
    static InternalCall<void()> s_Call("OrvexEngine.GL::PopMatrix", kStaticCall);
    s_Call();
}

void GUILayer::Ctor()
{
    Behaviour::Ctor();
}

Behaviour* GUILayer::HitTest(const Vector3& screenPosition)
{
    Vector3 copy = screenPosition;
    // The engine function is bound as a static call, so the layer is passed as an explicit first
    // argument.
    return INTERNAL_CALL_HitTest(this, copy);
}

Behaviour* GUILayer::INTERNAL_CALL_HitTest(GUILayer* layer, Vector3& screenPosition)
{
    static InternalCall<Behaviour*(GUILayer*, Vector3&)> s_Call("OrvexEngine.GUILayer::INTERNAL_CALL_HitTest",
                                                                kStaticCall);
    return s_Call(layer, screenPosition);
}

void Gizmos::DrawLine(const Vector3& from, const Vector3& to)
{
    // Both end points are copied, since the engine call takes each by non-const reference.
    Vector3 a = from, b = to;
    INTERNAL_CALL_DrawLine(a, b);
}

void Gizmos::INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to)
{
    static InternalCall<void(Vector3&, Vector3&)> s_Call("OrvexEngine.Gizmos::INTERNAL_CALL_DrawLine", kStaticCall);
    s_Call(from, to);
}

// Only the center needs a copy, as the radius is passed by value.
void Gizmos::DrawWireSphere(const Vector3& center, float radius)
{
    Vector3 copy = center;
    INTERNAL_CALL_DrawWireSphere(copy, radius);
}

void Gizmos::INTERNAL_CALL_DrawWireSphere(Vector3& center, float radius)
{
    static InternalCall<void(Vector3&, float)> s_Call("OrvexEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", kStaticCall);
    s_Call(center, radius);
}

void Gizmos::set_color(const OrvexEngine::Color& color)
{
    OrvexEngine::Color copy = color;
    INTERNAL_set_color(copy);
}

void Gizmos::INTERNAL_set_color(OrvexEngine::Color& color)
{
    static InternalCall<void(OrvexEngine::Color&)> s_Call("OrvexEngine.Gizmos::INTERNAL_set_color", kStaticCall);
    s_Call(color);
}

} // namespace OrvexEngine
