#pragma once
// OrvexEngine.TextEditBuffer: an editable text with a cursor and a selection,
// and the way between it and the system copy buffer. The UI kit reads the
// copy buffer by pasting into a new buffer, and writes it by focusing a
// single-line buffer (which selects everything) and copying.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

class GUIContent;
class GUIStyle;

class TextEditBuffer final : public System::Object
{
    ZELKOR_CLASS(TextEditBuffer, System::Object)

    void Ctor();

    System::String* get_text();
    void set_text(System::String* value);

    int32_t get_cursorIndex() { return m_CursorIndex; }
    // Clamped to the text; a move sets revealCursor.
    void set_cursorIndex(int32_t value);
    int32_t get_selectIndex() { return m_SelectIndex; }
    void set_selectIndex(int32_t value);

    void ClearCursorPos();
    void OnFocus();
    void SelectAll();
    bool DeleteSelection();
    // A null replacement raises.
    void ReplaceSelection(System::String* replacement);
    void Copy();
    bool Paste();
    // A null text raises.
    static System::String* ReplaceNewlinesWithSpaces(System::String* value);

    GUIContent* content;
    GUIStyle* style;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isMaskedField;
    bool hasFocus;
    Vector2 scrollOffset;
    int32_t m_CursorIndex;
    int32_t m_SelectIndex;
    bool revealCursor;
    int32_t altCursorPos;

private:
    int32_t TextLength();
    static int32_t ClampToText(int32_t value, int32_t length);
};

} // namespace OrvexEngine
