/*
 * Chooses a launch image from the screen, system and orientation, decodes it, and scales it on
 * request into a pixel buffer with the activity indicator drawn on top. ShowSplashScreen makes the
 * controller, whose create fills the shared s_State from the bundle's settings before the splash
 * view picks its image; later rotations work from that same state. ComposeSplashPicture only reads
 * what the view has loaded, and returns an empty picture when there is nothing to show.
 * HideSplashScreen frees the view and the controller, while the indicator has its own show and
 * hide calls.
 */
#include "Classes/UI/SplashScreen.h"

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/ProcessEntry.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/Screen.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Textures/Image/ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace
{
// Written by create and read by the rotation handlers and updateOrientation. HideSplashScreen
// leaves it as it is, so GetSplashState still answers afterwards.
SplashState s_State;
std::unique_ptr<SplashScreen> s_Splash;
std::unique_ptr<SplashScreenController> s_Controller;
std::unique_ptr<ActivityIndicator> s_Indicator;

bool PortraitSupported()
{
    return s_State.portraitSupported || s_State.portraitUpsideDownSupported;
}

// Tests both sides, so a screen is recognised whichever way its bounds are reported: 320 x 568 and
// 568 x 320 both have 568. The comparison is exact.
bool Has(float w, float h, float size)
{
    return w == size || h == size;
}

std::string BundleFolder()
{
    return GetBundlePath();
}

std::string PictureFolder(const std::string& name)
{
    return LaunchPictureFolder(BundleFolder(), GetShellDataFolder(BundleFolder()), name);
}
} // namespace

// The bundle's copy wins; the data folder is chosen only when the bundle lacks the file and the
// data folder has it. If neither has it the bundle folder is returned, so the result does not
// prove that the picture exists. The name is checked first, so no path is built from a refused
// one.
std::string LaunchPictureFolder(const std::string& bundleFolder, const std::string& dataFolder, const std::string& name)
{
    if (!IsBundleFileName(name) || dataFolder.empty() ||
        std::ifstream(bundleFolder + "/" + name + ".png", std::ios::binary))
        return bundleFolder;
    return std::ifstream(dataFolder + "/" + name + ".png", std::ios::binary) ? dataFolder : bundleFolder;
}

// Accepts a plain name such as "LaunchImage" and refuses anything with a separator, a NUL or two
// dots in a row, so "a..b" is refused as well as "../a".
bool IsBundleFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos && name.find("..") == std::string::npos;
}

// Joins the parts in a fixed order that must match the file names on disk. A 414 x 736 phone at
// scale 3, upright with portrait supported and no catalog image, gives
// "LaunchImage-800-Portrait-736h@3x". A system 7 iPad at scale 2, in orientation 3 with landscape
// supported, gives "LaunchImage-700-Landscape@2x~ipad".
std::string ComposeLaunchImageName(const SplashState& state, const LaunchImageFacts& facts, int o)
{
    std::string orientation;
    if (state.rotatesWithDevice)
    {
        const bool portrait = state.portraitSupported || state.portraitUpsideDownSupported;
        const bool landscape = state.landscapeRightSupported || state.landscapeLeftSupported;
        // An orientation the app does not support falls back to a family it does, portrait first:
        // code 3 with only portrait listed gives "-Portrait".
        if ((o == 1 || o == 2) && portrait)
            orientation = "-Portrait";
        else if ((o == 3 || o == 4) && landscape)
            orientation = "-Landscape";
        else
            orientation = portrait ? "-Portrait" : "-Landscape";
    }
    const float w = facts.screenWidth, h = facts.screenHeight;
    const bool phone568 = !facts.iPad && Has(w, h, 568.0f);
    // A phone with a 568 side goes on to the composed name even when the catalog image exists.
    if (!phone568 && facts.catalogImage && facts.system8)
        return "LaunchImage";
    std::string system = facts.system7 ? "-700" : "";
    if (facts.iPad)
        return "LaunchImage" + system + orientation + (facts.scale > 1.0f ? "@2x" : "") + "~ipad";
    std::string scale = facts.scale > 2.0f ? "@3x" : facts.scale > 1.0f ? "@2x" : "";
    std::string size;
    if (Has(w, h, 568.0f))
        size = "-568h";
    else if (Has(w, h, 667.0f))
    {
        size = "-667h";
        // Replaces the suffix chosen above, whatever the system flags say, as the 736 case does
        // too.
        system = "-800";
        // A 667 screen reporting scale 3 therefore asks for "-667h@2x", not for a "@3x" file.
        if (facts.scale > 2.0f)
            scale = "@2x";
    }
    else if (Has(w, h, 736.0f))
    {
        size = "-736h";
        system = "-800";
    }
    return "LaunchImage" + system + orientation + size + scale;
}

