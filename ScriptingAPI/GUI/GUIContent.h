#pragma once
// OrvexEngine.GUIContent: the text, image and tooltip a control shows, with
// three shared scratch contents that controls fill for one call.
#include "Platform/ScriptRuntime/Core/Object.h"

namespace System
{
class String;
}

namespace OrvexEngine
{

class Texture;

class GUIContent final : public System::Object
{
    ZELKOR_CLASS(GUIContent, System::Object)

    // Empty text and tooltip.
    void Ctor();
    void Ctor(System::String* text);
    // A copy of another content's text, image and tooltip; null raises.
    void Ctor(GUIContent* source);

    System::String* get_text() { return m_Text; }
    void set_text(System::String* value) { m_Text = value; }
    Texture* get_image() { return m_Image; }
    void set_image(Texture* value) { m_Image = value; }
    System::String* get_tooltip() { return m_Tooltip; }
    void set_tooltip(System::String* value) { m_Tooltip = value; }

    static GUIContent* get_none();
    // The shared text content, refilled by every call: use it at once.
    static GUIContent* ScratchText(System::String* text);
    static void ClearScratch();

    System::String* m_Text;
    Texture* m_Image;
    System::String* m_Tooltip;

    static GUIContent* s_Text;
    static GUIContent* s_Image;
    static GUIContent* s_TextImage;
    static GUIContent* s_None;

private:
    static void MakeShared();
};

} // namespace OrvexEngine
