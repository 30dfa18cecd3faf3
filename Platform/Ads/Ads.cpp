#include "Platform/Ads/Ads.h"

#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/Screen.h"
#include "Platform/OS/StandInSetting.h"
#include "Platform/OS/WebView.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace ads
{

// The owner of an ad, or null once it is gone; answers check it on the main
// thread before they reach a delegate.
struct Live
{
    // At most one of the two is set, by the constructor of the ad that owns the record. StartLoad
    // reads the banner pointer to choose the queue, so it has to be set before Register is called.
    Banner* banner = nullptr;
    Interstitial* interstitial = nullptr;
};

// The ads name this struct as a friend, so the free functions below can change their private state
// without public setters.
struct Access
{
    static void BannerLoaded(Banner& banner, bool loaded) { banner.m_Loaded = loaded; }
    static void InterstitialLoaded(Interstitial& ad, bool loaded)
    {
        // Any outcome ends the load, a failure too; clearing m_Loading is what lets
        // Interstitial::Load accept the next request.
        ad.m_Loaded = loaded;
        ad.m_Loading = false;
    }
    // Leaves m_Panel null, so IsOnScreen turns false as soon as the panel is taken, before its
    // views are freed.
    static std::unique_ptr<Interstitial::Panel> TakePanel(Interstitial& ad) { return std::move(ad.m_Panel); }
};

// The ad on screen: its page and, above it, the strip that closes it.
struct Interstitial::Panel
{
    WebView page;
    OverlayButton close{1};
};

namespace
{
struct Waiting
{
    std::shared_ptr<Live> live;
};

// An answer already matched to its load. It shares ownership of the Live record, so it can outlast
// the ad and still check whether the ad exists.
struct Arrival
{
    std::shared_ptr<Live> live;
    control::Answer answer;
};

// Everything under one mutex; delegates run outside it, on the main thread.
struct Service
{
    // Not recursive. Helpers marked as under the lock expect the caller to hold it; Register,
    // Unregister, Note and Find take it themselves and would deadlock if called with it held.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Waiting> waiting[2]; // banner, interstitial
    std::deque<control::Answer> answers[2];
    std::vector<Arrival> held;
    std::deque<Arrival> toWorker;
    std::deque<Arrival> pending; // for DeliverPending
    bool workerBusy = false;
    bool workerStarted = false;
    int nextId = 1;
    // Registered ads by id, which is how the test control reaches them. Unregister removes the
    // entry when the ad is destroyed.
    std::map<int, std::shared_ptr<Live>> ads;
    std::vector<std::string> journal;
    // The stand-in network of the player setting: frames to a fill, -1
    // while off; read once after a reset. Fills scheduled in an earlier
    // generation (before a reset) do nothing.
    bool standInRead = false;
    int standInFill = -1;
    unsigned generation = 0;
    // Panels taken down from inside their own button's action, freed later.
    std::vector<std::unique_ptr<Interstitial::Panel>> retired;
};

Service& GetService()
{
    static Service* const s_Service = new Service; // the worker may outlive statics
    return *s_Service;
}

// Under the lock. The stand-in network talks on the console as a client in
// debug mode would, so a run shows what it was served.
void Record(Service& service, const std::string& line)
{
    service.journal.push_back(line);
    if (service.standInFill >= 0)
    {
        // Line and newline go out in one write, so that output from elsewhere is less likely to
        // fall between them.
        const std::string entry = line + "\n";
        std::fwrite(entry.data(), 1, entry.size(), stderr);
    }
}

void WorkerLoop(Service& service)
{
    std::unique_lock<std::mutex> lock(service.mutex);
    for (;;)
    {
        // The wait gives up the mutex while it sleeps, and the predicate guards against spurious
        // wake-ups and against an arrival queued before the wait began.
        service.wake.wait(lock, [&] { return !service.toWorker.empty(); });
        service.workerBusy = true;
        Arrival arrival = std::move(service.toWorker.front());
        service.toWorker.pop_front();
        // The network side answers here; the delegate still hears it on the
        // main thread.
        service.pending.push_back(std::move(arrival));
        service.workerBusy = false;
        // Wakes WaitIdle only when the last queued arrival has reached the pending list, not after
        // each one.
        if (service.toWorker.empty())
            service.idle.notify_all();
    }
}

// Under the lock.
void Send(Service& service, Arrival arrival)
{
    // Held is tested before onWorker, so an answer with both flags is kept back first and takes
    // the worker route once ReleaseHeld has cleared its held flag.
    if (arrival.answer.held)
    {
        service.held.push_back(std::move(arrival));
        return;
    }
    if (!arrival.answer.onWorker)
    {
        service.pending.push_back(std::move(arrival));
        return;
    }
    // The thread starts with the first answer that needs it. The flag is read and set under the
    // lock, so there is one worker however many callers send.
    if (!service.workerStarted)
    {
        service.workerStarted = true;
        std::thread(&WorkerLoop, std::ref(service)).detach();
    }
    service.toWorker.push_back(std::move(arrival));
    service.wake.notify_one();
}

// Under the lock.
void Match(Service& service, int kind)
{
    // Loads and answers pair in order of arrival, whichever side came first, so on return at least
    // one of the two queues is empty. With two loads waiting and one answer queued, the older load
    // is answered and the other stays. A destroyed ad's load is not taken out of the queue and
    // still uses up an answer.
    while (!service.waiting[kind].empty() && !service.answers[kind].empty())
    {
        Arrival arrival{service.waiting[kind].front().live, std::move(service.answers[kind].front())};
        service.waiting[kind].pop_front();
        service.answers[kind].pop_front();
        Send(service, std::move(arrival));
    }
}

// Under the lock.
void ReadStandIn(Service& service)
{
    if (service.standInRead)
        return;
    // Set before the setting is looked at, so an absent or refused setting is not read again until
    // Reset.
    service.standInRead = true;
    const std::string setting = GetStandardUserDefaults().GetString(kInterstitialStandInSetting);
    if (setting.empty())
        return;
    int fill = 0;
    if (!OSParseStandInFrameCount(setting, kMaximumStandInFrames, fill))
    {
        Record(service, "interstitial stand-in setting refused");
        return;
    }
    // Set before the line is recorded, so that this line already goes to standard error as well.
    service.standInFill = fill;
    Record(service, "interstitial stand-in fill " + std::to_string(fill));
}

constexpr double kFrameSeconds = 1.0 / 60.0;

// Under the lock: the stand-in answers the load itself, later.
void FillLater(Service& service, const std::shared_ptr<Live>& live, int id)
{
    // The block compares this copy with the generation at the time it runs; after a Reset they
    // differ and the old fill is dropped. A fill of 30 frames is due after 30/60 = 0.5 seconds.
    // The block takes the mutex itself, so it must not run before the caller has released it.
    const unsigned generation = service.generation;
    RunLoop::DispatchAfter(service.standInFill * kFrameSeconds,
                           [live, id, generation]
                           {
                               Service& now = GetService();
                               std::lock_guard<std::mutex> lock(now.mutex);
                               if (generation != now.generation || live->interstitial == nullptr)
                                   return;
                               Record(now, "interstitial " + std::to_string(id) + " stand-in filled");
                               // A default Answer has an empty error, which DeliverPending takes
                               // as loaded. It goes straight to the pending list, since the main
                               // thread still has to make the delegate call.
                               now.pending.push_back(Arrival{live, control::Answer{}});
                           });
}

// Under the lock.
void StartLoad(Service& service, const std::shared_ptr<Live>& live, int id, const std::string& line)
{
    const int queue = live->banner != nullptr ? 0 : 1;
    // Read before the load is recorded, so the journal shows the setting's line first and the load
    // line is already echoed to standard error.
    if (queue == 1)
        ReadStandIn(service);
    Record(service, line);
    // Zero frames counts as on, since only -1 means off. These loads never enter the waiting
    // queue, so queued answers are left untouched.
    if (queue == 1 && service.standInFill >= 0)
    {
        FillLater(service, live, id);
        return;
    }
    service.waiting[queue].push_back({live});
    Match(service, queue);
}

// A load starts at once unless the ad waits to be asked.
int Register(const std::shared_ptr<Live>& live, const char* kind, const std::string& detail, bool load = true)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    // The id is taken and the load started under one lock, so ids follow the order of the
    // journal's load lines.
    const int id = service.nextId++;
    service.ads[id] = live;
    if (load)
        StartLoad(service, live, id, std::string(kind) + " " + std::to_string(id) + " load" + detail);
    else
        Record(service, std::string(kind) + " " + std::to_string(id) + " made" + detail);
    return id;
}

// Each part starts with a space so it can follow the unit name directly: keyword "cars" and extra
// age 9 give " keyword=cars extra age=9". An empty request gives an empty text.
std::string Describe(const Request& request)
{
    std::string text;
    for (const std::string& keyword : request.keywords)
        text += " keyword=" + keyword;
    for (const auto& [key, value] : request.extras)
        text += " extra " + key + "=" + value;
    return text;
}

void Unregister(int id, const char* kind)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    auto found = service.ads.find(id);
    if (found != service.ads.end())
    {
        // Answers, run loop blocks and the Close button's action may still share this record.
        // Nulling both pointers is how they learn that the ad is gone; erasing the map entry alone
        // would leave them with a dangling pointer.
        found->second->banner = nullptr;
        found->second->interstitial = nullptr;
        service.ads.erase(found);
    }
    Record(service, std::string(kind) + " " + std::to_string(id) + " released");
}

