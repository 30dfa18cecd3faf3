// The text edit buffer: cursor and selection, and the copy buffer.
#include "Tests/ScriptingAPI/GUI/GUITestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/FilesThreadsJobs/Utilities/PlatformHelpers.h"
#include "ScriptingAPI/GUI/TextEditBuffer.h"

namespace guitest
{
namespace
{

// Sets up just the text and the multiline flag. The buffer has no focus and each test places the
// selection itself.
TextEditBuffer* Buffer(const char* text, bool multiline = false)
{
    TextEditBuffer* buffer = zelkor::New<TextEditBuffer>();
    buffer->set_text(System::String::New(text));
    buffer->multiline = multiline;
    return buffer;
}

std::string CopyBuffer()
{
    return GetCopyBuffer();
}

TEST_F(GUITest, AFocusedSingleLineBufferSelectsAllAndCopiesIt)
{
    TextEditBuffer* buffer = Buffer("abc");
    EXPECT_EQ(buffer->style, GUIStyle::get_blank());
    EXPECT_EQ(buffer->altCursorPos, -1);
    // A stale value, so that the -1 seen after OnFocus shows a reset and not the initial state.
    buffer->altCursorPos = 4;
    buffer->OnFocus();
    EXPECT_TRUE(buffer->hasFocus);
    EXPECT_EQ(buffer->get_cursorIndex(), 0);
    EXPECT_EQ(buffer->get_selectIndex(), 3);
    EXPECT_EQ(buffer->altCursorPos, -1);
    // Cursor 0 and select index 3 enclose the whole of "abc", and Copy takes what lies between the
    // two.
    buffer->Copy();
    EXPECT_EQ(CopyBuffer(), "abc");

    // A multiline buffer starts with nothing selected, so nothing is copied.
    SetCopyBuffer("kept");
    TextEditBuffer* lines = Buffer("abc\ndef", true);
    lines->OnFocus();
    EXPECT_EQ(lines->get_cursorIndex(), 0);
    EXPECT_EQ(lines->get_selectIndex(), 0);
    lines->Copy();
    EXPECT_EQ(CopyBuffer(), "kept");
    // Nor does a masked one.
    TextEditBuffer* password = Buffer("secret");
    password->isMaskedField = true;
    // Everything is selected first, so it is the mask and not an empty selection that keeps "kept"
    // in the copy buffer.
    password->SelectAll();
    password->Copy();
    EXPECT_EQ(CopyBuffer(), "kept");
}

TEST_F(GUITest, PastingReplacesTheSelectionAndFlattensLinesInASingleLineBuffer)
{
    // Holds all three kinds of line break. "\r\n" turns into one space, not two, so the length is
    // 3+1+3+1+5+1+4 = 18, where both indices end up after the paste.
    SetCopyBuffer("one\r\ntwo\nthree\rfour");
    TextEditBuffer* single = Buffer("");
    EXPECT_TRUE(single->Paste());
    EXPECT_EQ(Utf8(single->get_text()), "one two three four");
    EXPECT_EQ(single->get_cursorIndex(), 18);
    EXPECT_EQ(single->get_selectIndex(), 18);

    TextEditBuffer* lines = Buffer("[xx]", true);
    // Indices 1 and 3 enclose "xx". The brackets must survive around the pasted text, and a
    // multiline buffer keeps each line break as it came.
    lines->set_cursorIndex(1);
    lines->set_selectIndex(3);
    EXPECT_TRUE(lines->Paste());
    EXPECT_EQ(Utf8(lines->get_text()), "[one\r\ntwo\nthree\rfour]");

    SetCopyBuffer("");
    TextEditBuffer* untouched = Buffer("abc");
    // With all of "abc" selected, a Paste that deleted the selection before finding the copy
    // buffer empty would lose the text.
    untouched->SelectAll();
    EXPECT_FALSE(untouched->Paste());
    EXPECT_EQ(Utf8(untouched->get_text()), "abc");

    EXPECT_THROW(TextEditBuffer::ReplaceNewlinesWithSpaces(nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(untouched->ReplaceSelection(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GUITest, IndicesStayInsideTheText)
{
    TextEditBuffer* buffer = Buffer("abcdef");
    // -5 is clamped to 0, where the cursor already stands. The reveal flag depends on the clamped
    // index, not on the one passed in.
    buffer->set_cursorIndex(-5);
    EXPECT_EQ(buffer->get_cursorIndex(), 0);
    EXPECT_FALSE(buffer->revealCursor); // it did not move
    // 99 is clamped to 6, the length of the text and not the last character's index, as the cursor
    // may stand behind the last character.
    buffer->set_cursorIndex(99);
    EXPECT_EQ(buffer->get_cursorIndex(), 6);
    EXPECT_TRUE(buffer->revealCursor);
    buffer->set_selectIndex(-1);
    EXPECT_EQ(buffer->get_selectIndex(), 0);

    // The selection runs either way.
    buffer->set_cursorIndex(4);
    buffer->set_selectIndex(1);
    // Cursor 4 and select index 1 cover "bcd". Afterwards both indices sit at the lower end, 1, so
    // a second call finds nothing selected and returns false.
    EXPECT_TRUE(buffer->DeleteSelection());
    EXPECT_EQ(Utf8(buffer->get_text()), "aef");
    EXPECT_EQ(buffer->get_cursorIndex(), 1);
    EXPECT_EQ(buffer->get_selectIndex(), 1);
    EXPECT_FALSE(buffer->DeleteSelection());

    // A text shortened below both indices clamps them first.
    TextEditBuffer* shortened = Buffer("abcdef");
    shortened->set_cursorIndex(5);
    shortened->set_selectIndex(6);
    shortened->set_text(ZSTR("ab"));
    // 5 and 6 both become 2, the new length. That leaves an empty selection, hence false, and "ab"
    // is not cut.
    EXPECT_FALSE(shortened->DeleteSelection());
    EXPECT_EQ(shortened->get_cursorIndex(), 2);
    EXPECT_EQ(shortened->get_selectIndex(), 2);
}

} // namespace
} // namespace guitest
