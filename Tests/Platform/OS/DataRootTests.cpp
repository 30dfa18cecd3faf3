/*
 * Checks how the data root is chosen from a path set in code, from environment variables and from
 * a default under HOME, and how its folder is created. The root is shared state of the process, so
 * both tests set it to an empty text again before they end.
 */
#include "Platform/OS/DataRoot.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{
// Holds one variable at a given value for a scope and then restores what was there before. Null
// unsets it, and a variable that was unset becomes unset again.
struct EnvGuard
{
    std::string name;
    std::string old;
    bool had;
    EnvGuard(const char* n, const char* value) : name(n)
    {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had)
            old = o;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvGuard()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};
} // namespace

TEST(DataRoot, DefaultsFollowEnvironmentInOrder)
{
    PlatformSetDataRoot("");
    EnvGuard a("ORVEX_DATA_ROOT", nullptr);
    EnvGuard x("XDG_DATA_HOME", "/xdg/");
    EnvGuard h("HOME", "/home/u");
    EXPECT_EQ(PlatformGetDataRoot(), "/xdg/orvex/" + PlatformGetApplicationName());
    {
        // A relative XDG path is passed over and the default under HOME is used.
        EnvGuard rel("XDG_DATA_HOME", "relative/path");
        EXPECT_EQ(PlatformGetDataRoot(), "/home/u/.local/share/orvex/" + PlatformGetApplicationName());
    }
    {
        EnvGuard e("ORVEX_DATA_ROOT", "/explicit//");
        EXPECT_EQ(PlatformGetDataRoot(), "/explicit");
    }
    PlatformSetDataRoot("/set/by/code/");
    EXPECT_EQ(PlatformGetDataRoot(), "/set/by/code");
    PlatformSetDataRoot("");
}

TEST(DataRoot, EnsureCreatesNestedFoldersPrivately)
{
    char tmpl[] = "/tmp/orvex-dataroot-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/a/b";
    PlatformSetDataRoot(root);
    ASSERT_TRUE(PlatformEnsureDataRoot());
    struct stat st;
    ASSERT_EQ(stat(root.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(PlatformEnsureDataRoot()); // already there
    PlatformSetDataRoot("");
    std::filesystem::remove_all(tmpl);
}