void Note(const std::string& line)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    Record(service, line);
}

std::shared_ptr<Live> Find(int id)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    auto found = service.ads.find(id);
    // Returns a shared copy, so the record stays valid after the lock is released even if the ad
    // is unregistered meanwhile. An unknown id gives null.
    return found != service.ads.end() ? found->second : nullptr;
}
} // namespace

Banner::Banner(int adType) : m_AdType(adType), m_Live(std::make_shared<Live>())
{
    m_Live->banner = this;
    m_Id = Register(m_Live, "banner", " type=" + std::to_string(adType));
}

Banner::~Banner()
{
    Unregister(m_Id, "banner");
}

Size Banner::SizeThatFits(Size space) const
{
    if (m_AdType == kAdTypeMediumRectangle)
        return Size{300.0f, 250.0f};
    // A space of 320 x 480 gives 320 x 50 and one of 480 x 320 gives 480 x 32. A square space is
    // not wider than high, so it gets 50.
    return Size{space.width, space.width > space.height ? 32.0f : 50.0f};
}

// Loading starts as true because Register begins the load at once; Load refuses until that first
// answer has been delivered.
Interstitial::Interstitial() : m_Loading(true), m_Live(std::make_shared<Live>())
{
    m_Live->interstitial = this;
    m_Id = Register(m_Live, "interstitial", "");
}

