#include "ScriptingAPI/GUI/TextEditBuffer.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUIStyle.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(OrvexEngine::TextEditBuffer, "OrvexEngine", "TextEditBuffer", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(content, Public);
    ZELKOR_FIELD(style, Public);
    ZELKOR_FIELD(multiline, Public);
    ZELKOR_FIELD(hasHorizontalCursorPos, Public);
    ZELKOR_FIELD(isMaskedField, Public);
    ZELKOR_FIELD(hasFocus, Public);
    ZELKOR_FIELD(scrollOffset, Public);
    ZELKOR_FIELD(m_CursorIndex, Private);
    ZELKOR_FIELD(m_SelectIndex, Private);
    ZELKOR_FIELD(revealCursor, Public);
    ZELKOR_FIELD(altCursorPos, Public);
    ZELKOR_METHOD(OnFocus);
    ZELKOR_METHOD(SelectAll);
    ZELKOR_METHOD(DeleteSelection);
    ZELKOR_METHOD(ReplaceSelection);
    ZELKOR_METHOD(Copy);
    ZELKOR_METHOD(Paste);
    ZELKOR_METHOD(ReplaceNewlinesWithSpaces);
}

namespace OrvexEngine
{

using System::String;
using zelkor::NotNull;

void TextEditBuffer::Ctor()
{
    Object::Ctor();
    content = zelkor::New<GUIContent>();
    style = GUIStyle::get_blank();
    altCursorPos = -1;
}

String* TextEditBuffer::get_text()
{
    return content->get_text();
}

void TextEditBuffer::set_text(String* value)
{
    content->set_text(value);
}

int32_t TextEditBuffer::TextLength()
{
    String* text = content->get_text();
    return text != nullptr ? text->Length() : 0;
}

int32_t TextEditBuffer::ClampToText(int32_t value, int32_t length)
{
    return std::clamp(value, 0, length);
}

void TextEditBuffer::set_cursorIndex(int32_t value)
{
    const int32_t previous = m_CursorIndex;
    m_CursorIndex = ClampToText(value, TextLength());
    if (m_CursorIndex != previous)
        revealCursor = true;
}

void TextEditBuffer::set_selectIndex(int32_t value)
{
    m_SelectIndex = ClampToText(value, TextLength());
}

void TextEditBuffer::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    altCursorPos = -1;
}

void TextEditBuffer::OnFocus()
{
    if (multiline)
    {
        set_selectIndex(0);
        set_cursorIndex(0);
    }
    else
    {
        set_cursorIndex(0);
        set_selectIndex(TextLength());
        ClearCursorPos();
    }
    hasFocus = true;
}

void TextEditBuffer::SelectAll()
{
    set_cursorIndex(0);
    set_selectIndex(TextLength());
    ClearCursorPos();
}

bool TextEditBuffer::DeleteSelection()
{
    const int32_t length = TextLength();
    if (length < m_CursorIndex)
        set_cursorIndex(length);
    if (length < m_SelectIndex)
        set_selectIndex(length);
    if (m_CursorIndex == m_SelectIndex)
        return false;
    String* text = NotNull(content->get_text());
    if (m_CursorIndex < m_SelectIndex)
    {
        set_text(String::Concat(text->Substring(0, m_CursorIndex), text->Substring(m_SelectIndex)));
        set_selectIndex(m_CursorIndex);
    }
    else
    {
        set_text(String::Concat(text->Substring(0, m_SelectIndex), text->Substring(m_CursorIndex)));
        set_cursorIndex(m_SelectIndex);
    }
    ClearCursorPos();
    return true;
}

void TextEditBuffer::ReplaceSelection(String* replacement)
{
    NotNull(replacement);
    DeleteSelection();
    String* text = content->get_text();
    set_text(text != nullptr ? text->Insert(m_CursorIndex, replacement) : replacement);
    const int32_t end = m_CursorIndex + replacement->Length();
    set_cursorIndex(end);
    set_selectIndex(end);
    ClearCursorPos();
}

void TextEditBuffer::Copy()
{
    if (m_SelectIndex == m_CursorIndex || isMaskedField)
        return;
    const int32_t from = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t to = std::max(m_CursorIndex, m_SelectIndex);
    GUIUtility::set_systemCopyBuffer(NotNull(content->get_text())->Substring(from, to - from));
}

bool TextEditBuffer::Paste()
{
    String* pasted = GUIUtility::get_systemCopyBuffer();
    if (String::Equals(pasted, String::Empty()))
        return false;
    if (!multiline)
        pasted = ReplaceNewlinesWithSpaces(pasted);
    ReplaceSelection(pasted);
    return true;
}

String* TextEditBuffer::ReplaceNewlinesWithSpaces(String* value)
{
    NotNull(value);
    return value->Replace(ZSTR("\r\n"), ZSTR(" "))->Replace(u'\n', u' ')->Replace(u'\r', u' ');
}

} // namespace OrvexEngine