// A refused name or a missing file gives empty pixels without a log line; only a file that opens
// but does not decode is logged.
ImagePixels LoadLaunchImage(const std::string& bundleFolder, const std::string& name)
{
    ImagePixels pixels;
    if (!IsBundleFileName(name))
        return pixels;
    std::ifstream file(bundleFolder + "/" + name + ".png", std::ios::binary);
    if (!file)
        return pixels;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PngDecoder decoder;
    // Reads the header; sizes past the decoder's limits are refused there.
    decoder.SetSourceMemory(bytes.data(), bytes.size());
    if (!decoder.HasError() && decoder.GetWidth() > 0 && decoder.GetHeight() > 0)
    {
        // Each factor is widened to size_t before multiplying, so the product is not computed in
        // int.
        std::vector<uint8_t> rgba(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
        decoder.Decode(rgba.data(), decoder.GetWidth() * 4, false, kTexFormatRGBA32);
        // A good header does not promise good pixel data, so errors are checked again. The result
        // is filled only after this, and a partly decoded image is never returned.
        if (!decoder.HasError())
        {
            pixels.width = decoder.GetWidth();
            pixels.height = decoder.GetHeight();
            pixels.rgba = std::move(rgba);
            return pixels;
        }
    }
    LogError("Launch image " + name + ".png could not be decoded");
    return pixels;
}

int GetUserInterfaceIdiom()
{
    // Searching from position 0 makes this a prefix test: a model that begins with "iPad" gives 1,
    // any other gives 0.
    return OSDeviceModelIdentifier().rfind("iPad", 0) == 0 ? 1 : 0;
}

LaunchImageFacts CurrentLaunchImageFacts()
{
    LaunchImageFacts facts;
    facts.iPad = GetUserInterfaceIdiom() != 0;
    // Without a main screen the size and scale keep the defaults of LaunchImageFacts.
    if (Screen* screen = Screen::MainScreen())
    {
        facts.screenWidth = screen->GetBounds().width;
        facts.screenHeight = screen->GetBounds().height;
        facts.scale = GetScreenScale(screen);
    }
    facts.system7 = SystemVersionFlags[kSystemVersionAtLeast7_0];
    facts.system8 = SystemVersionFlags[kSystemVersionAtLeast8_0];
    // The file is opened anew at each call, so the answer follows what is on disk at that moment.
    facts.catalogImage = bool(std::ifstream(PictureFolder("LaunchImage") + "/LaunchImage.png", std::ios::binary));
    return facts;
}

const SplashState& GetSplashState()
{
    return s_State;
}

SplashScreen* SplashScreen::Instance()
{
    return s_Splash.get();
}

void SplashScreen::updateOrientation(int orientation)
{
    // Both early returns leave the image view and m_ImageName untouched, so no picture is loaded
    // for a refused name or a launch nib.
    if (s_State.refusedName)
    {
        JournalInterface("splash refused");
        return;
    }
    if (s_State.usesLaunchNib)
    {
        // No nib loader here: the storyboard's picture is not drawn.
        JournalInterface("splash nib");
        return;
    }
    const std::string name = ComposeLaunchImageName(s_State, CurrentLaunchImageFacts(), orientation);
    JournalInterface("splash " + name);
    ImagePixels pixels = LoadLaunchImage(PictureFolder(name), name);
    // Made once; later rotations only swap the picture inside it.
    if (m_ImageView == nullptr)
        m_ImageView = std::make_unique<ImageView>(GetBoundsSize().width, GetBoundsSize().height);
    m_ImageView->SetImage(name, std::move(pixels));
    // Kept even when loading gave no pixels, so that ComposeSplashPicture can say which file was
    // not found.
    m_ImageName = name;
}

void SplashScreen::layoutSubviews()
{
    if (m_ImageView != nullptr)
        m_ImageView->SetFrame(0.0f, 0.0f, GetBoundsSize().width, GetBoundsSize().height);
}

void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_Controller.get();
}