Interstitial::Interstitial(std::string adUnit) : m_AdUnit(std::move(adUnit)), m_Live(std::make_shared<Live>())
{
    m_Live->interstitial = this;
    // The last argument keeps Register from starting a load, so the ad is only journalled as made
    // and waits for Load.
    m_Id = Register(m_Live, "interstitial", " unit=" + m_AdUnit, false);
}

bool Interstitial::Load(const Request& request)
{
    if (m_Loading)
        return false;
    m_Loading = true;
    // The earlier ad stops being presentable as soon as the new load starts, not when its answer
    // comes.
    m_Loaded = false;
    m_Request = request;
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    StartLoad(service, m_Live, m_Id,
              "interstitial " + std::to_string(m_Id) + " load unit=" + m_AdUnit + Describe(request));
    return true;
}

Interstitial::~Interstitial()
{
    // Its views go with it (the panel's own members take them off the key
    // window).
    m_Panel.reset();
    Unregister(m_Id, "interstitial");
}

namespace
{
// The strip's height in points, and the page the ad shows above it.
constexpr float kCloseStripHeight = 32.0f;

std::string PageOf(const std::string& adUnit)
{
    return "<html><center><font size=+5 color='blue'>Advertisement</font><br>" +
           (adUnit.empty() ? std::string("interstitial") : adUnit) + "</center></html>";
}

// The user closed the ad: its views go (freed later: this may run inside
// the strip's own action), it is used up, and its delegate hears it.
void Close(Interstitial& ad)
{
    // Taking the panel first makes a second close find none. The delegate is still called in that
    // case, but the loaded flag and the journal stay as they were.
    std::unique_ptr<Interstitial::Panel> panel = Access::TakePanel(ad);
    if (panel)
    {
        panel->page.RemoveFromSuperview();
        panel->close.RemoveFromSuperview();
        Access::InterstitialLoaded(ad, false);
        Service& service = GetService();
        std::lock_guard<std::mutex> lock(service.mutex);
        Record(service, "interstitial " + std::to_string(ad.Id()) + " closed");
        // The button's action may be what is running now, and destroying the panel would destroy
        // that action under it. DeliverPending or Reset frees it later.
        service.retired.push_back(std::move(panel));
    }
    // The mutex is released by now, and nothing touches the ad after this call, so the delegate
    // may load again or destroy the ad here.
    if (InterstitialDelegate* delegate = ad.GetDelegate())
        delegate->InterstitialActionDidFinish(ad);
}
} // namespace

