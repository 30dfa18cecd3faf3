#pragma once
// The project's own advertising layer: banner ads and full-screen
// interstitials. Nothing reaches a network: every ad load waits for an
// answer the test control queues (success or an error text), which is
// delivered at once, later (held until released) or from the layer's
// worker thread. Delegates are called on the main thread only, by
// DeliverPending, as the real service calls its delegates; an ad destroyed
// before its answer is delivered hears nothing. Every call is journalled.
// A presented interstitial shows over the game as the key window's overlay
// views: a full-screen page and a "Close" strip, whose tap is the user
// closing the ad.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ads
{

struct Size
{
    float width = 0.0f;
    float height = 0.0f;
};

// The player setting (user defaults, one frame count of 60 Hz) that turns
// on the stand-in network of interstitials: every interstitial load is
// answered loaded that many frames later on the run loop's clock, whatever
// the test control queued. Absent: off; a text of another form is refused
// (journalled) and leaves it off. Read at the first interstitial load after
// a reset. While it is on, the journal's lines also go to standard error.
constexpr const char* kInterstitialStandInSetting = "AdStandInInterstitial";
constexpr int kMaximumStandInFrames = 36000;

constexpr int kAdTypeBanner = 0;
constexpr int kAdTypeMediumRectangle = 1;

class Banner;
class Interstitial;

class BannerDelegate
{
public:
    virtual ~BannerDelegate() = default;
    virtual void BannerDidLoad(Banner&) {}
    virtual void BannerDidFail(Banner&, const std::string& /*description*/) {}
    // Answer false to refuse the action.
    virtual bool BannerActionShouldBegin(Banner&, bool /*willLeaveApplication*/) { return true; }
    virtual void BannerActionDidFinish(Banner&) {}
};

class InterstitialDelegate
{
public:
    virtual ~InterstitialDelegate() = default;
    virtual void InterstitialDidLoad(Interstitial&) {}
    virtual void InterstitialDidFail(Interstitial&, const std::string& /*description*/) {}
    virtual void InterstitialDidUnload(Interstitial&) {}
    virtual bool InterstitialActionShouldBegin(Interstitial&, bool /*willLeaveApplication*/) { return true; }
    virtual void InterstitialActionDidFinish(Interstitial&) {}
};

struct Live; // shared with answers still on their way

// A banner starts loading when made; a load that succeeded keeps it loaded
// until a later failure.
class Banner
{
public:
    explicit Banner(int adType);
    ~Banner();
    Banner(const Banner&) = delete;
    Banner& operator=(const Banner&) = delete;

    int AdType() const { return m_AdType; }
    int Id() const { return m_Id; }
    bool IsLoaded() const { return m_Loaded; }
    void SetDelegate(BannerDelegate* delegate) { m_Delegate = delegate; }
    BannerDelegate* GetDelegate() const { return m_Delegate; }
    // The ad's size in a space of the given size: a standard banner spans
    // the width, 50 points high (32 in a space wider than high); a medium
    // rectangle is 300 x 250.
    Size SizeThatFits(Size space) const;

private:
    friend struct Access;
    int m_AdType;
    int m_Id;
    bool m_Loaded = false;
    BannerDelegate* m_Delegate = nullptr;
    std::shared_ptr<Live> m_Live;
};

// What a load asks for: targeting keywords and extra key-value pairs, in
// the order added.
struct Request
{
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
};

// An interstitial made without an ad unit starts loading when made; one
// made for an ad unit loads when asked, with a request. It can be presented
// once it loaded.
class Interstitial
{
public:
    Interstitial();
    explicit Interstitial(std::string adUnit);
    ~Interstitial();
    Interstitial(const Interstitial&) = delete;
    Interstitial& operator=(const Interstitial&) = delete;

    int Id() const { return m_Id; }
    bool IsLoaded() const { return m_Loaded; }
    void SetDelegate(InterstitialDelegate* delegate) { m_Delegate = delegate; }
    InterstitialDelegate* GetDelegate() const { return m_Delegate; }
    // False when not loaded; the controller's name goes to the journal.
    // A presented ad is on screen until its action finishes (the Close
    // strip's tap, or the test control's FinishInterstitialAction), which
    // uses it up: it is no longer loaded.
    bool PresentFromController(const std::string& controller);
    bool IsOnScreen() const { return m_Panel != nullptr; }
    // Its views on the key window while it is on screen (Ads.cpp).
    struct Panel;
    const std::string& AdUnit() const { return m_AdUnit; }
    // Starts a load of the ad unit's next ad; false while one is under way.
    bool Load(const Request& request);
    bool IsLoading() const { return m_Loading; }
    // The request of the last load (empty before the first).
    const Request& LastRequest() const { return m_Request; }

private:
    friend struct Access;
    int m_Id;
    bool m_Loaded = false;
    bool m_Loading = false;
    std::string m_AdUnit;
    Request m_Request;
    InterstitialDelegate* m_Delegate = nullptr;
    std::shared_ptr<Live> m_Live;
    // The views of the ad on screen, null while it is not.
    std::unique_ptr<Panel> m_Panel;
};

// Main thread: runs the delegate calls of the answers that arrived.
void DeliverPending();

namespace control
{
struct Answer
{
    std::string error;     // empty: the ad loaded
    bool held = false;     // kept back until ReleaseHeld
    bool onWorker = false; // arrives from the worker thread
};
// The next load of a banner (an interstitial) takes the oldest answer;
// a load without one waits for it.
void QueueBannerAnswer(Answer answer);
void QueueInterstitialAnswer(Answer answer);
void ReleaseHeld();
// Returns once every answer sent to the worker has arrived.
void WaitIdle();
// Loads waiting for an answer.
int WaitingBanners();
int WaitingInterstitials();
// The banner asks for its next ad, as banners rotate their ads.
void RefreshBanner(int id);
// The user taps the banner (the delegate decides whether the action
// begins) and later closes what it opened.
void TapBanner(int id, bool willLeaveApplication);
void FinishBannerAction(int id);
void UnloadInterstitial(int id);
void TapInterstitial(int id, bool willLeaveApplication);
// The ad on screen goes (the user closed it), then the delegate hears it.
void FinishInterstitialAction(int id);
// One line per call: "banner 1 load type=0", "interstitial 2 loaded", ...
std::vector<std::string> Journal();
void ClearJournal();
// No answers, no waiting loads, nothing pending, journal empty, ids from 1.
void Reset();
} // namespace control

} // namespace ads
