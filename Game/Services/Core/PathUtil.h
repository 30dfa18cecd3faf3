#pragma once
// PathUtil and TextUtil: path separators, the application's folder name, the
// check every path built from server text goes through, and a character count.
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class PathUtil final : public System::Object
{
    ZELKOR_CLASS(PathUtil, System::Object)

    // Both separators become the platform's ('/'). NullReferenceException for null.
    static System::String* NormalizePath(System::String* path);
    // Backslashes become '/'. NullReferenceException for null.
    static System::String* ToForwardSlashes(System::String* path);
    // The name of the folder that holds the data folder.
    static System::String* GetApplicationFolderName();

    // Whether a name from outside may be joined under a root: not null or
    // empty, relative, no backslash, NUL or ".." part, no empty part.
    // allowFolders false also refuses '/'.
    static bool IsSafeRelativePath(System::String* path, bool allowFolders);
    // The one lower-casing of every bundle and image file name: ASCII only,
    // so the same name maps to the same file on every device and locale.
    static System::String* ToLowerAscii(System::String* text);
};

class TextUtil final : public System::Object
{
    ZELKOR_CLASS(TextUtil, System::Object)

    // Occurrences of c at positions 1 .. length - 1 (position 0 is not
    // looked at). IndexOutOfRangeException for the empty text,
    // NullReferenceException for null.
    static int32_t CountCharacter(System::String* text, char16_t c);
};

} // namespace Dravik