bool Interstitial::PresentFromController(const std::string& controller)
{
    Note("interstitial " + std::to_string(m_Id) + (m_Loaded ? " present from " + controller : " present refused"));
    // Two cases share this return: an ad that is not loaded gives false, and one already on screen
    // gives true without building a second panel.
    if (!m_Loaded || m_Panel)
        return m_Loaded;
    // Over the whole screen, in its points.
    const Screen* screen = Screen::MainScreen();
    const ScreenBounds bounds = screen != nullptr ? screen->GetBounds() : Screen().GetBounds();
    // Limits the strip to the screen so the page's height cannot go negative. A screen 320 high
    // has a page of 288 and the strip from y = 288; one 20 high is all strip and the page is 0
    // high.
    const float strip = std::min(kCloseStripHeight, bounds.height);
    m_Panel = std::make_unique<Panel>();
    m_Panel->page.SetFrame(OverlayRect{0, 0, bounds.width, bounds.height - strip});
    m_Panel->page.SetBackgroundColor("white");
    m_Panel->page.LoadHTMLString(PageOf(m_AdUnit));
    m_Panel->close.SetFrame(OverlayRect{0, bounds.height - strip, bounds.width, strip});
    m_Panel->close.SetBackgroundColor("white");
    m_Panel->close.SetTitle("Close");
    // The action holds the Live record and not the ad itself, so a tap that comes after the ad's
    // destruction does nothing.
    m_Panel->close.SetAction([live = m_Live] {
        if (live->interstitial != nullptr)
            Close(*live->interstitial);
    });
    // The strip goes on last, so it lies above the page.
    AddToKeyWindow(&m_Panel->page);
    AddToKeyWindow(&m_Panel->close);
    return true;
}

void DeliverPending()
{
    Service& service = GetService();
    std::deque<Arrival> arrivals;
    std::vector<std::unique_ptr<Interstitial::Panel>> retired;
    {
        std::lock_guard<std::mutex> lock(service.mutex);
        // Both lists are swapped out so delegates run without the lock. An answer that arrives
        // during the loop goes to the fresh list and waits for the next call; the retired panels
        // are freed on return.
        arrivals.swap(service.pending);
        retired.swap(service.retired);
    }
    for (Arrival& arrival : arrivals)
    {
        const bool loaded = arrival.answer.error.empty();
        // Looked up anew for each arrival, because an earlier delegate call in this loop may have
        // destroyed the ad. With both pointers null the arrival is dropped without a journal line.
        if (Banner* banner = arrival.live->banner)
        {
            Note("banner " + std::to_string(banner->Id()) + (loaded ? " loaded" : " failed: " + arrival.answer.error));
            // The flag is updated before the delegate is called, so IsLoaded already gives the new
            // state inside the callback.
            Access::BannerLoaded(*banner, loaded);
            if (BannerDelegate* delegate = banner->GetDelegate())
            {
                if (loaded)
                    delegate->BannerDidLoad(*banner);
                else
                    delegate->BannerDidFail(*banner, arrival.answer.error);
            }
        }
        else if (Interstitial* ad = arrival.live->interstitial)
        {
            Note("interstitial " + std::to_string(ad->Id()) +
                 (loaded ? " loaded" : " failed: " + arrival.answer.error));
            Access::InterstitialLoaded(*ad, loaded);
            if (InterstitialDelegate* delegate = ad->GetDelegate())
            {
                if (loaded)
                    delegate->InterstitialDidLoad(*ad);
                else
                    delegate->InterstitialDidFail(*ad, arrival.answer.error);
            }
        }
    }
}

namespace control
{
void QueueBannerAnswer(Answer answer)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.answers[0].push_back(std::move(answer));
    Match(service, 0);
}

void QueueInterstitialAnswer(Answer answer)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.answers[1].push_back(std::move(answer));
    Match(service, 1);
}

void ReleaseHeld()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    // The list is moved out first because Send appends to the same list while an answer is marked
    // held. Order is kept on release.
    std::vector<Arrival> held = std::move(service.held);
    service.held.clear();
    for (Arrival& arrival : held)
    {
        arrival.answer.held = false;
        Send(service, std::move(arrival));
    }
}

