// System.IO.Path: path texts with '/' as the one separator (this platform's
// rules; a backslash is an ordinary character). A null path gives null
// where the result is a path part; a path holding an invalid character (NUL)
// raises ArgumentException.
#pragma once

#include "Platform/ScriptRuntime/System/String.h"

namespace System
{
template <class T> class Array;
}

namespace System::IO
{

struct Path
{
    static constexpr char16_t DirectorySeparatorChar = u'/';
    static constexpr char16_t AltDirectorySeparatorChar = u'/';
    static constexpr char16_t VolumeSeparatorChar = u'/';
    static constexpr char16_t PathSeparator = u':';

    // ArgumentNullException for a null part. A rooted later part starts
    // over; an empty one is skipped; one '/' is put between parts.
    static String* Combine(const String* path1, const String* path2);
    static String* Combine(const String* path1, const String* path2, const String* path3);
    static String* Combine(const String* path1, const String* path2, const String* path3, const String* path4);
    static String* Combine(Array<String*>* paths);

    // Everything before the last separator, repeated separators made one;
    // "/" for a file at the root, the empty text for no separator, null for
    // null or the root itself. ArgumentException for an empty or blank path.
    static String* GetDirectoryName(const String* path);
    // After the last separator.
    static String* GetFileName(const String* path);
    static String* GetFileNameWithoutExtension(const String* path);
    // From the last '.' of the file name on (".txt"); the empty text when
    // there is none or the name ends in it.
    static String* GetExtension(const String* path);
    static bool HasExtension(const String* path);
    static bool IsPathRooted(const String* path);

    static Array<char16_t>* GetInvalidPathChars();
    static Array<char16_t>* GetInvalidFileNameChars();
};

} // namespace System::IO
