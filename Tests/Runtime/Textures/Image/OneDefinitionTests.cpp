// The images, the shader side of the device and the devices share their
// types: a global class, enum or alias defined in two of their files would
// be two types of one name in one program, which works only while their
// layouts happen to agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The repository root, from this file's own path.
fs::path SourceRoot()
{
    fs::path path = fs::path(__FILE__).parent_path();
    while (!path.empty() && path.filename() != "Tests")
        path = path.parent_path();
    return path.parent_path();
}

// Names of the classes, structs, unions, enums and aliases a file defines
// outside every namespace (file-local types live in anonymous namespaces).
std::set<std::string> GlobalTypeDefinitions(const fs::path& file)
{
    static const std::regex record(R"(^(?:template\s*<.*>\s*)?(?:class|struct|union)\s+(\w+)\s*([<;])?)");
    static const std::regex enumeration(R"(^enum\s+(?:class\s+|struct\s+)?(\w+)\b[^;]*$)");
    static const std::regex alias(R"(^using\s+(\w+)\s*=)");
    static const std::regex closing(R"(^\}\s*// namespace)");
    std::set<std::string> names;
    std::ifstream in(file);
    std::string line;
    int depth = 0;
    bool opening = false;
    while (std::getline(in, line))
    {
        std::smatch m;
        if (line.rfind("namespace", 0) == 0)
        {
            if (line.find('{') != std::string::npos)
                ++depth;
            else
                opening = true;
            continue;
        }
        if (opening && line.rfind("{", 0) == 0)
        {
            ++depth;
            opening = false;
            continue;
        }
        if (std::regex_search(line, closing))
        {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        // A forward declaration (";") or a specialisation ("<") defines no
        // new name.
        if (std::regex_search(line, m, record) && !m[2].matched && line.back() != ';')
            names.insert(m[1]);
        else if (std::regex_search(line, m, enumeration))
            names.insert(m[1]);
        else if (std::regex_search(line, m, alias))
            names.insert(m[1]);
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
