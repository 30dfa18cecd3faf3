#pragma once
// The installed fonts the font tests see: a temporary folder holding the
// four Liberation Sans styles and the regular DejaVu Sans alone, with
// "Arial" bound to Liberation Sans as the same font (as the system's
// configuration does), and a cache folder of its own.
#include "Platform/OS/FontCatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fonttest
{
constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation/";
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

inline std::string FontFile(const char* folder, const char* name)
{
    return std::string(folder) + name;
}

inline std::vector<char> ReadFontFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder is made once per process and removed at its exit; each
// fixture points the catalog at it. Its name is never destroyed: the exit
// handler that removes the folder runs after a static string's destructor.
inline const std::string& TestFontFolder()
{
    static const std::string* const folder = new std::string(
        []
        {
            char pattern[] = "/tmp/orvex-fonts-XXXXXX";
            const char* made = ::mkdtemp(pattern);
            std::string root = made != nullptr ? made : "";
            std::filesystem::create_directories(root + "/fonts");
            std::filesystem::create_directories(root + "/cache");
            const std::pair<const char*, const char*> files[] = {{kLiberationFolder, "LiberationSans-Regular.ttf"},
                                                                 {kLiberationFolder, "LiberationSans-Bold.ttf"},
                                                                 {kLiberationFolder, "LiberationSans-Italic.ttf"},
                                                                 {kLiberationFolder, "LiberationSans-BoldItalic.ttf"},
                                                                 {kDejaVuFolder, "DejaVuSans.ttf"}};
            std::error_code ignored;
            for (const auto& [from, name] : files)
                std::filesystem::copy_file(FontFile(from, name), root + "/fonts/" + name, ignored);
            std::atexit(
                []
                {
                    std::error_code error;
                    std::filesystem::remove_all(TestFontFolder(), error);
                });
            return root;
        }());
    return *folder;
}

inline bool UseTestFontCatalog()
{
    const std::string& root = TestFontFolder();
    const std::string configuration = "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + root +
                                      "/fonts</dir>\n<cachedir>" + root +
                                      "/cache</cachedir>\n"
                                      "<alias binding=\"same\"><family>Arial</family>"
                                      "<accept><family>Liberation Sans</family></accept></alias>\n"
                                      "</fontconfig>\n";
    OSFontCatalogClearJournal();
    return OSFontCatalogUseConfiguration(configuration);
}

inline size_t CountJournal(const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& entry : OSFontCatalogJournal())
        count += entry.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}
} // namespace fonttest
