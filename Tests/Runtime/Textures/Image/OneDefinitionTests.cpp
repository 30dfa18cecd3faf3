// The images, the shader side of the device and the devices share their
// types: a global class, enum or alias defined in two of their files would
// be two types of one name in one program, which works only while their
// layouts happen to agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The repository root, from this file's own path.
fs::path SourceRoot()
{
    return fs::path(ORVEX_SOURCE_ROOT);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The identifier at the start of text (after spaces), and what follows it.
std::string TakeIdentifier(std::string& text)
{
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos)
        return {};
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    std::string name = text.substr(at, end - at);
    text = text.substr(end);
    return name;
}

// Names of the classes, structs, unions, enums and aliases a file defines
// outside every namespace (file-local types live in anonymous namespaces).
std::set<std::string> GlobalTypeDefinitions(const fs::path& file)
{
    std::set<std::string> names;
    std::ifstream in(file);
    std::string line;
    int depth = 0;
    bool opening = false;
    while (std::getline(in, line))
    {
        if (StartsWith(line, "namespace"))
        {
            if (line.find('{') != std::string::npos)
                ++depth;
            else
                opening = true;
            continue;
        }
        if (opening && StartsWith(line, "{"))
        {
            ++depth;
            opening = false;
            continue;
        }
        if (StartsWith(line, "} // namespace"))
        {
            --depth;
            continue;
        }
        if (depth > 0 || line.empty())
            continue;
        // A forward declaration defines no new name; an alias does.
        const bool declaration = line.back() == ';';
        std::string rest = line;
        if (StartsWith(rest, "template"))
        {
            const size_t close = rest.find('>');
            rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
            rest = rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
        }
        const std::string keyword = TakeIdentifier(rest);
        if (declaration && keyword != "using")
            continue;
        if (keyword == "class" || keyword == "struct" || keyword == "union")
        {
            const std::string name = TakeIdentifier(rest);
            // A specialisation ("<") adds no name either, nor does the
            // definition of a nested class ("Outer::Inner").
            const size_t next = rest.find_first_not_of(' ');
            if (!name.empty() && next != std::string::npos && (rest[next] == '<' || rest.compare(next, 2, "::") == 0))
                continue;
            if (!name.empty())
                names.insert(name);
        }
        else if (keyword == "enum")
        {
            std::string name = TakeIdentifier(rest);
            if (name == "class" || name == "struct")
                name = TakeIdentifier(rest);
            if (!name.empty())
                names.insert(name);
        }
        else if (keyword == "using")
        {
            const std::string name = TakeIdentifier(rest);
            const size_t next = rest.find_first_not_of(' ');
            if (!name.empty() && next != std::string::npos && rest[next] == '=')
                names.insert(name);
        }
    }
    return names;
}

TEST(OneDefinitionTests, ImageAndDeviceTypesAreDefinedOnce)
{
    const fs::path root = SourceRoot();
    ASSERT_TRUE(fs::exists(root / "Runtime" / "Textures" / "Image" / "Image.h")) << root;
    std::map<std::string, std::set<std::string>> where;
    for (const char* folder : {"Runtime/Textures", "Runtime/Shaders", "Runtime/GraphicsDevices", "Platform/GLES"})
    {
        if (!fs::exists(root / folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            for (const std::string& name : GlobalTypeDefinitions(entry.path()))
                where[name].insert(fs::relative(entry.path(), root).string());
        }
    }
    ASSERT_EQ(where["ImageReference"].size(), 1u);
    EXPECT_EQ(*where["ImageReference"].begin(), "Runtime/Textures/Image/Image.h");
    ASSERT_EQ(where["TextureFormat"].size(), 1u);
    EXPECT_EQ(*where["TextureFormat"].begin(), "Runtime/Textures/Image/TextureFormat.h");
    for (const auto& [name, files] : where)
    {
        std::string list;
        for (const std::string& file : files)
            list += " " + file;
        EXPECT_EQ(files.size(), 1u) << name << " is defined in" << list;
    }
}
} // namespace