void WaitIdle()
{
    Service& service = GetService();
    std::unique_lock<std::mutex> lock(service.mutex);
    // Returns at once if no worker was ever needed. Afterwards the answers are on the pending
    // list; delegates hear them only through DeliverPending.
    service.idle.wait(lock, [&] { return service.toWorker.empty() && !service.workerBusy; });
}

int WaitingBanners()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return int(service.waiting[0].size());
}

int WaitingInterstitials()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return int(service.waiting[1].size());
}

void RefreshBanner(int id)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    auto found = service.ads.find(id);
    if (found == service.ads.end() || found->second->banner == nullptr)
        return;
    Record(service, "banner " + std::to_string(id) + " load again");
    // Queued directly instead of through StartLoad, since the ad already has its id. The banner
    // keeps its loaded state until the new answer is delivered.
    service.waiting[0].push_back({found->second});
    Match(service, 0);
}

void TapBanner(int id, bool willLeaveApplication)
{
    std::shared_ptr<Live> live = Find(id);
    Note("banner " + std::to_string(id) + " tap" + (willLeaveApplication ? " leaving" : ""));
    if (live == nullptr || live->banner == nullptr || live->banner->GetDelegate() == nullptr)
        return;
    // Find has released the lock by now, so the delegate may call back into this layer. The tap is
    // journalled even when there is no such banner or no delegate, but the action's outcome is
    // not.
    const bool began = live->banner->GetDelegate()->BannerActionShouldBegin(*live->banner, willLeaveApplication);
    Note("banner " + std::to_string(id) + (began ? " action began" : " action refused"));
}

void FinishBannerAction(int id)
{
    std::shared_ptr<Live> live = Find(id);
    Note("banner " + std::to_string(id) + " action finished");
    if (live != nullptr && live->banner != nullptr && live->banner->GetDelegate() != nullptr)
        live->banner->GetDelegate()->BannerActionDidFinish(*live->banner);
}

void UnloadInterstitial(int id)
{
    std::shared_ptr<Live> live = Find(id);
    Note("interstitial " + std::to_string(id) + " unloaded");
    if (live == nullptr || live->interstitial == nullptr)
        return;
    Access::InterstitialLoaded(*live->interstitial, false);
    if (InterstitialDelegate* delegate = live->interstitial->GetDelegate())
        delegate->InterstitialDidUnload(*live->interstitial);
}

void TapInterstitial(int id, bool willLeaveApplication)
{
    std::shared_ptr<Live> live = Find(id);
    Note("interstitial " + std::to_string(id) + " tap" + (willLeaveApplication ? " leaving" : ""));
    if (live != nullptr && live->interstitial != nullptr && live->interstitial->GetDelegate() != nullptr)
        live->interstitial->GetDelegate()->InterstitialActionShouldBegin(*live->interstitial, willLeaveApplication);
}

void FinishInterstitialAction(int id)
{
    std::shared_ptr<Live> live = Find(id);
    Note("interstitial " + std::to_string(id) + " action finished");
    // Takes the same path as a tap on the Close strip, so both ways of closing leave the same
    // state and journal line.
    if (live != nullptr && live->interstitial != nullptr)
        Close(*live->interstitial);
}

std::vector<std::string> Journal()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return service.journal;
}

void ClearJournal()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.journal.clear();
}

void Reset()
{
    // Must come before the lock below, since WaitIdle takes the same mutex. It moves arrivals
    // still with the worker to the pending list, where they are then cleared.
    WaitIdle();
    Service& service = GetService();
    // Declared before the lock guard, so it is destroyed after it: the old panels are freed with
    // the mutex already released.
    std::vector<std::unique_ptr<Interstitial::Panel>> retired;
    std::lock_guard<std::mutex> lock(service.mutex);
    retired.swap(service.retired);
    service.standInRead = false;
    service.standInFill = -1;
    // Fills already scheduled on the run loop cannot be withdrawn here; the new number makes them
    // do nothing when they run.
    ++service.generation;
    for (auto& queue : service.waiting)
        queue.clear();
    for (auto& queue : service.answers)
        queue.clear();
    service.held.clear();
    service.pending.clear();
    service.journal.clear();
    service.nextId = 1;
}
} // namespace control

} // namespace ads
