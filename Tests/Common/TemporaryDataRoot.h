#pragma once
// Points the data root at a fresh temporary folder for the life of the
// object and removes the folder afterwards.
#include "Platform/OS/DataRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryDataRoot
{
public:
    TemporaryDataRoot()
    {
        char pattern[] = "/tmp/orvex-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_Folder = made != nullptr ? made : "";
        m_Root = m_Folder + "/root";
        PlatformSetDataRoot(m_Root);
    }
    ~TemporaryDataRoot()
    {
        PlatformSetDataRoot("");
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }
    TemporaryDataRoot(const TemporaryDataRoot&) = delete;
    TemporaryDataRoot& operator=(const TemporaryDataRoot&) = delete;

    // The data root; not created until something writes there.
    const std::string& Root() const { return m_Root; }
    // The folder that holds the root: everything a test writes stays inside.
    const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
    std::string m_Root;
};
