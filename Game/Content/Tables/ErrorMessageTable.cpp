/*
 * Turns a text resource into a map from code to message and builds the popup texts from that map.
 * LoadMessages hands the resource's text to ReadMessages, which writes into the single map behind
 * Messages(), and FindMessage looks a code up there. The Show methods take their wording from
 * TextForCode, which falls back to a generic text, and do nothing while the registry has no UI
 * manager. Messages have to be loaded before a popup is asked for, or the code shows with the
 * generic text.
 */
#include "Game/Content/Tables/ErrorMessageTable.h"

#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Resources.h"

#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::ErrorPopup, "", "ErrorPopup", "Game")
{
    using Quenmoor::ErrorPopup;
    b.Sealed();
    ZELKOR_METHOD(LoadMessages);
    ZELKOR_METHOD(ShowNoticeForCode);
}

namespace Quenmoor
{

namespace
{

// Code to message, filled at start-up and only read afterwards.
std::unordered_map<int32_t, std::string>& Messages()
{
    // A function-local static is built on first use, so callers do not depend on the order in
    // which source files initialise their globals.
    static std::unordered_map<int32_t, std::string> s_Messages;
    return s_Messages;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, as an empty one matches at
    // each position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::vector<std::string> SplitAll(const std::string& text, std::string_view separator)
{
    // Empty pieces are kept, so n separators give n + 1 pieces: "7|" gives "7" and an empty text,
    // "7|a|b" gives three. The separator must not be empty.
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start))
    {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A decimal int with surrounding white space and a leading sign; false for
// anything else, an overflow included.
bool ParseCode(const std::string& piece, int32_t& code)
{
    size_t begin = 0;
    size_t end = piece.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(piece[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(piece[end - 1])))
        --end;
    // std::from_chars reads a minus sign but refuses a plus, so a single plus is stepped over
    // here. The next test then refuses "++5" and also "+-5", which would otherwise read as -5.
    if (begin < end && piece[begin] == '+')
        ++begin;
    if (begin == end || piece[begin] == '+' || (piece[begin] == '-' && begin > 0 && piece[begin - 1] == '+'))
        return false;
    const char* first = piece.data() + begin;
    const char* last = piece.data() + end;
    auto [ptr, error] = std::from_chars(first, last, code);
    // Parsing stops at the first character that is no digit, so "12x" reads 12 without an error;
    // comparing the end pointer is what refuses it.
    return error == std::errc() && ptr == last;
}

// The text formatted with the arguments; null when the placeholders do not
// fit them.
System::String* FormatSafely(System::String* format, System::Object* first, System::Object* second, int32_t count)
{
    try
    {
        return count == 1 ? System::String::Format(format, first) : System::String::Format(format, first, second);
    }
    catch (const zelkor::ScriptException&)
    {
        return nullptr;
    }
}

} // namespace

void ErrorPopup::LoadMessages()
{
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::LoadOfType(
        System::String::New(kMessageResourceName), System::Type::Of<OrvexEngine::TextAsset>()));
    if (!OrvexEngine::Object::op_Implicit(asset))
        return;
    ReadMessages(asset->get_text());
}

void ErrorPopup::ReadMessages(System::String* text)
{
    if (!text)
        return;
    const std::string all = text->ToUtf8();
    size_t at = 0;
    while (at < all.size())
    {
        size_t end = all.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(at, end - at);
        // CR LF counts as one line break. Without the extra step the LF would look like an empty
        // line, and the reading would end after the first message.
        if (end < all.size() && all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n')
            ++end;
        at = end + 1;
        // An empty line ends the reading instead of being skipped, so the lines behind it stay
        // unread.
        if (line.empty())
            return;
        // The resource writes a line break inside a message as a backslash and an n, because a
        // real one would end the line.
        ReplaceAll(line, kEscapedLineBreak, kLineBreak);
        std::vector<std::string> pieces = SplitAll(line, kMessageSeparator);
        // Exactly two pieces are wanted, so a message that itself holds the separator is skipped.
        // A code that appears twice keeps its later message.
        int32_t code = 0;
        // A code piece that is no integer is skipped like a malformed line.
        if (pieces.size() == 2 && ParseCode(pieces[0], code))
            Messages()[code] = pieces[1];
    }
}

System::String* ErrorPopup::FindMessage(int32_t code)
{
    auto found = Messages().find(code);
    return found == Messages().end() ? nullptr : System::String::New(found->second);
}

int32_t ErrorPopup::MessageCount()
{
    return static_cast<int32_t>(Messages().size());
}

System::String* ErrorPopup::TextForCode(int32_t code, System::Object* argument, bool withArgument)
{
    System::String* detail = FindMessage(code);
    // A null argument is formatted as empty text. Without an argument the message is not formatted
    // at all, so a placeholder in it shows as written.
    if (detail && withArgument)
        detail = FormatSafely(detail, argument ? argument : System::String::New(""), nullptr, 1);
    if (!detail)
        detail = System::String::New(kGenericMessage);
    // The message goes in as an argument, not as part of the format, so braces in it do no harm. A
    // code 7 with no line gives "Error 7: Something went wrong. Please try again later."
    System::String* text = FormatSafely(System::String::New(kErrorTextFormat), zelkor::Box(code), detail, 2);
    return text ? text : detail;
}

void ErrorPopup::ShowForCode(int32_t code, System::Object* callback)
{
    // With no UI manager the callback is not passed on either, so a caller must not count on it to
    // continue.
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->ShowErrorPopup(System::String::New(kErrorTitle), TextForCode(code, nullptr, false),
                           System::String::New(kOkButtonLabel), callback, true);
}

void ErrorPopup::ShowForCodeWithArgument(int32_t code, System::Object* argument, System::Object* callback)
{
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->ShowErrorPopup(System::String::New(kErrorTitle), TextForCode(code, argument, true),
                           System::String::New(kOkButtonLabel), callback, true);
}

void ErrorPopup::ShowNoticeForCode(int32_t code)
{
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->ShowErrorNotice(System::String::New(kErrorTitle), TextForCode(code, nullptr, false));
}

void ErrorPopup::ResetForTests()
{
    Messages().clear();
}

} // namespace Quenmoor
