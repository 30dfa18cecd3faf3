/*
 * Checks how a launch picture is named, found, decoded and shown, together with the orientation
 * arithmetic that turns the splash view. The first two tests need no files; the others run on a
 * fixture that points the bundle path at a temporary folder, where a test writes its Info.json and
 * PNG files before it shows the splash. Splash, indicator, system flags, folders and the
 * remembered Info.json answers belong to the whole process, so the fixture puts them back
 * afterwards. Logged errors gather in one list, which tells a silently missing picture from a
 * reported failure.
 */
#include "Classes/ProcessEntry.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/OrvexViewControllerBase.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

TEST(SplashScreenTest, LaunchImageNamesFromScreenScaleSystemAndOrientation)
{
    SplashState phone;
    SplashState pad;
    pad.rotatesWithDevice = true;
    pad.landscapeLeftSupported = pad.landscapeRightSupported = true;
    const struct
    {
        const SplashState* state;
        // A row reads pad, width, height, scale, system 7, system 8, catalog picture. The first
        // two pad rows show the parts of a name: scale 2 with the system 7 flag gives 700 and @2x,
        // scale 1 without it gives neither.
        LaunchImageFacts facts;
        int orientation;
        const char* name;
    } cases[] = {
        // The zoomed 667-point phone at scale 3 takes the @2x picture.
        {&phone, {false, 375, 667, 3, true, true, false}, 1, "LaunchImage-800-667h@2x"},
        {&phone, {false, 375, 667, 2, true, true, false}, 1, "LaunchImage-800-667h@2x"},
        // 568 points composes the file name even with a catalog image.
        {&phone, {false, 320, 568, 2, true, true, true}, 1, "LaunchImage-700-568h@2x"},
        {&phone, {false, 414, 736, 3, true, true, false}, 1, "LaunchImage-800-736h@3x"},
        {&phone, {false, 414, 736, 3, true, true, true}, 1, "LaunchImage"},
        {&phone, {false, 320, 480, 1, false, false, true}, 1, "LaunchImage"},
        {&pad, {true, 1024, 768, 2, true, false, false}, 3, "LaunchImage-700-Landscape@2x~ipad"},
        // Portrait asked of a landscape-only list: the landscape picture.
        {&pad, {true, 1024, 768, 1, false, false, false}, 1, "LaunchImage-Landscape~ipad"},
        // A catalog picture before 8.0 is not used.
        {&pad, {true, 1024, 768, 2, true, false, true}, 4, "LaunchImage-700-Landscape@2x~ipad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeLaunchImageName(*c.state, c.facts, c.orientation), c.name) << c.name;
}

TEST(SplashScreenTest, OrientationArithmetic)
{
    const double quarter = M_PI / 2.0;
    EXPECT_EQ(OrientationAfterTransform(3, AffineTransform::Rotation(-quarter)), 1);
    const struct
    {
        double angle;
        // Indexed by the starting orientation, so slot 0 is filler and the loop starts at 1. The
        // quarter row walks the ring 1, 3, 2, 4 and back to 1; the row for the opposite turn walks
        // the same ring backwards.
        int to[5];
    } turns[] = {
        {0.0, {0, 1, 2, 3, 4}},
        {quarter, {0, 3, 4, 2, 1}},
        {-quarter, {0, 4, 3, 1, 2}},
        {M_PI, {0, 2, 1, 4, 3}},
    };
    for (const auto& t : turns)
        for (int o = 1; o <= 4; ++o)
            EXPECT_EQ(OrientationAfterTransform(o, AffineTransform::Rotation(t.angle)), t.to[o]) << t.angle << " " << o;
    // An orientation outside 1..4 stays as it is.
    EXPECT_EQ(OrientationAfterTransform(7, AffineTransform::Rotation(M_PI)), 7);
    // The turn between two orientations brings one to the other.
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to) << from << to;
    // Unlike the transform above, which hands 7 back unchanged, normalizing turns a code past 4
    // into 1.
    EXPECT_EQ(NormalizeOrientation(5), 1);
    EXPECT_EQ(NormalizeOrientation(9), 1);
    EXPECT_EQ(NormalizeOrientation(4), 4);

    // A quarter turn swaps the view's width and height.
    ImageView view(320.0f, 480.0f);
    OrientView(nullptr, &view, 3);
    EXPECT_EQ(view.GetBoundsSize().width, 480.0f);
    EXPECT_EQ(view.GetBoundsSize().height, 320.0f);
    // 3 and 4 are both landscape, so the width stays 480 instead of being swapped back to 320.
    OrientView(nullptr, &view, 4);
    EXPECT_EQ(view.GetBoundsSize().width, 480.0f);
}

namespace
{
// At namespace scope because the log handler is a plain function with no argument through which a
// test could pass its own list.
std::vector<std::string> s_Errors;
void CollectErrors(const char* message, const char*, int type)
{
    if (type == 0 /* error */)
        s_Errors.emplace_back(message);
}

class SplashFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetBundlePath(m_Root.Folder());
        // System 9.3, as main sets it.
        for (int i = 4; i < 9; ++i)
            SystemVersionFlags[i] = true;
        s_Errors.clear();
        SetLogEntryHandler(&CollectErrors, false);
        SetInterfaceJournalEnabled(true);
    }
    void TearDown() override
    {
        // Runs even when a failed ASSERT has left the test body early, which is why the splash and
        // indicator are hidden here although the tests hide them too.
        SetLogEntryHandler(nullptr, false);
        SetInterfaceJournalEnabled(false);
        HideActivityIndicator();
        HideSplashScreen();
        SetBundlePath("");
        SetShellDataFolder("");
        for (int i = 4; i < 9; ++i)
            SystemVersionFlags[i] = false;
        ResetSystemQueriesForTests();
        OrvexViewControllerBase::ForgetStatusBarSettingsForTests();
        ForgetLaunchStoryboardNameForTests();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // the caller can read it back at once. Binary mode keeps the PNG bytes as they are.
        std::ofstream(m_Root.Folder() + "/" + name, std::ios::binary) << bytes;
    }
    static std::string Png(int width, int height)
    {
        std::vector<uint8_t> rgba(size_t(width * height * 4), 200);
        dynamic_array<uint8_t> out;
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a string does not allow.
        EXPECT_TRUE(EncodePNG(rgba.data(), width, height, width * 4, kTexFormatRGBA32, &out, &AppendToByteArray));
        // The size is passed along because PNG data holds zero bytes, at which a plain C string
        // would end.
        return std::string(reinterpret_cast<const char*>(out.data()), out.size());
    }
    void WriteInfo(const BundleInfo& info)
    {
        Write("Info.json", info.ToJson());
        // The answers read from an earlier Info.json are remembered, so they are dropped after the
        // file is replaced; otherwise a second WriteInfo in one test would change nothing.
        ResetSystemQueriesForTests();
        ForgetLaunchStoryboardNameForTests();
    }
    TemporaryDataRoot m_Root;
};
} // namespace

