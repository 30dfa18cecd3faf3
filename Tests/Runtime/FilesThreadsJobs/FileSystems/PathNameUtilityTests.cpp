/*
 * Fixes the exact results of the path helpers, which work on text alone and need no file system.
 * Most tests run a table of inputs and expected strings through one function, so a new edge case
 * is usually one more row. The later tests build up from single operations to whole paths:
 * removing roots, resolving "." and "..", and finally deciding which names may be used as relative
 * paths or file names.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TwoInOneOut
{
    const char* a;
    const char* b;
    const char* expected;
};

struct OneInOneOut
{
    const char* in;
    const char* expected;
};
} // namespace

TEST(PathNameUtility, AppendPathNameJoinsWithOneSlashAtTheSeam)
{
    // One slash is dropped from each side of the seam and a single one put between. An empty side
    // adds no slash, so "" and "b" give "b" and not the absolute "/b".
    const TwoInOneOut cases[] = {
        {"a", "b", "a/b"},
        {"a/", "/b", "a/b"},
        {"a/", "b", "a/b"},
        {"a", "/b", "a/b"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"a/", "//b", "a//b"}, // only one doubled slash goes
        {"/root", "x/y", "/root/x/y"},
    };
    // The inputs are added to the message because a failure inside the loop would not show which
    // row it came from.
    for (const TwoInOneOut& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
    EXPECT_EQ(AppendPathNameExtension("file", "bak"), "file.bak");
    EXPECT_EQ(AppendPathNameExtension("file", ""), "file");
}

TEST(PathNameUtility, ExtensionsBelongToTheLastComponentOnly)
{
    // The last dot counts, and only behind the last "/": the dot in "a.dir/b" belongs to a folder.
    // A leading dot is no exception, so ".hidden" is all extension and the table below reduces it
    // to nothing.
    const OneInOneOut extensions[] = {
        {"a/b.txt", "txt"}, {"a.dir/b", ""}, {"archive.tar.gz", "gz"}, {"noext", ""}, {".hidden", "hidden"},
    };
    for (const OneInOneOut& c : extensions)
        EXPECT_EQ(GetPathNameExtension(c.in), c.expected) << c.in;

    const OneInOneOut deleted[] = {
        {"a/b.txt", "a/b"}, {"a.dir/b", "a.dir/b"}, {".hidden", ""}, {"x.y.z", "x.y"}, {"plain", "plain"},
    };
    for (const OneInOneOut& c : deleted)
        EXPECT_EQ(DeletePathNameExtension(c.in), c.expected) << c.in;
}

TEST(PathNameUtility, ComponentsAndParents)
{
    EXPECT_EQ(GetLastPathNameComponent("a/b/c"), "c");
    EXPECT_EQ(GetLastPathNameComponent("c"), "c");
    // Nothing follows the final slash, so the last component is empty. The parent function below
    // differs: it passes over a trailing slash, and "a/b/c/" gives "a/b".
    EXPECT_EQ(GetLastPathNameComponent("a/"), "");

    // The parent of "/a" keeps its slash, since "" would turn an absolute path into a relative
    // one. The root itself has no parent and gives "". Slashes in a row are removed together, so
    // "a//b" gives "a".
    const OneInOneOut parents[] = {
        {"a/b/c", "a/b"}, {"a/b/c/", "a/b"}, {"/a", "/"},  {"a", ""},      {"/", ""},
        {"", ""},         {"a//b", "a"},     {"//a", "/"}, {"/a/b", "/a"},
    };
    for (const OneInOneOut& c : parents)
        EXPECT_EQ(DeleteLastPathNameComponent(c.in), c.expected) << c.in;
    EXPECT_EQ(DeleteLastPathNameComponent("a\\b/c", "/\\"), "a\\b");

    // The text after the last '/', else after the last backslash.
    EXPECT_STREQ(GetLastPathComponentOf("a\\b/c"), "c");
    EXPECT_STREQ(GetLastPathComponentOf("a\\b"), "b");
    EXPECT_STREQ(GetLastPathComponentOf("abc"), "abc");

    // One slash goes only if a name follows directly: "//a" may start a network path, and "/"
    // would become empty.
    const OneInOneOut stripped[] = {{"/a", "a"}, {"//a", "//a"}, {"/", "/"}, {"a", "a"}};
    for (const OneInOneOut& c : stripped)
        EXPECT_EQ(StripLeadingSlash(c.in), c.expected) << c.in;
}

TEST(PathNameUtility, SplitStringDropsEmptyRuns)
{
    std::vector<std::string> parts;
    const std::string text = "//a//bc/d/";
    SplitString(text.data(), text.size(), '/', parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "bc", "d"}));

    std::string path = "a\\b\\c";
    ConvertSeparatorsToForward(path);
    EXPECT_EQ(path, "a/b/c");
    // A writable array, because the conversion happens in place and a string literal must not be
    // modified.
    char buffer[] = "x\\y";
    ConvertSeparatorsToForward(buffer);
    EXPECT_STREQ(buffer, "x/y");
}

TEST(PathNameUtility, SkipPathPrefixSkipsThePrefixAndTheSlashesAfterIt)
{
    // The 4 is the length of "mem:". The mode decides whether the prefix must open the path or may
    // stand further in.
    EXPECT_STREQ(SkipPathPrefix("mem://a/b", "mem:", 4, kSkipLeadingPrefix), "a/b");
    EXPECT_STREQ(SkipPathPrefix("x/mem:/a", "mem:", 4, kSkipLeadingPrefix), "x/mem:/a");
    EXPECT_STREQ(SkipPathPrefix("x/mem:/a", "mem:", 4, kSkipFirstOccurrence), "a");
    // Even without the prefix the leading slash is skipped.
    EXPECT_STREQ(SkipPathPrefix("/a", "mem:", 4, kSkipFirstOccurrence), "a");
}

TEST(PathNameUtility, StripPathRootRemovesDrivesAndNetworkRoots)
{
    // "C:file" has no slash after the drive, so the result stays relative. For network paths both
    // server and share belong to the root and go with it, also in the longer "//?/UNC/" spelling.
    const OneInOneOut cases[] = {
        {"C:\\dir\\file", "/dir/file"},
        {"C:file", "file"},
        {"\\\\server\\share\\dir\\file", "/dir/file"},
        {"//?/C:/dir", "/dir"},
        {"//?/UNC/server/share/dir", "/dir"},
        {"//./pipe/name", "/name"},
        {"/plain/path", "/plain/path"},
        {"relative/path", "relative/path"},
    };
    for (const OneInOneOut& c : cases)
        EXPECT_EQ(StripPathRoot(c.in), c.expected) << c.in;
}

TEST(PathNameUtility, CanonicalizePath)
{
    struct Case
    {
        const char* in;
        bool relative;
        const char* expected;
    };
    // The flag decides what happens to a start that cannot be resolved. In "a/../../b" the first
    // ".." cancels "a" and the second has nothing left: a relative result drops it, while "../a"
    // without the flag keeps it. A trailing slash survives either way, as "/a/b/" shows. Without
    // the flag one root is removed, so "a:mem:/x" still comes out as "mem:/x".
    const Case cases[] = {
        {"/./", false, ""},
        {"//.//./", true, ""},
        {"a/./b/../c", true, "a/c"},
        {"../../a/b", true, "a/b"},
        {"a/../../b", true, "b"},
        {"../a", false, "../a"},
        {"/../a", false, "/../a"},
        {"../../a", false, "../../a"},
        {"/a//b/", false, "/a/b/"},
        {"/a/b/", true, "a/b/"},
        {"C:\\x\\..\\y", false, "/y"},
        {"a/b/..", true, "a"},
        // Relative names lose every root, not only the first, so no
        // "mem:" (or other handler prefix) survives in them.
        {"a:mem:/x", true, "x"},
        {"a:b:c/d", true, "c/d"},
        {"a:\\\\server\\share\\x", true, "x"},
        {"a:mem:/x", false, "mem:/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanonicalizePath(c.in, c.relative), c.expected) << c.in << " relative=" << c.relative;
}

TEST(PathNameUtility, SafePathChecksRefuseEverythingThatLeavesTheRoot)
{
    // Dots and tildes are harmless inside longer names: "..a" is not a parent step, and "~"
    // matters only at the start.
    const char* safePaths[] = {"a", "a/b.txt", "dir/sub/file", "..a", "a..b/c", "a/~b", "a~"};
    for (const char* path : safePaths)
        EXPECT_TRUE(IsSafeRelativePath(path)) << path;
    // A leading "~" would be taken for the home folder by the local handler.
    const char* unsafePaths[] = {"",       "/abs", "../x", "a/../b", "a/..", "./a", "a//b",    "a\\b",
                                 "mem:/x", "C:x",  "a/",   "~",      "~x",   "~/x", "a:mem:/x"};
    for (const char* path : unsafePaths)
        EXPECT_FALSE(IsSafeRelativePath(path)) << path;
    // Built with an explicit length, because a C string would end at the zero byte and be checked
    // as the acceptable "a".
    EXPECT_FALSE(IsSafeRelativePath(std::string("a\0b", 3)));

    EXPECT_TRUE(IsSafeFileName("file.bin"));
    // Accepted above as a kind of relative path, but a file name must be a single component.
    EXPECT_FALSE(IsSafeFileName("dir/file.bin"));
    EXPECT_FALSE(IsSafeFileName(".."));
    EXPECT_FALSE(IsSafeFileName("~"));
}