// The order matters: the supported orientations and nib flags come first, since updateOrientation
// and the final OrientView call both depend on them.
void SplashScreenController::create(Window* window)
{
    std::vector<std::string> orientations;
    GetMainBundleInfo().GetStringArray("UISupportedInterfaceOrientations", orientations);
    auto listed = [&](const char* name)
    { return std::find(orientations.begin(), orientations.end(), name) != orientations.end(); };
    s_State.portraitSupported = listed("UIInterfaceOrientationPortrait");
    s_State.portraitUpsideDownSupported = listed("UIInterfaceOrientationPortraitUpsideDown");
    s_State.landscapeRightSupported = listed("UIInterfaceOrientationLandscapeRight");
    s_State.landscapeLeftSupported = listed("UIInterfaceOrientationLandscapeLeft");
    Screen* screen = Screen::MainScreen();
    const ScreenBounds bounds = screen != nullptr ? screen->GetBounds() : ScreenBounds{};
    const bool iPad = GetUserInterfaceIdiom() != 0;
    s_State.rotatesWithDevice = iPad || Has(bounds.width, bounds.height, 736.0f);
    const std::string& storyboard = GetLaunchStoryboardNameForSplash();
    // The name picks a file of the bundle: one that could leave it shows
    // nothing.
    s_State.refusedName = !storyboard.empty() && !IsBundleFileName(storyboard);
    if (s_State.refusedName)
        LogError("UILaunchStoryboardName is not a file name of the bundle; no launch picture is shown");
    // The storyboard counts only from system 8.0 on and only under the exact name for this kind of
    // device; any other valid name leaves the launch image in use.
    s_State.usesLaunchNib = !s_State.refusedName && !storyboard.empty() &&
                            SystemVersionFlags[kSystemVersionAtLeast8_0] &&
                            storyboard == (iPad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone");
    // Makes the fixed orientation code 3 instead of 1 wherever the view is oriented on a device
    // that does not rotate its splash.
    s_State.landscapeOnlyNib = s_State.usesLaunchNib && !PortraitSupported();

    s_Splash = std::make_unique<SplashScreen>(bounds.width, bounds.height);
    s_Splash->SetContentScaleFactor(screen != nullptr ? GetScreenScale(screen) : 1.0f);
    if (!s_State.rotatesWithDevice)
    {
        // A splash that does not rotate keeps one family, and portrait wins: with portrait and
        // landscape left listed, only portrait remains and the mask becomes 2. If only the two
        // landscapes are listed and a nib is used, landscape left is dropped and the mask becomes
        // 8.
        if (PortraitSupported())
            s_State.landscapeRightSupported = s_State.landscapeLeftSupported = false;
        if (s_State.landscapeRightSupported && s_State.usesLaunchNib)
            s_State.landscapeLeftSupported = false;
    }
    setView(s_Splash.get());
    setWantsFullScreenLayout(true);
    (void)window;
    JournalInterface("splash shown");
    const int orientation = NormalizeOrientation(interfaceOrientation());
    // Comes before layoutSubviews, which does nothing until updateOrientation has made the image
    // view.
    s_Splash->updateOrientation(orientation);
    s_Splash->layoutSubviews();
    OrientView(this, s_Splash.get(), s_State.rotatesWithDevice ? orientation : (s_State.landscapeOnlyNib ? 3 : 1));
}

// Each bit is 1 shifted by the orientation code, as in OrvexLockedViewController, so codes 1 to 4
// give 2, 4, 8 and 16. The flags are those left after create has narrowed them.
uint32_t SplashScreenController::supportedInterfaceOrientations() const
{
    return (s_State.portraitSupported ? 2u : 0u) | (s_State.portraitUpsideDownSupported ? 4u : 0u) |
           (s_State.landscapeRightSupported ? 8u : 0u) | (s_State.landscapeLeftSupported ? 16u : 0u);
}

void SplashScreenController::willRotateToInterfaceOrientation(int to, double)
{
    // Only a splash that rotates with the device has a picture per orientation; the others keep
    // the one chosen in create.
    if (s_State.rotatesWithDevice && s_Splash != nullptr)
        s_Splash->updateOrientation(NormalizeOrientation(to));
}

void SplashScreenController::didRotateFromInterfaceOrientation(int)
{
    if (!s_State.rotatesWithDevice)
        OrientView(this, s_Splash.get(), s_State.landscapeOnlyNib ? 3 : 1);
}

void SplashScreenController::viewWillTransitionToSize(float, float, TransitionCoordinator& coordinator)
{
    const int o =
        OrientationAfterTransform(NormalizeOrientation(interfaceOrientation()), coordinator.targetTransform());
    // The new picture is chosen before the transition is handed its callbacks, from the
    // orientation the transform leads to and not the current one.
    if (s_State.rotatesWithDevice && s_Splash != nullptr)
        s_Splash->updateOrientation(o);
    coordinator.animateAlongsideTransition([] {},
                                           [this]
                                           {
                                               if (!s_State.rotatesWithDevice)
                                                   OrientView(this, s_Splash.get(), s_State.landscapeOnlyNib ? 3 : 1);
                                           });
}

void ActivityIndicator::show(View* parent)
{
    // Set before layoutSubviews, which centres on the parent and would use (0, 0) without one. For
    // a parent of 320 x 480 the centre is (160, 240).
    m_Parent = parent;
    layoutSubviews();
    startAnimating();
}

void ActivityIndicator::layoutSubviews()
{
    if (m_Parent == nullptr)
    {
        setCenter(0.0f, 0.0f);
        return;
    }
    setCenter(m_Parent->GetBoundsSize().width / 2.0f, m_Parent->GetBoundsSize().height / 2.0f);
}

void ShowSplashScreen(Window* window)
{
    // Stored before create runs, so Instance() already answers during it. A second call replaces
    // the controller first and then, inside create, the splash.
    s_Controller = std::make_unique<SplashScreenController>();
    s_Controller->create(window);
}

void HideSplashScreen()
{
    // Calling this with no splash shown writes no journal line.
    if (s_Splash != nullptr)
    {
        s_Splash->FreeSubviews();
        JournalInterface("splash hidden");
    }
    s_Splash.reset();
    s_Controller.reset();
}

void ShowActivityIndicator(View* view, int style)
{
    // A second call while an indicator exists is ignored, even with another style or view; a
    // negative style means no indicator.
    if (s_Indicator != nullptr || style < 0)
        return;
    s_Indicator = std::make_unique<ActivityIndicator>(style);
    if (Screen* screen = Screen::MainScreen())
        s_Indicator->SetContentScaleFactor(GetScreenScale(screen));
    s_Indicator->show(view);
}

void HideActivityIndicator()
{
    if (s_Indicator == nullptr)
        return;
    s_Indicator->stopAnimating();
    // Emptying the pointer is what lets the next ShowActivityIndicator make a new one.
    s_Indicator.reset();
}

ActivityIndicator* GetActivityIndicator()
{
    return s_Indicator.get();
}

namespace
{
// The indicator's spokes in surface pixels of content scale 1: twelve,
// from kSpokeInner to kSpokeOuter, fading round the ring as they would
// while spinning.
constexpr int kSpokeCount = 12;
constexpr float kSpokeInner = 6.0f;
constexpr float kSpokeOuter = 14.0f;
// Measured from the centre line to one edge, so a spoke is 3.2 pixels wide at scale 1 and 6.4 at
// scale 2.
constexpr float kSpokeHalfWidth = 1.6f;

// Visits each pixel of a box round the centre, keeps those within the ring, finds the nearest
// spoke by angle and paints the pixel if it lies close enough to that spoke's centre line.
void DrawIndicator(ImagePixels& picture, int style, float scale)
{
    // Style 2 is the grey one; the others are white.
    const float shade = style == 2 ? 128.0f : 255.0f;
    const float inner = kSpokeInner * scale, outer = kSpokeOuter * scale, half = kSpokeHalfWidth * scale;
    const float cx = float(picture.width) * 0.5f, cy = float(picture.height) * 0.5f;
    // Clipped to the picture, so a ring larger than the picture is cut off and never written
    // outside the buffer. For a width of 320 at scale 1 the columns run from 145 up to, but not
    // including, 176.
    const int x0 = std::max(0, int(cx - outer - 1)), x1 = std::min(picture.width, int(cx + outer + 2));
    const int y0 = std::max(0, int(cy - outer - 1)), y1 = std::min(picture.height, int(cy + outer + 2));
    const float pi = 3.14159265358979323846f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float radius = std::sqrt(dx * dx + dy * dy);
            if (radius < inner || radius > outer)
                continue;
            // atan2 covers minus half a turn to half a turn; adding 1 to negative values maps it
            // to 0 to 1.
            float turn = std::atan2(dy, dx) / (2.0f * pi);
            if (turn < 0.0f)
                turn += 1.0f;
            // Rounds to the nearest spoke. A turn of 0.98 gives 11.76, which rounds to 12, and the
            // remainder brings it back to spoke 0.
            const int spoke = int(std::lround(turn * float(kSpokeCount))) % kSpokeCount;
            const float angle = float(spoke) * 2.0f * pi / float(kSpokeCount);
            // Distance from the spoke's centre line.
            if (std::fabs(-std::sin(angle) * dx + std::cos(angle) * dy) > half)
                continue;
            // Spoke 0 is fully opaque, spoke 6 has 0.625 and spoke 11 has 0.3125, so even the
            // faintest stays visible.
            const float alpha = 1.0f - 0.75f * float(spoke) / float(kSpokeCount);
            uint8_t* pixel = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            // Mixes the shade over the launch image: a channel of 100 under white at alpha 0.625
            // becomes 197.
            for (int c = 0; c < 3; ++c)
                pixel[c] = uint8_t(std::lround(float(pixel[c]) * (1.0f - alpha) + shade * alpha));
            pixel[3] = 255;
        }
}
} // namespace

