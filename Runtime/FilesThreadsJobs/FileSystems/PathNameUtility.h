#pragma once
// Functions on path texts; "/" is the separator everywhere.
#include <cstddef>
#include <string>
#include <vector>

// a and b joined with one "/" at the seam; b when a is empty, a when b is.
std::string AppendPathName(const std::string& a, const std::string& b);
// path + "." + extension; path alone when the extension is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
// After the last "." of the last component; empty when it has none.
std::string GetPathNameExtension(const std::string& path);
std::string DeletePathNameExtension(const std::string& path);
std::string GetLastPathNameComponent(const std::string& path);
// The parent: trailing separators ignored, "/" for a single rooted
// component, empty for a bare name.
std::string DeleteLastPathNameComponent(const std::string& path, const char* separators = "/");
std::string StripLeadingSlash(const std::string& path);
// The non-empty runs between separators.
void SplitString(const char* bytes, size_t length, char separator, std::vector<std::string>& out);
// Backslashes become "/", in place.
void ConvertSeparatorsToForward(char* path);
void ConvertSeparatorsToForward(std::string& path);

enum SkipPathPrefixMode
{
    kSkipLeadingPrefix = 1,   // only when the path begins with the prefix
    kSkipFirstOccurrence = 0, // past the first occurrence anywhere
};
// A position inside path past the prefix and the "/" characters after it.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, int mode);

// Drops a drive ("C:") or network ("//server/share", "//?/", "//./") root.
std::string StripPathRoot(const std::string& path);
// Collapses "//", "." and ".."; in relative mode every root is stripped
// (so no ":" is left) and the result never begins with "/" or "..".
std::string CanonicalizePath(const std::string& path, bool relative);

// Checks for names and paths built from outside data (archives, downloads,
// peers): a relative path must not be empty, absolute, begin with "~"
// (the home folder), hold a NUL, a backslash, a colon (a drive or another
// file system's prefix) or a "." or ".." component; a file name must also
// hold no "/".
bool IsSafeRelativePath(const char* path, size_t length);
bool IsSafeFileName(const char* name, size_t length);
inline bool IsSafeRelativePath(const std::string& path)
{
    return IsSafeRelativePath(path.data(), path.size());
}
inline bool IsSafeFileName(const std::string& name)
{
    return IsSafeFileName(name.data(), name.size());
}