TEST_F(SplashFileTest, LaunchImagesAreDecodedFromTheBundleAndDamageLeavesTheViewEmpty)
{
    Write("LaunchImage-700.png", Png(4, 2));
    ImagePixels pixels = LoadLaunchImage(m_Root.Folder(), "LaunchImage-700");
    EXPECT_EQ(pixels.width, 4);
    EXPECT_EQ(pixels.height, 2);
    // 4 by 2 pixels of 4 bytes each.
    EXPECT_EQ(pixels.rgba.size(), 32u);
    EXPECT_TRUE(LoadLaunchImage(m_Root.Folder(), "LaunchImage-800").IsEmpty()) << "missing: silently none";
    EXPECT_TRUE(s_Errors.empty());

    std::string damaged = Png(4, 2);
    damaged.resize(damaged.size() / 2);
    Write("LaunchImage-700.png", damaged);
    EXPECT_TRUE(LoadLaunchImage(m_Root.Folder(), "LaunchImage-700").IsEmpty());
    // Exactly one error for the halved file, where the missing one above logged none.
    EXPECT_EQ(s_Errors.size(), 1u);

    // Names that could leave the bundle are refused before any file is read.
    Write("outside.png", Png(1, 1));
    for (const char* name : {"../outside", "sub/outside", "a\\b", "..", ""})
    {
        EXPECT_FALSE(IsBundleFileName(name)) << name;
        EXPECT_TRUE(LoadLaunchImage(m_Root.Folder() + "/x", name).IsEmpty()) << name;
    }
    // The explicit length 3 keeps the zero byte inside the name; built from the bare literal, the
    // string would end at "a".
    EXPECT_FALSE(IsBundleFileName(std::string("a\0b", 3)));
    EXPECT_TRUE(IsBundleFileName("LaunchImage-700-568h@2x"));
}

