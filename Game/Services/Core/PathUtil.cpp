/*
 * Static text helpers that keep no state between calls. The two separator rewrites and the
 * character count raise on null, while the relative-path check answers false and the lower-casing
 * hands null back. The path check works on text alone and never touches the disk. It and the
 * lower-casing are left out of the registration blocks below.
 */
#include "Game/Services/Core/PathUtil.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"

#include <filesystem>
#include <string>

ZELKOR_REGISTER_CLASS(Dravik::PathUtil, "Dravik", "PathUtil", "Game")
{
    b.Sealed();
    ZELKOR_METHOD(NormalizePath);
    ZELKOR_METHOD(ToForwardSlashes);
    ZELKOR_METHOD(GetApplicationFolderName);
}

ZELKOR_REGISTER_CLASS(Dravik::TextUtil, "Dravik", "TextUtil", "Game")
{
    b.Sealed();
    ZELKOR_METHOD(CountCharacter);
}

namespace Dravik
{

System::String* PathUtil::NormalizePath(System::String* path)
{
    return zelkor::NotNull(path)
        ->Replace(u'\\', System::IO::Path::DirectorySeparatorChar)
        ->Replace(u'/', System::IO::Path::DirectorySeparatorChar);
}

System::String* PathUtil::ToForwardSlashes(System::String* path)
{
    return zelkor::NotNull(path)->Replace(u'\\', u'/');
}

System::String* PathUtil::GetApplicationFolderName()
{
    System::String* parent = System::IO::Path::Combine(OrvexEngine::Application::get_dataPath(), ZSTR(".."));
    // Normalising "/a/Game/Data/.." gives "/a/Game/", whose trailing slash leaves the file name
    // empty. Stepping to the parent drops that slash, so the name read is "Game". A bare root is
    // left as it is.
    std::filesystem::path full = std::filesystem::absolute(parent->ToUtf8()).lexically_normal();
    if (!full.has_filename() && full.has_parent_path() && full != full.root_path())
        full = full.parent_path();
    return System::String::New(full.filename().string());
}

bool PathUtil::IsSafeRelativePath(System::String* path, bool allowFolders)
{
    if (!path || path->get_Length() == 0)
        return false;
    const std::u16string_view text = path->View();
    if (text.front() == u'/')
        return false;
    size_t partStart = 0;
    // Runs one step past the end so that the last part is checked too: in "a/.." the part ".." is
    // only seen at i = 4. A trailing slash leaves an empty last part and is refused.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size())
        {
            const char16_t c = text[i];
            if (c == u'\0' || c == u'\\')
                return false;
            if (c != u'/')
                continue;
            if (!allowFolders)
                return false;
        }
        const std::u16string_view part = text.substr(partStart, i - partStart);
        // Only whole parts count, so "a..b" passes; "." is refused as well.
        if (part.empty() || part == u"." || part == u"..")
            return false;
        partStart = i + 1;
    }
    return true;
}

System::String* PathUtil::ToLowerAscii(System::String* text)
{
    if (!text)
        return nullptr;
    std::u16string lowered(text->View());
    bool changed = false;
    for (char16_t& c : lowered)
        if (c >= u'A' && c <= u'Z')
        {
            c = static_cast<char16_t>(c - u'A' + u'a');
            changed = true;
        }
    // Text without A to Z comes back as the same object, with no new string made.
    return changed ? System::String::FromUtf16(lowered.data(), static_cast<int32_t>(lowered.size())) : text;
}

int32_t TextUtil::CountCharacter(System::String* text, char16_t c)
{
    zelkor::NotNull(text);
    // Reading position 0 first keeps the empty text's failure.
    (void)(*text)[0];
    int32_t count = 0;
    for (int32_t i = 1; i < text->get_Length(); ++i)
        if ((*text)[i] == c)
            ++count;
    return count;
}

} // namespace Dravik
