// The surfaceless EGL platform: contexts of a level and the display
// framebuffer that stands in for the screen.
#include "Platform/GLES/GLESPlatform.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <dlfcn.h>

// Levels 1 to 4 give the ES versions 2.0 to 3.2 and the levels listed from 6 up give desktop
// versions, so the level number alone decides the desktop flag. Level 5 lies between the two
// groups and belongs to neither.
TEST(GLESPlatformTest, LevelsMapToContextVersions)
{
    const struct
    {
        int level, major, minor;
        bool desktop;
    } cases[] = {{1, 2, 0, false}, {2, 3, 0, false}, {3, 3, 1, false}, {4, 3, 2, false},
                 {6, 3, 2, true},  {7, 3, 3, true},  {8, 4, 0, true},  {13, 4, 5, true}};
    for (const auto& c : cases)
    {
        GLESPlatform::LevelVersion version{};
        // A refused level ends the test here, since the fields compared below would hold nothing
        // but their zero start values.
        ASSERT_TRUE(GLESPlatform::GetLevelVersion(c.level, version)) << c.level;
        EXPECT_EQ(version.major, c.major);
        EXPECT_EQ(version.minor, c.minor);
        EXPECT_EQ(version.desktop, c.desktop);
    }
    GLESPlatform::LevelVersion version{};
    EXPECT_FALSE(GLESPlatform::GetLevelVersion(5, version));
    EXPECT_FALSE(GLESPlatform::GetLevelVersion(0, version));
    EXPECT_FALSE(GLESPlatform::CreateMasterContext(14));
}

TEST(GLESPlatformTest, TheMasterContextHasABoundDisplayFramebuffer)
{
    ASSERT_TRUE(GLESPlatform::CreateMasterContext(2));
    EXPECT_EQ(GLESPlatform::GetDisplayWidth(), 1280);
    EXPECT_EQ(GLESPlatform::GetDisplayHeight(), 720);
    int major = 0, minor = 0;
    GLESPlatform::GetContextVersion(major, minor);
    // Level 2 asks for 3.0, which gives 3 * 10 + 0 = 30. A driver may hand back a later compatible
    // version, such as 3.2 for 32, so this is a lower bound.
    EXPECT_GE(major * 10 + minor, 30);
    auto getIntegerv =
        reinterpret_cast<void (*)(GLenum, GLint*)>(dlsym(GLESPlatform::GetGLLibraryHandle(false), "glGetIntegerv"));
    auto checkStatus = reinterpret_cast<GLenum (*)(GLenum)>(
        dlsym(GLESPlatform::GetGLLibraryHandle(false), "glCheckFramebufferStatus"));
    ASSERT_NE(getIntegerv, nullptr);
    GLint bound = 0;
    getIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), GLESPlatform::GetDisplayFramebuffer());
    // Zero is GL's default framebuffer, so the equality above would also hold if nothing had been
    // created and both sides were 0.
    EXPECT_NE(bound, 0);
    EXPECT_EQ(checkStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    GLESPlatform::ClearCurrentContext();
    EXPECT_EQ(GLESPlatform::GetCurrentContext(), nullptr);
    EXPECT_TRUE(GLESPlatform::MakeMasterContextCurrent());
    EXPECT_NE(GLESPlatform::GetCurrentContext(), nullptr);
    GLESPlatform::DestroyMasterContext();
    EXPECT_FALSE(GLESPlatform::HasMasterContext());
    EXPECT_FALSE(GLESPlatform::MakeMasterContextCurrent());
}
