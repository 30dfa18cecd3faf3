/*
 * Builds and splits path texts by looking only at their characters; the file system is never
 * asked. Each Combine overload reduces to the two-part one, which decides between keeping one part
 * and joining both. The splitting methods find the last '/' or '.' and cut there, with
 * GetFileNameWithoutExtension building on GetFileName and HasExtension on GetExtension. No state
 * is kept between calls. Where nothing has to be cut or joined, the argument itself is returned,
 * not a copy.
 */
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"

namespace System::IO
{

namespace
{

constexpr char16_t kInvalidPathChars[] = {u'\0'};
constexpr char16_t kInvalidFileNameChars[] = {u'\0', u'/'};

// The path must not be null, so callers test for that first. The view carries its own length, so a
// NUL in the middle is found and does not end the scan.
void CheckInvalidChars(const String* path)
{
    for (char16_t c : path->View())
        for (char16_t invalid : kInvalidPathChars)
            if (c == invalid)
                zelkor::Raise<ArgumentException>("Illegal characters in path.");
}

int32_t LastSeparator(const String* path)
{
    return path->LastIndexOf(Path::DirectorySeparatorChar);
}

} // namespace

String* Path::Combine(const String* path1, const String* path2)
{
    if (!path1)
        zelkor::Raise<ArgumentNullException>("path1");
    if (!path2)
        zelkor::Raise<ArgumentNullException>("path2");
    CheckInvalidChars(path1);
    CheckInvalidChars(path2);
    if (path2->Length() == 0)
        return const_cast<String*>(path1);
    // A rooted second part discards the first: "a" and "/b" give "/b". Past this test path1 is not
    // empty, which back() below needs.
    if (path1->Length() == 0 || IsPathRooted(path2))
        return const_cast<String*>(path2);
    if (path1->View().back() == DirectorySeparatorChar)
        return String::Concat(path1, path2);
    return String::Concat(path1, ZSTR("/"), path2);
}

String* Path::Combine(const String* path1, const String* path2, const String* path3)
{
    if (!path3)
        zelkor::Raise<ArgumentNullException>("path3");
    // Folding from the left lets a rooted part drop everything before it: "a", "/b", "c" give
    // "/b", then "/b/c".
    return Combine(Combine(path1, path2), path3);
}

String* Path::Combine(const String* path1, const String* path2, const String* path3, const String* path4)
{
    if (!path3)
        zelkor::Raise<ArgumentNullException>("path3");
    if (!path4)
        zelkor::Raise<ArgumentNullException>("path4");
    return Combine(Combine(Combine(path1, path2), path3), path4);
}

String* Path::Combine(Array<String*>* paths)
{
    if (!paths)
        zelkor::Raise<ArgumentNullException>("paths");
    // All parts are tested before any joining, so a null in last place is reported ahead of an
    // invalid character in an earlier part.
    for (String* part : *paths)
        if (!part)
            zelkor::Raise<ArgumentNullException>("paths");
    // Starting from the empty text makes the first step return the first part unchanged, with no
    // '/' put in front. An empty array gives the empty text.
    String* result = String::Empty();
    for (String* part : *paths)
        result = Combine(result, part);
    return result;
}

String* Path::GetDirectoryName(const String* path)
{
    if (!path)
        return nullptr;
    if (path->Length() == 0)
        zelkor::Raise<ArgumentException>("The path is not of a legal form.");
    if (String::IsNullOrWhiteSpace(path))
        zelkor::Raise<ArgumentException>("The path is not of a legal form.");
    CheckInvalidChars(path);
    const std::u16string_view text = path->View();
    // Catches "/" as well as "//", which have no parent.
    if (text.find_first_not_of(DirectorySeparatorChar) == std::u16string_view::npos)
        return nullptr; // the root
    int32_t last = LastSeparator(path);
    if (last < 0)
        return String::Empty();
    // Separators before the name belong to no directory part.
    while (last > 0 && text[static_cast<size_t>(last) - 1] == DirectorySeparatorChar)
        --last;
    // Only separators stood before the name, as in "/a" or "//a", so the parent is the root.
    if (last == 0)
        return ZSTR("/");
    std::u16string directory;
    directory.reserve(static_cast<size_t>(last));
    // Copies the directory part and drops a separator that follows another: for "a//b//c" last
    // goes from 5 to 4, and "a//b" becomes "a/b".
    for (int32_t i = 0; i < last; ++i)
    {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == DirectorySeparatorChar && !directory.empty() && directory.back() == DirectorySeparatorChar)
            continue;
        directory.push_back(c);
    }
    return String::FromUtf16(directory);
}

String* Path::GetFileName(const String* path)
{
    if (!path)
        return nullptr;
    CheckInvalidChars(path);
    const int32_t last = LastSeparator(path);
    // A path ending in '/' has no file name: for "a/b/" the cut starts at 4, the length of the
    // text.
    return last < 0 ? const_cast<String*>(path) : path->Substring(last + 1);
}

String* Path::GetFileNameWithoutExtension(const String* path)
{
    String* name = GetFileName(path);
    if (!name)
        return nullptr;
    // Searching the name alone keeps a dot in a directory out of it. "a.tar.gz" gives "a.tar", and
    // ".x" gives the empty text.
    const int32_t dot = name->LastIndexOf(u'.');
    return dot < 0 ? name : name->Substring(0, dot);
}

String* Path::GetExtension(const String* path)
{
    if (!path)
        return nullptr;
    CheckInvalidChars(path);
    const int32_t dot = path->LastIndexOf(u'.');
    // A dot before the last separator belongs to a directory: in "a.b/c" the dot is at 1 and the
    // separator at 3, so there is no extension.
    if (dot < 0 || dot < LastSeparator(path) || dot == path->Length() - 1)
        return String::Empty();
    return path->Substring(dot);
}

bool Path::HasExtension(const String* path)
{
    String* extension = GetExtension(path);
    return extension && extension->Length() > 0;
}

bool Path::IsPathRooted(const String* path)
{
    if (!path || path->Length() == 0)
        return false;
    CheckInvalidChars(path);
    return (*path)[0] == DirectorySeparatorChar;
}

Array<char16_t>* Path::GetInvalidPathChars()
{
    // A new array for each call, so a caller that writes to it leaves the constants as they are.
    auto* chars = Array<char16_t>::New(static_cast<int32_t>(std::size(kInvalidPathChars)));
    for (int32_t i = 0; i < chars->Length(); ++i)
        (*chars)[i] = kInvalidPathChars[i];
    return chars;
}

Array<char16_t>* Path::GetInvalidFileNameChars()
{
    auto* chars = Array<char16_t>::New(static_cast<int32_t>(std::size(kInvalidFileNameChars)));
    for (int32_t i = 0; i < chars->Length(); ++i)
        (*chars)[i] = kInvalidFileNameChars[i];
    return chars;
}

} // namespace System::IO
