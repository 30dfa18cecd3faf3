/*
 * Joins, cuts up and normalises path texts by scanning for separators, without touching a file
 * system. The extension helpers share one search for the dot, so they agree on what counts as an
 * extension. CanonicalizePath takes the longest route: StripPathRoot turns backslashes into "/"
 * and cuts the root, SplitString breaks the rest into components, and these are resolved on a
 * stack and joined again. The IsSafe checks at the end change nothing; they accept or reject a
 * text as it stands.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"

#include <cstring>

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::string result = a;
    // "dir/" and "/x" give "dir/x": the 1 passed to append is the offset in b where copying
    // starts.
    if (a.back() == '/')
    {
        // Only one doubled slash is taken out.
        result.append(b, b.front() == '/' ? 1 : 0, std::string::npos);
    }
    else
    {
        if (b.front() != '/')
            result += '/';
        result += b;
    }
    return result;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

namespace
{
// The position of the last "." of the last component, or npos.
size_t ExtensionDot(const std::string& path)
{
    // A dot before the last slash belongs to a folder: "a.b/c" has its dot at 1 and its slash at
    // 3, so there is no extension. A leading dot does count, which makes ".cfg" all extension.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos || dot > slash) ? dot : std::string::npos;
}
} // namespace

std::string GetPathNameExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A path that ends in "/" has an empty last component.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path, const char* separators)
{
    // Works from the back: in "a//b/" end lands on "b" at 3, separator on 2, and the second search
    // for a non-separator on "a" at 0, so "a" is returned.
    size_t end = path.find_last_not_of(separators);
    if (end == std::string::npos)
        return std::string();
    const size_t separator = path.find_last_of(separators, end);
    if (separator == std::string::npos)
        return std::string();
    end = path.find_last_not_of(separators, separator);
    if (end == std::string::npos)
        return "/";
    return path.substr(0, end + 1);
}

std::string StripLeadingSlash(const std::string& path)
{
    // Two leading slashes mark a network root and are left alone, as is a lone "/".
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

void SplitString(const char* bytes, size_t length, char separator, std::vector<std::string>& out)
{
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        // The end of the text closes the last run as a separator would; testing i first keeps
        // bytes[length] from being read. Runs are added behind whatever out already holds.
        if (i == length || bytes[i] == separator)
        {
            if (i > start)
                out.emplace_back(bytes + start, i - start);
            start = i + 1;
        }
    }
}

void ConvertSeparatorsToForward(char* path)
{
    for (; *path != '\0'; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}

void ConvertSeparatorsToForward(std::string& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, int mode)
{
    const char* position = path;
    if (mode == kSkipLeadingPrefix)
    {
        // strncmp stops at a NUL, so path may be shorter than the prefix.
        if (std::strncmp(path, prefix, prefixLength) == 0)
            position = path + prefixLength;
    }
    else
    {
        // strstr needs a terminated text, while prefix is bounded only by prefixLength.
        const std::string needle(prefix, prefixLength);
        if (const char* found = std::strstr(path, needle.c_str()))
            position = found + prefixLength;
    }
    // Runs even when the prefix was not found, so leading slashes of path are skipped then too.
    while (*position == '/')
        ++position;
    return position;
}

namespace
{
// Just past the count-th "/" from position; past the last one found when
// fewer follow; position itself when there is none.
size_t SkipPastSlashes(const std::string& path, size_t position, int count)
{
    size_t result = position;
    for (int i = 0; i < count; ++i)
    {
        const size_t slash = path.find('/', result);
        if (slash == std::string::npos)
            break;
        result = slash + 1;
    }
    return result;
}

// Keeps the slash that ends the skipped part.
void EraseBefore(std::string& path, size_t position)
{
    if (position > 0)
        path.erase(0, position - 1);
}
} // namespace

std::string StripPathRoot(const std::string& input)
{
    std::string path = input;
    ConvertSeparatorsToForward(path);
    if (path.compare(0, 4, "//?/") == 0)
    {
        // After the prefix a drive has one slash to pass, a share two. "//?/C:/dir" starts at 5,
        // finds the slash at 6 and keeps it, giving "/dir"; "//?/UNC/server/share/x" starts at 9
        // and gives "/x".
        const size_t start = path.compare(4, 4, "UNC/") == 0 ? 9 : 5;
        const size_t colon = path.find(':');
        const int slashes = (colon != std::string::npos && colon >= 4) ? 1 : 2;
        EraseBefore(path, SkipPastSlashes(path, start, slashes));
    }
    if (path.compare(0, 4, "//./") == 0)
        EraseBefore(path, SkipPastSlashes(path, 5, 1));
    // "//server/share/x" becomes "/x": the second slash found from offset 3 is at 14 and stays.
    if (path.compare(0, 2, "//") == 0)
        EraseBefore(path, SkipPastSlashes(path, 3, 2));
    const size_t colon = path.find(':');
    if (colon != std::string::npos)
        path.erase(0, colon + 1);
    return path;
}

std::string CanonicalizePath(const std::string& input, bool relative)
{
    std::string path = StripPathRoot(input);
    // A relative name loses every root, not only the first: what is left
    // after one drive ("a:mem:/x") could still name another file system.
    if (relative)
    {
        // The separators are already converted, so a pass that changes the text shortens it and
        // the loop ends.
        for (std::string again = StripPathRoot(path); again != path; again = StripPathRoot(path))
            path.swap(again);
    }
    for (size_t doubled = path.find("//"); doubled != std::string::npos; doubled = path.find("//"))
        path.erase(doubled, 1);
    if (path.empty())
        return std::string();
    // Noted now because SplitString drops the empty runs that these slashes leave.
    const bool leading = path.front() == '/';
    const bool trailing = path.back() == '/';

    std::vector<std::string> components;
    SplitString(path.data(), path.size(), '/', components);
    std::vector<std::string> kept;
    for (const std::string& component : components)
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            // ".." cancels only a real name: in "a/../../b" the first one removes "a" and the
            // second finds the stack empty, giving "../b", or "b" when relative.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            // Climbing above the start: dropped when relative.
            else if (!relative)
                kept.push_back(component);
            continue;
        }
        kept.push_back(component);
    }
    // Must come before the trailing slash is added: "a/../" in relative mode would otherwise end
    // as "/".
    if (kept.empty())
        return std::string();

    std::string result = (leading && !relative) ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i != 0)
            result += '/';
        result += kept[i];
    }
    if (trailing)
        result += '/';
    return result;
}

bool IsSafeRelativePath(const char* path, size_t length)
{
    // The local handler takes a leading '~' for the home folder.
    if (length == 0 || path[0] == '/' || path[0] == '~')
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i < length)
        {
            const char c = path[i];
            if (c == '\0' || c == '\\' || c == ':')
                return false;
            if (c != '/')
                continue;
        }
        // Reached at each "/" and once at the end, so "a//b" and "a/" are both rejected for an
        // empty component.
        const size_t size = i - start;
        if (size == 0 || (size == 1 && path[start] == '.') ||
            (size == 2 && path[start] == '.' && path[start + 1] == '.'))
            return false;
        start = i + 1;
    }
    return true;
}

bool IsSafeFileName(const char* name, size_t length)
{
    // memchr runs only once the path check has passed, so length is not 0 there.
    return IsSafeRelativePath(name, length) && std::memchr(name, '/', length) == nullptr;
}
