#pragma once
// The launch picture shown over the window while the engine starts, with
// an activity indicator on top; both go when the game view is shown. The
// picture is a PNG file of the bundle folder (or of the Data folder) whose
// name is composed from the device and Info.json, decoded by the engine's
// image decoder.
// Main thread only.
#include "Classes/UI/OrvexViewControllerBase.h"
#include "Platform/OS/ImageViews.h"

#include <memory>
#include <string>

class Window;

struct SplashState
{
    bool portraitSupported = false;
    bool portraitUpsideDownSupported = false;
    bool landscapeRightSupported = false;
    bool landscapeLeftSupported = false;
    bool rotatesWithDevice = false;
    bool usesLaunchNib = false;
    bool landscapeOnlyNib = false;
    // Info.json's storyboard name was no file name of the bundle.
    bool refusedName = false;
};

// The facts the launch image's name is composed from.
struct LaunchImageFacts
{
    bool iPad = false;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float scale = 1.0f;
    bool system7 = true;
    bool system8 = true;
    // The asset catalog's "LaunchImage" exists.
    bool catalogImage = false;
};

// The name to load ("LaunchImage" for the catalog's), without ".png".
std::string ComposeLaunchImageName(const SplashState& state, const LaunchImageFacts& facts, int orientation);
// A name that is a file name inside the bundle: not empty, no separator,
// no "..", no NUL.
bool IsBundleFileName(const std::string& name);
// The folder that holds "<name>.png": the bundle's, or else the Data
// folder's, where the content compiler writes the game's launch pictures;
// the bundle's when neither has it.
std::string LaunchPictureFolder(const std::string& bundleFolder, const std::string& dataFolder,
                                const std::string& name);
// The picture decoded from "<bundle>/<name>.png"; empty when the file is
// missing (silently) or damaged (one error).
ImagePixels LoadLaunchImage(const std::string& bundleFolder, const std::string& name);

class SplashScreen final : public ImageView
{
public:
    SplashScreen(float width, float height) : ImageView(width, height) {}
    void updateOrientation(int orientation);
    void layoutSubviews();
    void FreeSubviews();
    ImageView* imageView() const { return m_ImageView.get(); }
    // The launch image's name last composed, found or not.
    const std::string& imageName() const { return m_ImageName; }
    static SplashScreen* Instance();

private:
    std::unique_ptr<ImageView> m_ImageView;
    std::string m_ImageName;
};

class SplashScreenController final : public OrvexViewControllerBase
{
public:
    void create(Window* window);
    uint32_t supportedInterfaceOrientations() const override;
    void willRotateToInterfaceOrientation(int to, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;
    void viewWillTransitionToSize(float width, float height, TransitionCoordinator& coordinator) override;
    static SplashScreenController* Instance();
};

class ActivityIndicator final : public ActivityIndicatorView
{
public:
    using ActivityIndicatorView::ActivityIndicatorView;
    void show(View* parent);
    void layoutSubviews();

private:
    View* m_Parent = nullptr;
};

void ShowSplashScreen(Window* window);
void HideSplashScreen();
void ShowActivityIndicator(View* view, int style);
void HideActivityIndicator();
ActivityIndicator* GetActivityIndicator();
const SplashState& GetSplashState();
// What the splash shows drawn at a surface of width x height pixels, bottom
// row first (RGBA): the launch picture stretched over the surface and the
// shown indicator's spokes centred on it, their middle open. Without a
// launch picture nothing is drawn (empty pixels) and one line says so: "not
// found" for a missing file (a damaged one reported when it was decoded).
ImagePixels ComposeSplashPicture(int width, int height);
// 1 on an iPad (a model identifier "iPad..."), else 0.
int GetUserInterfaceIdiom();
// The facts of this process: the main screen, the device, the system and
// the bundle folder's "LaunchImage.png".
LaunchImageFacts CurrentLaunchImageFacts();
