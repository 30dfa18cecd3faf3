/*
 * Checks how Path joins path texts, takes them apart into directory, file name, stem and
 * extension, and refuses bad input. Tables of plain C strings become runtime strings through S,
 * pass through Path and come back as UTF-8 through U, so results are compared by content. A
 * forward slash is the separator in these tables; a backslash is an ordinary character.
 */
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <gtest/gtest.h>

using System::IO::Path;

namespace
{

System::String* S(const char* text)
{
    return text ? System::String::New(text) : nullptr;
}

// A null result becomes "<null>", the same text that the Parts test puts in for a null directory,
// so null and empty stay distinct.
std::string U(System::String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

TEST(Path, Combine)
{
    // Each row holds first part, second part and expected result. A rooted second part discards
    // the first, an empty part adds no separator, and a slash already at the end isn't doubled.
    const char* cases[][3] = {
        {"a", "b", "a/b"},     {"a/", "b", "a/b"}, {"", "b", "b"},
        {"a", "", "a"},        {"a", "/b", "/b"},  {"/root", "x/y.txt", "/root/x/y.txt"},
        {"a\\", "b", "a\\/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(Path::Combine(S(c[0]), S(c[1]))), c[2]) << c[0] << " + " << c[1];
    EXPECT_EQ(U(Path::Combine(S("a"), S("b"), S("c"))), "a/b/c");
    // The rooted third part drops what was gathered before it: "a" and "b" go, and "/c" with "d"
    // gives "/c/d".
    EXPECT_EQ(U(Path::Combine(S("a"), S("b"), S("/c"), S("d"))), "/c/d");
    EXPECT_EQ(U(Path::Combine(System::Array<System::String*>::New({S("x"), S(""), S("y")}))), "x/y");
    EXPECT_THROW(Path::Combine(nullptr, S("b")), zelkor::Thrown<System::ArgumentNullException>);
    EXPECT_THROW(Path::Combine(S("a"), nullptr), zelkor::Thrown<System::ArgumentNullException>);
    // The explicit length of 3 keeps the zero character inside the text; a view made from the
    // pointer alone would end after "b" and hold nothing to refuse.
    EXPECT_THROW(Path::Combine(S("a"), System::String::FromUtf16(std::u16string_view(u"b\0c", 3))),
                 zelkor::Thrown<System::ArgumentException>);
}

TEST(Path, Parts)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* file;
        const char* stem;
        const char* extension;
    };
    // Stem and extension split at the last dot of the file name: "c.tar.gz" gives "c.tar" and
    // ".gz". A lone dot at the end leaves the stem but makes no extension. Doubled slashes
    // collapse in the directory, so "x//y//z." gives "x/y". A bare name has an empty directory,
    // while the root has none, hence null.
    const Case cases[] = {
        {"/a/b.txt", "/a", "b.txt", "b", ".txt"},
        {"a/b/c.tar.gz", "a/b", "c.tar.gz", "c.tar", ".gz"},
        {"b.txt", "", "b.txt", "b", ".txt"},
        {"/b", "/", "b", "b", ""},
        {"a//b", "a", "b", "b", ""},
        {"x//y//z.", "x/y", "z.", "z", ""},
        {"dir.d/file", "dir.d", "file", "file", ""},
        {"a/b/", "a/b", "", "", ""},
        {".hidden", "", ".hidden", "", ".hidden"},
        {"/", nullptr, "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(U(Path::GetDirectoryName(S(c.path))), c.directory ? c.directory : "<null>") << c.path;
        EXPECT_EQ(U(Path::GetFileName(S(c.path))), c.file) << c.path;
        EXPECT_EQ(U(Path::GetFileNameWithoutExtension(S(c.path))), c.stem) << c.path;
        EXPECT_EQ(U(Path::GetExtension(S(c.path))), c.extension) << c.path;
        EXPECT_EQ(Path::HasExtension(S(c.path)), c.extension[0] != '\0') << c.path;
    }
    EXPECT_EQ(Path::GetDirectoryName(nullptr), nullptr);
    EXPECT_EQ(Path::GetFileName(nullptr), nullptr);
    EXPECT_EQ(Path::GetExtension(nullptr), nullptr);
    // Null is handed back as null, but an empty or blank path is an error.
    EXPECT_THROW(Path::GetDirectoryName(S("")), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(Path::GetDirectoryName(S("  ")), zelkor::Thrown<System::ArgumentException>);
    EXPECT_TRUE(Path::IsPathRooted(S("/x")));
    EXPECT_FALSE(Path::IsPathRooted(S("x/")));
}

TEST(Path, InvalidCharacters)
{
    System::Array<char16_t>* path = Path::GetInvalidPathChars();
    ASSERT_EQ(path->Length(), 1);
    EXPECT_EQ((*path)[0], u'\0');
    System::Array<char16_t>* name = Path::GetInvalidFileNameChars();
    ASSERT_EQ(name->Length(), 2);
    EXPECT_EQ((*name)[1], u'/');
    // The zero character sits in the file name part, yet GetDirectoryName, which would return just
    // "a", has to refuse the path as well.
    System::String* withNul = System::String::FromUtf16(std::u16string_view(u"a/\0b.txt", 8));
    EXPECT_THROW(Path::GetFileName(withNul), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(Path::GetExtension(withNul), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(Path::GetDirectoryName(withNul), zelkor::Thrown<System::ArgumentException>);
}

} // namespace