TEST_F(SplashFileTest, SplashFollowsInfoJsonAndRefusesAStoryboardNameOutsideTheBundle)
{
    // A phone listing portrait and landscape: the landscape flags go.
    BundleInfo info;
    info.SetStringArray("UISupportedInterfaceOrientations",
                        {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"});
    WriteInfo(info);
    Write("LaunchImage-700.png", Png(2, 2));
    ShowSplashScreen(nullptr);
    EXPECT_TRUE(GetSplashState().portraitSupported);
    EXPECT_FALSE(GetSplashState().landscapeLeftSupported);
    // Bit n stands for orientation n, so 2 is 1 << 1: portrait alone.
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 2u);
    ASSERT_NE(SplashScreen::Instance()->imageView(), nullptr);
    EXPECT_TRUE(SplashScreen::Instance()->imageView()->HasImage());
    ShowActivityIndicator(SplashScreen::Instance(), -1);
    EXPECT_EQ(GetActivityIndicator(), nullptr) << "a negative style shows nothing";
    ShowActivityIndicator(SplashScreen::Instance(), 0);
    ASSERT_NE(GetActivityIndicator(), nullptr);
    EXPECT_TRUE(GetActivityIndicator()->isAnimating());
    // Origin plus half the width is the centre, so 18.5 takes the indicator of style 0 to be 37
    // wide.
    EXPECT_EQ(GetActivityIndicator()->GetOriginX() + 18.5f, SplashScreen::Instance()->GetBoundsSize().width / 2.0f)
        << "centred on the splash";
    HideActivityIndicator();
    HideSplashScreen();

    // The orientations list of the wrong kind counts as absent.
    BundleInfo wrong;
    wrong.SetString("UISupportedInterfaceOrientations", "UIInterfaceOrientationPortrait");
    WriteInfo(wrong);
    ShowSplashScreen(nullptr);
    // The string names portrait, yet the flag stays false: the value is not read as a list of one.
    EXPECT_FALSE(GetSplashState().portraitSupported);
    HideSplashScreen();

    // Both records start empty here, so the totals after the loop count the three refused names
    // and nothing from the splashes above.
    GetInterfaceJournal().clear();
    s_Errors.clear();
    for (const std::string& bad : {std::string("../LaunchScreen-iPhone"), std::string("a/b"), std::string("x\0y", 3)})
    {
        BundleInfo named;
        named.SetString("UILaunchStoryboardName", bad);
        WriteInfo(named);
        ShowSplashScreen(nullptr);
        EXPECT_TRUE(GetSplashState().refusedName);
        // LaunchImage-700.png from the start of this test is still in the bundle, so a refused
        // name does not fall back to the launch picture.
        EXPECT_EQ(SplashScreen::Instance()->imageView(), nullptr) << "no picture";
        HideSplashScreen();
    }
    EXPECT_EQ(s_Errors.size(), 3u);
    EXPECT_EQ(std::count(GetInterfaceJournal().begin(), GetInterfaceJournal().end(), "splash refused"), 3);
}

TEST_F(SplashFileTest, TheGamesDataFolderHoldsTheLaunchPictureTheBundleLacks)
{
    const std::string data = m_Root.Folder() + "/GameData";
    // The folder has to exist before the picture is written, since an output stream creates files
    // but no folders.
    ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
    SetShellDataFolder(data);
    std::ofstream(data + "/LaunchImage-700.png", std::ios::binary) << Png(3, 3);
    EXPECT_EQ(LaunchPictureFolder(m_Root.Folder(), data, "LaunchImage-700"), data);
    EXPECT_EQ(LaunchPictureFolder(m_Root.Folder(), data, "LaunchImage-800"), m_Root.Folder()) << "in neither";
    // Followed from the data folder, this path would lead back to the picture just written. The
    // answer is the bundle all the same, so the form of the name decides before the file does.
    EXPECT_EQ(LaunchPictureFolder(m_Root.Folder(), data, "../GameData/LaunchImage-700"), m_Root.Folder());
    ShowSplashScreen(nullptr);
    ASSERT_NE(SplashScreen::Instance()->imageView(), nullptr);
    // The pictures differ in width to show which file was taken: 3 is the data folder's, 2 the
    // bundle's.
    EXPECT_EQ(SplashScreen::Instance()->imageView()->GetImage().width, 3);
    HideSplashScreen();

    // The bundle's own picture comes first.
    Write("LaunchImage-700.png", Png(2, 2));
    ShowSplashScreen(nullptr);
    EXPECT_EQ(SplashScreen::Instance()->imageView()->GetImage().width, 2);
    HideSplashScreen();

    // A catalog picture in the Data folder is the catalog's.
    std::ofstream(data + "/LaunchImage.png", std::ios::binary) << Png(5, 5);
    EXPECT_TRUE(CurrentLaunchImageFacts().catalogImage);
}