// The picture is empty when there is no splash or image view, when a size is not positive, or when
// the image has no pixels; callers must check for that before using it.
ImagePixels ComposeSplashPicture(int width, int height)
{
    ImagePixels picture;
    const SplashScreen* splash = SplashScreen::Instance();
    const ImageView* view = splash != nullptr ? splash->imageView() : nullptr;
    if (view == nullptr || width <= 0 || height <= 0)
        return picture;
    const ImagePixels& image = view->GetImage();
    if (image.IsEmpty())
    {
        const std::string file = splash->imageName() + ".png";
        // Only a missing file is reported here, as LoadLaunchImage has already logged one that
        // failed to decode.
        if (!std::ifstream(PictureFolder(splash->imageName()) + "/" + file, std::ios::binary))
            PrintConsole("Splash: launch picture %s not found\n", file.c_str());
        return picture;
    }
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(size_t(width) * size_t(height) * 4);
    // Nearest texel, the image's top row at the surface's top.
    for (int y = 0; y < height; ++y)
    {
        // Rows are flipped, so row 0 of the result is the bottom of the image. Scaling 4 rows to 2
        // samples at texel centres: y 0 takes row 3 and y 1 takes row 1. The 64-bit products avoid
        // int overflow, and the index stays below image.height.
        const int sy = int((int64_t(height - 1 - y) * 2 + 1) * image.height / (int64_t(height) * 2));
        for (int x = 0; x < width; ++x)
        {
            const int sx = int((int64_t(x) * 2 + 1) * image.width / (int64_t(width) * 2));
            const uint8_t* from = &image.rgba[(size_t(sy) * size_t(image.width) + size_t(sx)) * 4];
            uint8_t* to = &picture.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            std::copy(from, from + 4, to);
            // Transparency in the launch image is dropped, not blended: the colour is copied and
            // the pixel made opaque.
            to[3] = 255;
        }
    }
    // Drawn last because it blends with the pixels already there. As the earlier returns come
    // first, no indicator is drawn without a launch image.
    if (const ActivityIndicator* indicator = GetActivityIndicator())
        DrawIndicator(picture, indicator->style(), indicator->GetContentScaleFactor());
    return picture;
}
