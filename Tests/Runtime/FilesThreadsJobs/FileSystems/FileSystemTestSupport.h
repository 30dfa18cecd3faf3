#pragma once
// A fresh file system over a temporary folder that is removed afterwards;
// the data root points into it too.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Makes and removes a folder under the given base (another file system
// than the data root's, say).
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const std::string& base)
    {
        std::string pattern = base + "/orvex-files-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        if (m_Path.empty())
            return;
        std::error_code ignored;
        // Tests may leave read-only folders behind.
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_Path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool PathExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.Folder().empty());
        CreateFileSystem();
    }
    void TearDown() override
    {
        DestroyFileSystem();
        SetCurrentDirectory(std::string());
    }

    std::string Temp(const std::string& name) const { return m_Folder.Folder() + "/" + name; }
    const std::string& TempRoot() const { return m_Folder.Folder(); }

    // The data root is TempRoot() + "/root".
    TemporaryDataRoot m_Folder;
};
