#include "Platform/GameKit/GameKit.h"

#include "Platform/OS/DataRoot.h"
#include "Platform/OS/OSReport.h"
#include "Platform/OS/PreferencesStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace gamekit
{
namespace
{
using Deliver = std::function<void(const Answer&)>;

// A request without its answer yet. It holds what delivery needs, so the caller's own objects may
// be gone by then.
struct WaitingRequest
{
    Deliver deliver;
    // Null for requests that cannot be cancelled; only a leaderboard load passes a flag.
    std::shared_ptr<std::atomic<bool>> cancelled;
    // What the stand-in answers about (Ask's subject).
    std::vector<std::string> subject;
    // The stand-in answers it; a sign-in handler's re-arm waits for the
    // control, or it would be answered again and again.
    bool standIn = true;
};

// Everything under one mutex; completions run on the worker outside it.
struct Service
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // One queue per kind, so a kind without answers does not hold up the others.
    std::deque<WaitingRequest> waiting[int(Request::kCount)];
    // Answers queued ahead of their requests; each is used once.
    std::deque<Answer> answers[int(Request::kCount)];
    // Pairs already matched whose answer is marked held. They stay here, and out of the idle
    // check, until ReleaseHeld.
    std::vector<std::pair<WaitingRequest, Answer>> held;
    std::deque<std::pair<WaitingRequest, Answer>> ready;
    bool running = false; // the worker is inside a completion
    // The worker is started by the first pair that is to be delivered, and then runs for the life
    // of the process.
    bool started = false;
    bool available = true;
    bool challengesSupported = true;
    bool authenticated = false;
    // The installed sign-in handler and whether a request waits to run it.
    AuthenticateHandler authenticateHandler;
    bool authenticateArmed = false;
    // The screen up (state -1: none) and the compose sheet up.
    int screenState = -1;
    std::function<void()> screenDidFinish;
    std::function<void(bool)> composeDone;
    // Not owned. The control functions call it without the lock, so it must outlive any such call.
    ChallengeEventDelegate* challengeDelegate = nullptr;
    Player local;
    std::vector<std::string> friendIDs;
    std::vector<std::string> journal;
    // Whether the file was read into the two maps below. Code that changes them calls ReadState
    // first.
    bool stateRead = false;
    // The highest reported value per category.
    std::map<std::string, int64_t> scores;
    std::map<std::string, double> progress;
    // The stand-in service (kStandInSetting), once the setting was read.
    bool standInRead = false;
    std::optional<StandInService> standIn;
};

// The worker's own calls never wait for the worker.
thread_local bool t_OnWorker = false;

Service& GetService()
{
    // Never destroyed: the worker may still wait on it at exit.
    static Service* const s_Service = new Service;
    return *s_Service;
}

// Takes one pair at a time, so completions run one after another in the order they were
// dispatched. It never returns.
void WorkerLoop(Service& service)
{
    t_OnWorker = true;
    std::unique_lock<std::mutex> lock(service.mutex);
    for (;;)
    {
        service.wake.wait(lock, [&] { return !service.ready.empty(); });
        std::pair<WaitingRequest, Answer> job = std::move(service.ready.front());
        service.ready.pop_front();
        // Set before the lock is released: the pair has already left the queue, and without this
        // mark a waiter would take the service for idle while the completion still runs.
        service.running = true;
        lock.unlock();
        // The flag is read just before delivery, so a cancel stops a completion that has not begun
        // but not one already running.
        if (!job.first.cancelled || !job.first.cancelled->load())
            job.first.deliver(job.second);
        lock.lock();
        service.running = false;
        // Requests answered during the completion are already in the queue, so waiters are woken
        // only once those have been delivered too.
        if (service.ready.empty())
            service.idle.notify_all();
    }
}

// Under the lock.
void Dispatch(Service& service, WaitingRequest waiting, Answer answer)
{
    if (answer.held)
    {
        // A held answer still used up its request, so later answers of the kind go to later
        // requests.
        service.held.emplace_back(std::move(waiting), std::move(answer));
        return;
    }
    if (!service.started)
    {
        service.started = true;
        // Detached, as nothing ever joins it; the service it refers to is never destroyed.
        std::thread(&WorkerLoop, std::ref(service)).detach();
    }
    service.ready.emplace_back(std::move(waiting), std::move(answer));
    service.wake.notify_one();
}

// Under the lock: pairs the oldest waiting request of the kind with the
// oldest answer.
void Match(Service& service, Request kind)
{
    auto& waiting = service.waiting[int(kind)];
    auto& answers = service.answers[int(kind)];
    // Goes on until the queue is empty or its front request has no answer. Requests behind that
    // one wait too, which keeps the order of a kind.
    while (!waiting.empty())
    {
        Answer answer;
        if (!answers.empty())
        {
            answer = std::move(answers.front());
            answers.pop_front();
        }
        else if (service.standIn && waiting.front().standIn)
            answer = StandInAnswer(*service.standIn, kind, waiting.front().subject);
        else
            break;
        WaitingRequest request = std::move(waiting.front());
        waiting.pop_front();
        Dispatch(service, std::move(request), std::move(answer));
    }
}

// Under the lock.
void JournalLine(Service& service, const std::string& line)
{
    service.journal.push_back(line);
    if (service.standIn)
        std::fprintf(stderr, "gamekit: %s\n", line.c_str());
}

// Under the lock. The service knows its player's friends without a load.
void KnowStandInFriends(Service& service)
{
    service.friendIDs.clear();
    for (const Player& fellow : service.standIn->friends)
        service.friendIDs.push_back(fellow.playerID);
}

// Under the lock, at the first request after a start or a reset.
void ReadStandIn(Service& service)
{
    if (service.standInRead)
        return;
    // Set before the setting is read, so a refused setting is reported once and not at each
    // request.
    service.standInRead = true;
    const std::string setting = GetStandardUserDefaults().GetString(kStandInSetting);
    if (setting.empty())
        return;
    StandInService standIn;
    std::string error;
    if (!ParseStandIn(setting, standIn, error))
    {
        service.journal.push_back("stand-in setting refused: " + error);
        std::fprintf(stderr, "gamekit stand-in setting refused: %s\n", error.c_str());
        return;
    }
    // Comes before the journal line below, which is then echoed to the error stream as well. The
    // player does not count as authenticated yet; that takes an answered sign-in request.
    service.standIn = std::move(standIn);
    KnowStandInFriends(service);
    JournalLine(service, "stand-in signed in as " + service.standIn->local.playerID);
}

// With the stand-in on, a caller off the worker returns once the worker
// delivered everything asked so far.
void SettleStandIn(Service& service, std::unique_lock<std::mutex>& lock)
{
    // The wait releases the lock so that the worker can deliver. On the worker itself it would
    // never end, because running stays true until the completion returns.
    if (service.standIn && !t_OnWorker)
        service.idle.wait(lock, [&] { return service.ready.empty() && !service.running; });
}

void Ask(Request kind, const std::string& line, Deliver deliver, std::shared_ptr<std::atomic<bool>> cancelled = nullptr,
         std::vector<std::string> subject = {})
{
    Service& service = GetService();
    std::unique_lock<std::mutex> lock(service.mutex);
    ReadStandIn(service);
    JournalLine(service, line);
    service.waiting[int(kind)].push_back({std::move(deliver), std::move(cancelled), std::move(subject)});
    Match(service, kind);
    SettleStandIn(service, lock);
}

void Note(const std::string& line)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    JournalLine(service, line);
}

std::string StatePath()
{
    return PlatformGetDataRoot() + "/GameKit/state.txt";
}

// Keys that would break a line of the file are not kept.
bool Storable(const std::string& key)
{
    return !key.empty() && key.find_first_of("\t\n\r") == std::string::npos;
}

} // namespace

// Each line holds a kind, a key and a value, separated by tabs: "score", "level1", "250" sets
// scores["level1"] to 250. A line that does not fit is skipped without affecting the others, and a
// key that occurs twice keeps its last good value. What the maps held before is dropped.
void ParseState(const std::string& text, std::map<std::string, int64_t>& scores,
                std::map<std::string, double>& progress)
{
    scores.clear();
    progress.clear();
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // A last line without a line feed is still read; start then passes the end and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find('\t');
        // Without a first tab the not-found value is handed on, so one test below covers a missing
        // first or second tab.
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        // A zero byte would end the C string early, and the number before it would pass as the
        // whole value.
        if (second == std::string::npos || line.find('\0') != std::string::npos)
            continue;
        const std::string kind = line.substr(0, first);
        const std::string key = line.substr(first + 1, second - first - 1);
        const std::string value = line.substr(second + 1);
        // An empty value must be refused here, since the number parsers would read it as 0 with
        // nothing left over.
        if (!Storable(key) || value.empty())
            continue;
        char* stop = nullptr;
        // The parsers set errno on failure but do not clear it on success, so an older error would
        // spoil a good line.
        errno = 0;
        if (kind == "score")
        {
            const long long number = std::strtoll(value.c_str(), &stop, 10);
            // The whole value must be a number in range: "12x" and "5", tab, "6" leave text
            // behind, and a value too large for 64 bits sets errno.
            if (errno == 0 && *stop == '\0')
                scores[key] = number;
        }
        else if (kind == "achievement")
        {
            // Progress is a percentage: what no report could have kept is skipped.
            const double number = std::strtod(value.c_str(), &stop);
            // The finite test refuses "nan" and "inf", which the parser accepts as numbers.
            if (errno == 0 && *stop == '\0' && std::isfinite(number))
                progress[key] = number;
        }
    }
}

namespace
{
// Under the lock.
void ReadState(Service& service)
{
    if (service.stateRead)
        return;
    // Set even if the file cannot be opened: a missing file means no stored values, and it is not
    // looked for again before a Reset.
    service.stateRead = true;
    service.scores.clear();
    service.progress.clear();
    FILE* file = std::fopen(StatePath().c_str(), "rb");
    if (file == nullptr)
        return;
    std::string all;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        all.append(buffer, got);
    std::fclose(file);
    ParseState(all, service.scores, service.progress);
}

// Under the lock. Written whole and renamed over the old file.
void WriteState(Service& service)
{
    // Needs ReadState to have run, because the file is rewritten from the maps alone. A failure
    // gives a warning at most: the values stay in memory and the caller is not told.
    if (!PlatformEnsureDataRoot())
        return;
    const std::string folder = PlatformGetDataRoot() + "/GameKit";
    ::mkdir(folder.c_str(), 0700);
    const std::string path = StatePath();
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr)
    {
        ReportFromOS(OSReportKind::kWarning, "GameKit: cannot write " + temporary);
        return;
    }
    for (const auto& [key, value] : service.scores)
        std::fprintf(file, "score\t%s\t%lld\n", key.c_str(), static_cast<long long>(value));
    // 17 significant digits bring a double back exactly when it is read again.
    for (const auto& [key, value] : service.progress)
        std::fprintf(file, "achievement\t%s\t%.17g\n", key.c_str(), value);
    // Flushing forces the buffered text out, so a write error is noticed before the old file is
    // replaced.
    const bool written = std::fflush(file) == 0;
    std::fclose(file);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
        ReportFromOS(OSReportKind::kWarning, "GameKit: cannot replace " + path);
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}
} // namespace

// The state a leaderboard request shares with its pending completion, so the request object may be
// dropped while a load is under way.
struct LeaderboardRequest::Shared
{
    std::atomic<bool> loading{false};
    // A pointer of its own, because the waiting request keeps just this flag for the worker to
    // read.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

// Attaches the shared state, which the other methods dereference without a check, so requests are
// to be made here or through CreateForPlayers.
std::shared_ptr<LeaderboardRequest> LeaderboardRequest::Create()
{
    auto request = std::make_shared<LeaderboardRequest>();
    request->m_Shared = std::make_shared<Shared>();
    return request;
}

// The named players replace both the player scope and the range when the answer is filtered.
std::shared_ptr<LeaderboardRequest> LeaderboardRequest::CreateForPlayers(std::vector<std::string> playerIDs)
{
    auto request = Create();
    request->m_PlayerIDs = std::move(playerIDs);
    return request;
}

bool LeaderboardRequest::IsLoading() const
{
    return m_Shared->loading.load();
}

// IsLoading turns false at once and the completion is not run. The request keeps its place in the
// queue and still uses up an answer. Nothing here clears the flag, so it covers later loads on
// this object too.
void LeaderboardRequest::Cancel()
{
    m_Shared->cancelled->store(true);
    m_Shared->loading.store(false);
}

// Sends the request and, on the worker, turns the raw answer into the result: filter by player,
// find the local player's score, then cut out the range. On an error or a "none" answer the result
// stays empty.
void LeaderboardRequest::Load(std::function<void(const LeaderboardResult&, const std::string& error)> done)
{
    std::shared_ptr<Shared> shared = m_Shared;
    shared->loading.store(true);
    const std::string line = "loadLeaderboard category=" + category + " time=" + std::to_string(timeScope) +
                             " players=" + std::to_string(playerScope) + " range=" + std::to_string(rangeFirst) + "," +
                             std::to_string(rangeCount) + (m_PlayerIDs.empty() ? "" : " ids=" + Join(m_PlayerIDs));
    // Copies, so changing or dropping the request after this call does not alter the load in
    // progress.
    const std::vector<std::string> ids = m_PlayerIDs;
    const std::string board = category;
    const int first = rangeFirst, count = rangeCount, scope = playerScope;
    Ask(
        Request::kLoadLeaderboard, line,
        [shared, done, ids, board, first, count, scope](const Answer& answer)
        {
            LeaderboardResult result;
            if (answer.error.empty() && !answer.none)
            {
                Service& service = GetService();
                std::vector<std::string> friends;
                Player local;
                std::optional<int64_t> stored;
                {
                    // What the filter needs is copied under the lock; the filtering and the
                    // completion then run without it.
                    std::lock_guard<std::mutex> lock(service.mutex);
                    friends = service.friendIDs;
                    local = service.local;
                    ReadState(service);
                    auto found = service.scores.find(board);
                    if (found != service.scores.end())
                        stored = found->second;
                }
                std::vector<Score> board_scores;
                for (const Score& score : answer.scores)
                {
                    // Named players come first, then the friends-only scope, which includes the
                    // local player. Any other scope takes each score.
                    const bool wanted =
                        !ids.empty() ? std::find(ids.begin(), ids.end(), score.playerID) != ids.end()
                        : scope == kPlayerScopeFriendsOnly
                            ? score.playerID == local.playerID ||
                                  std::find(friends.begin(), friends.end(), score.playerID) != friends.end()
                            : true;
                    if (wanted)
                        board_scores.push_back(score);
                    // Looked for before any filtering counts, so the local player's score is found
                    // even when the named players leave it out.
                    if (!local.playerID.empty() && score.playerID == local.playerID)
                        result.localPlayerScore = score;
                }
                // When the answer has no score of the local player, the best one kept on this
                // device stands in.
                if (!result.localPlayerScore && stored && !local.playerID.empty())
                {
                    Score score;
                    score.category = board;
                    score.value = *stored;
                    score.formattedValue = std::to_string(*stored);
                    score.playerID = local.playerID;
                    result.localPlayerScore = score;
                }
                // Counts the scores after the player filter but before the range is cut, so it can
                // be larger than the returned list.
                result.maxRange = static_cast<uint32_t>(board_scores.size());
                // Ranks count from 1; a player filter asks for everyone named.
                for (size_t i = 0; i < board_scores.size(); ++i)
                {
                    // The rank is the position in the filtered list, so the answer's scores have
                    // to come best first. With first 2 and count 3, indexes 1 to 3 are returned as
                    // ranks 2, 3 and 4. The 64-bit sum below cannot overflow for a large first and
                    // count.
                    const int64_t rank = int64_t(i) + 1;
                    if (!ids.empty() || (rank >= first && rank < int64_t(first) + count))
                        result.scores.push_back(board_scores[i]);
                }
                result.title = answer.title;
            }
            // An error outweighs "none", so the completion never sees both.
            result.none = answer.none && answer.error.empty();
            // Cleared before the completion, which may ask IsLoading or start another load.
            shared->loading.store(false);
            done(result, answer.error);
        },
        shared->cancelled, {category});
}

bool IsAvailable()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return service.available;
}

// On success the player is stored before the completion runs, so LocalPlayer is already right
// inside it. On an error the earlier sign-in state stays, unlike with the installed handler.
void Authenticate(ErrorDone done)
{
    Ask(Request::kAuthenticate, "authenticate",
        [done](const Answer& answer)
        {
            if (answer.error.empty())
            {
                Service& service = GetService();
                std::lock_guard<std::mutex> lock(service.mutex);
                service.authenticated = true;
                service.local = answer.player;
            }
            done(answer.error);
        });
}

bool IsAuthenticated()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return service.authenticated;
}

// An empty Player until a sign-in succeeded, even if an earlier player is still stored.
Player LocalPlayer()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return service.authenticated ? service.local : Player();
}

// A successful answer replaces the known friends; an error leaves them. They matter to later
// friends-only leaderboard loads.
void LoadFriends(PlayersDone done)
{
    Ask(Request::kLoadFriends, "loadFriends",
        [done](const Answer& answer)
        {
            if (answer.error.empty())
            {
                Service& service = GetService();
                std::lock_guard<std::mutex> lock(service.mutex);
                service.friendIDs.clear();
                for (const Player& player : answer.players)
                    service.friendIDs.push_back(player.playerID);
            }
            done(answer.players, answer.error);
        });
}

void LoadPlayers(const std::vector<std::string>& playerIDs, PlayersDone done)
{
    Ask(Request::kLoadPlayers, "loadPlayers ids=" + Join(playerIDs),
        [done](const Answer& answer) { done(answer.players, answer.error); }, nullptr, playerIDs);
}

void LoadPhoto(const std::string& playerID, ImageDone done)
{
    Ask(Request::kLoadPhoto, "loadPhoto " + playerID,
        [done](const Answer& answer) { done(answer.image, answer.error); }, nullptr, {playerID});
}

void LoadAchievementDescriptions(
    std::function<void(const std::vector<AchievementDescription>&, const std::string&)> done)
{
    Ask(Request::kLoadDescriptions, "loadAchievementDescriptions",
        [done](const Answer& answer) { done(answer.descriptions, answer.error); });
}

void LoadDescriptionImage(const std::string& identifier, ImageDone done)
{
    Ask(Request::kLoadDescriptionImage, "loadDescriptionImage " + identifier,
        [done](const Answer& answer) { done(answer.image, answer.error); }, nullptr, {identifier});
}

void LoadAchievements(std::function<void(const std::vector<Achievement>&, const std::string&)> done)
{
    Ask(Request::kLoadAchievements, "loadAchievements",
        [done](const Answer& answer) { done(answer.achievements, answer.error); });
}

// Progress never falls: after 60 a report of 40 keeps 60. An identifier that cannot be stored is
// not kept, but the completion still hears success.
void ReportAchievement(const std::string& identifier, double percent, ErrorDone done)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", percent);
    Ask(Request::kReportAchievement, "reportAchievement " + identifier + " " + text,
        [done, identifier, percent](const Answer& answer)
        {
            if (answer.error.empty() && Storable(identifier))
            {
                Service& service = GetService();
                std::lock_guard<std::mutex> lock(service.mutex);
                // Before the change, or the rewrite below would drop what the file held from
                // earlier runs.
                ReadState(service);
                // A new identifier starts at 0, so a negative percentage is kept as 0.
                double& kept = service.progress[identifier];
                kept = std::max(kept, percent);
                WriteState(service);
            }
            done(answer.error);
        });
}

void ResetAchievements(ErrorDone done)
{
    Ask(Request::kResetAchievements, "resetAchievements",
        [done](const Answer& answer)
        {
            if (answer.error.empty())
            {
                Service& service = GetService();
                std::lock_guard<std::mutex> lock(service.mutex);
                // Reading first keeps the scores, which share the file and are written back with
                // the emptied progress.
                ReadState(service);
                service.progress.clear();
                WriteState(service);
            }
            done(answer.error);
        });
}

// Keeps the highest value: after 100 a report of 80 changes nothing. The context appears in the
// journal only, and only when it is not 0.
void ReportScore(int64_t value, const std::string& category, ErrorDone done, uint64_t context)
{
    Ask(Request::kReportScore,
        "reportScore " + category + " " + std::to_string(value) +
            (context != 0 ? " context=" + std::to_string(context) : std::string()),
        [done, value, category](const Answer& answer)
        {
            if (answer.error.empty() && Storable(category))
            {
                Service& service = GetService();
                std::lock_guard<std::mutex> lock(service.mutex);
                ReadState(service);
                auto found = service.scores.find(category);
                // The explicit test for a missing entry lets a first score be negative; comparing
                // with a default of 0 would lose it.
                if (found == service.scores.end() || found->second < value)
                    service.scores[category] = value;
                WriteState(service);
            }
            done(answer.error);
        });
}

void LoadScores(const std::string& category, std::function<void(const std::vector<Score>&, const std::string&)> done)
{
    Ask(Request::kLoadScores, "loadScores " + category,
        [done](const Answer& answer) { done(answer.scores, answer.error); }, nullptr, {category});
}

// Leaves only a journal line. Unlike PresentScreen it puts no screen up, so IsScreenPresented does
// not change.
void ShowAchievementsUI()
{
    Note("showAchievements");
}

void ShowLeaderboardUI(const std::string& category, int timeScope)
{
    Note("showLeaderboard " + (category.empty() ? std::string("<all>") : category) +
         " time=" + std::to_string(timeScope));
}

void SetShowsCompletionBanner(bool show)
{
    Note(std::string("completionBanner ") + (show ? "on" : "off"));
}

namespace
{
// Null tells the completion that there is no list, because of an error or a "none" answer; an
// empty list comes as a valid pointer. The list lives only as long as the call, so a completion
// that keeps it must copy it.
template <class T> void DeliverList(const ListDone<T>& done, const Answer& answer, const std::vector<T>& list)
{
    done(answer.none || !answer.error.empty() ? nullptr : &list, answer.error);
}

// Any state other than the two named ones counts as leaderboards.
const char* ScreenName(int state)
{
    return state == kScreenChallenges ? "challenges" : state == kScreenAchievements ? "achievements" : "leaderboards";
}

// Runs the handler installed last with one answer, then waits for the next.
void ArmAuthenticateHandler(Service& service, bool standIn)
{
    // At most one request waits for the handler, however often one is installed. The caller holds
    // the lock.
    if (service.authenticateArmed)
        return;
    service.authenticateArmed = true;
    service.waiting[int(Request::kAuthenticate)].push_back({[](const Answer& answer)
                                                            {
                                                                Service& shared = GetService();
                                                                AuthenticateHandler handler;
                                                                {
                                                                    std::lock_guard<std::mutex> lock(shared.mutex);
                                                                    // A sign-in view means that the player has still to
                                                                    // act, so the sign-in state stays as it is. Without
                                                                    // one the answer decides: an error or "none" signs
                                                                    // the player out.
                                                                    if (!answer.signInView)
                                                                    {
                                                                        shared.authenticated =
                                                                            answer.error.empty() && !answer.none;
                                                                        if (shared.authenticated)
                                                                            shared.local = answer.player;
                                                                    }
                                                                    // Read at delivery, so the handler installed last
                                                                    // runs even if the request was queued for an earlier
                                                                    // one.
                                                                    handler = shared.authenticateHandler;
                                                                    // Cleared first, or the re-arm in the next line
                                                                    // would return without queueing anything.
                                                                    shared.authenticateArmed = false;
                                                                    ArmAuthenticateHandler(shared, false);
                                                                }
                                                                // Runs outside the lock, so the handler may call the
                                                                // service or install another handler.
                                                                if (handler)
                                                                    handler(answer.signInView, answer.error);
                                                            },
                                                            nullptr,
                                                            {},
                                                            standIn});
    // An answer queued beforehand is used at once.
    Match(service, Request::kAuthenticate);
}
} // namespace

void SetAuthenticateHandler(AuthenticateHandler handler)
{
    Service& service = GetService();
    std::unique_lock<std::mutex> lock(service.mutex);
    ReadStandIn(service);
    JournalLine(service, "setAuthenticateHandler");
    service.authenticateHandler = std::move(handler);
    ArmAuthenticateHandler(service, true);
    SettleStandIn(service, lock);
}

// Shares the queue of LoadFriends, so answers go to the calls of both in the order they were made.
// A "none" answer leaves the known friends alone and delivers null.
void LoadFriendIdentifiers(ListDone<std::string> done)
{
    Ask(Request::kLoadFriends, "loadFriends",
        [done](const Answer& answer)
        {
            std::vector<std::string> ids;
            for (const Player& player : answer.players)
                ids.push_back(player.playerID);
            if (answer.error.empty() && !answer.none)
            {
                Service& service = GetService();
                std::lock_guard<std::mutex> lock(service.mutex);
                service.friendIDs = ids;
            }
            DeliverList(done, answer, ids);
        });
}

void LoadPlayersForIdentifiers(const std::vector<std::string>& playerIDs, ListDone<Player> done)
{
    Ask(Request::kLoadPlayers, "loadPlayers ids=" + Join(playerIDs),
        [done](const Answer& answer) { DeliverList(done, answer, answer.players); }, nullptr, playerIDs);
}

void LoadPhotoForSize(const std::string& playerID, int size,
                      std::function<void(const Image* photo, const std::string& error)> done)
{
    Ask(Request::kLoadPhoto, "loadPhoto " + playerID + " size=" + std::to_string(size),
        [done](const Answer& answer)
        { done(answer.none || !answer.error.empty() ? nullptr : &answer.image, answer.error); }, nullptr,
        {playerID});
}

void LoadLeaderboards(ListDone<Leaderboard> done)
{
    Ask(Request::kLoadLeaderboards, "loadLeaderboards",
        [done](const Answer& answer) { DeliverList(done, answer, answer.leaderboards); });
}

void LoadAchievementList(ListDone<Achievement> done)
{
    Ask(Request::kLoadAchievements, "loadAchievements",
        [done](const Answer& answer) { DeliverList(done, answer, answer.achievements); });
}

void LoadAchievementDescriptionList(ListDone<AchievementDescription> done)
{
    Ask(Request::kLoadDescriptions, "loadAchievementDescriptions",
        [done](const Answer& answer) { DeliverList(done, answer, answer.descriptions); });
}

void LoadReceivedChallenges(ListDone<Challenge> done)
{
    Ask(Request::kLoadChallenges, "loadReceivedChallenges",
        [done](const Answer& answer) { DeliverList(done, answer, answer.challenges); });
}

// One request and one answer cover the whole batch, and the file is written once. Each category
// keeps its highest value, so 50 and 70 for the same one leave 70. In the journal a score reads
// category=value/context.
void ReportScores(const std::vector<Score>& scores, ErrorDone done)
{
    std::string line = "reportScores";
    for (const Score& score : scores)
        line += " " + score.category + "=" + std::to_string(score.value) + "/" + std::to_string(score.context);
    Ask(Request::kReportScore, line,
        [done, scores](const Answer& answer)
        {
            if (answer.error.empty())
            {
                Service& service = GetService();
                std::lock_guard<std::mutex> lock(service.mutex);
                ReadState(service);
                for (const Score& score : scores)
                {
                    // A category that cannot be stored is passed over without stopping the rest of
                    // the batch.
                    if (!Storable(score.category))
                        continue;
                    auto found = service.scores.find(score.category);
                    if (found == service.scores.end() || found->second < score.value)
                        service.scores[score.category] = score.value;
                }
                WriteState(service);
            }
            done(answer.error);
        });
}

bool AreChallengesSupported()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return service.challengesSupported;
}

// Replaces a screen already up, and the earlier didFinish is dropped without being called. The
// state must be 0 or more, as below 0 means that no screen is up.
void PresentScreen(int state, const std::string& leaderboard, int timeScope, std::function<void()> didFinish)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    std::string line = std::string("present ") + ScreenName(state);
    if (state == kScreenLeaderboards)
        line += " category=" + (leaderboard.empty() ? std::string("<all>") : leaderboard) +
                " time=" + std::to_string(timeScope);
    JournalLine(service, line);
    service.screenState = state;
    service.screenDidFinish = std::move(didFinish);
}

// Drops the screen's didFinish without calling it. The completion runs on the calling thread after
// the lock is released, even if no screen was up.
void DismissScreen(std::function<void()> completion)
{
    {
        Service& service = GetService();
        std::lock_guard<std::mutex> lock(service.mutex);
        JournalLine(service, "dismissScreen");
        service.screenState = -1;
        service.screenDidFinish = nullptr;
    }
    if (completion)
        completion();
}

bool IsScreenPresented()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return service.screenState >= 0;
}

// The completion waits for FinishCompose. A second sheet replaces the first, whose completion is
// then never called.
void PresentChallengeCompose(int64_t value, const std::string& leaderboard, const std::optional<std::string>& message,
                             std::function<void(bool issued)> done)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    JournalLine(service, "presentChallengeCompose " + leaderboard + " " + std::to_string(value) +
                              (message ? " message=" + *message : std::string()));
    service.composeDone = std::move(done);
}

void IssueScoreChallenge(const Score& score, const std::vector<std::string>& playerIDs,
                         const std::optional<std::string>& message)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    JournalLine(service, "issueChallenge " + score.category + " " + std::to_string(score.value) +
                              " to=" + Join(playerIDs) + (message ? " message=" + *message : std::string()));
}

// Null takes the delegate away. The caller keeps ownership.
void SetChallengeEventDelegate(ChallengeEventDelegate* delegate)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.challengeDelegate = delegate;
}

// The pointer is used after the lock is released, so the lock does not protect the delegate from
// being deleted meanwhile.
ChallengeEventDelegate* GetChallengeEventDelegate()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return service.challengeDelegate;
}

// The best value kept on this device. The first use reads the file, so it works without a sign-in
// or an answer.
std::optional<int64_t> StoredScore(const std::string& category)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    ReadState(service);
    auto found = service.scores.find(category);
    return found != service.scores.end() ? std::optional<int64_t>(found->second) : std::nullopt;
}

std::optional<double> StoredProgress(const std::string& identifier)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    ReadState(service);
    auto found = service.progress.find(identifier);
    return found != service.progress.end() ? std::optional<double>(found->second) : std::nullopt;
}

namespace control
{
void UseStandIn(std::optional<StandInService> standIn)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.standInRead = true;
    service.standIn = std::move(standIn);
    if (service.standIn)
        KnowStandInFriends(service);
    if (service.standIn)
        for (Request kind = Request(0); kind < Request::kCount; kind = Request(int(kind) + 1))
            Match(service, kind);
}

// The answer goes to the oldest waiting request of the kind, or is kept for the next one. A kind
// out of range is ignored, as it would index outside the queues.
void QueueAnswer(Request kind, Answer answer)
{
    if (int(kind) < 0 || kind >= Request::kCount)
        return;
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.answers[int(kind)].push_back(std::move(answer));
    Match(service, kind);
}

void ReleaseHeld()
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    std::vector<std::pair<WaitingRequest, Answer>> held = std::move(service.held);
    service.held.clear();
    for (auto& [waiting, answer] : held)
    {
        // Must be cleared, or Dispatch would put the pair straight back among the held ones. The
        // pairs keep their order.
        answer.held = false;
        Dispatch(service, std::move(waiting), std::move(answer));
    }
}

// Returns once nothing is queued for delivery and no completion runs. Unanswered requests and held
// pairs do not count. It must not be called from a completion, which would wait for itself.
void WaitIdle()
{
    Service& service = GetService();
    std::unique_lock<std::mutex> lock(service.mutex);
    service.idle.wait(lock, [&] { return service.ready.empty() && !service.running; });
}

// Counts requests without an answer, cancelled ones included; a held pair is no longer among them.
int Waiting(Request kind)
{
    if (int(kind) < 0 || kind >= Request::kCount)
        return 0;
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    return int(service.waiting[int(kind)].size());
}

void SetAvailable(bool available)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.available = available;
}

void SetChallengesSupported(bool supported)
{
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    service.challengesSupported = supported;
}

// Calls the screen's didFinish but leaves the screen up: taking it down is the job of
// DismissScreen.
bool FinishScreen()
{
    std::function<void()> didFinish;
    {
        Service& service = GetService();
        std::lock_guard<std::mutex> lock(service.mutex);
        if (service.screenState < 0)
            return false;
        service.journal.push_back("finishScreen");
        // A copy, because didFinish may call DismissScreen, which clears the stored function while
        // this one is still running.
        didFinish = service.screenDidFinish;
    }
    if (didFinish)
        didFinish();
    return true;
}

// Works once for each sheet. False when no completion is waiting, which is also so for a sheet
// presented without one.
bool FinishCompose(bool issued)
{
    std::function<void(bool)> done;
    {
        Service& service = GetService();
        std::lock_guard<std::mutex> lock(service.mutex);
        if (!service.composeDone)
            return false;
        done = std::move(service.composeDone);
        // A moved-from function has no defined content, so it is emptied explicitly. This comes
        // before the call, so the completion can present another sheet.
        service.composeDone = nullptr;
        service.journal.push_back(std::string("finishCompose ") + (issued ? "sent" : "cancelled"));
    }
    done(issued);
    return true;
}

// The delegate is called on the calling thread, not on the worker. Without a delegate nothing
// happens.
void SelectChallenge(const Challenge* challenge)
{
    if (ChallengeEventDelegate* delegate = GetChallengeEventDelegate())
        delegate->localPlayerDidSelectChallenge(challenge);
}

// Asks about the banner first and reports the event afterwards, whatever the reply; only a yes
// leaves a journal line.
void ReceiveChallenge(const Challenge* challenge)
{
    if (ChallengeEventDelegate* delegate = GetChallengeEventDelegate())
    {
        if (delegate->shouldShowBannerForLocallyReceivedChallenge(challenge))
            Note("banner received");
        delegate->localPlayerDidReceiveChallenge(challenge);
    }
}

void CompleteChallengeLocally(const Challenge* challenge)
{
    if (ChallengeEventDelegate* delegate = GetChallengeEventDelegate())
    {
        if (delegate->shouldShowBannerForLocallyCompletedChallenge(challenge))
            Note("banner completed");
        delegate->localPlayerDidCompleteChallenge(challenge);
    }
}

void CompleteChallengeRemotely(const Challenge* challenge)
{
    if (ChallengeEventDelegate* delegate = GetChallengeEventDelegate())
    {
        if (delegate->shouldShowBannerForRemotelyCompletedChallenge(challenge))
            Note("banner remotelyCompleted");
        delegate->remotePlayerDidCompleteChallenge(challenge);
    }
}

// Starts afresh for the next test. Not for use inside a completion, since it first waits for the
// worker.
void Reset()
{
    // Lets completions already due finish first, so they do not write into the state after it has
    // been cleared.
    WaitIdle();
    Service& service = GetService();
    std::lock_guard<std::mutex> lock(service.mutex);
    // The completions of requests still waiting are dropped without being called.
    for (auto& queue : service.waiting)
        queue.clear();
    for (auto& queue : service.answers)
        queue.clear();
    service.held.clear();
    service.available = true;
    service.challengesSupported = true;
    service.authenticated = false;
    service.authenticateHandler = nullptr;
    service.authenticateArmed = false;
    service.screenState = -1;
    service.screenDidFinish = nullptr;
    service.composeDone = nullptr;
    service.challengeDelegate = nullptr;
    service.local = Player();
    service.friendIDs.clear();
    service.journal.clear();
    // The file stays on disk, and the next use reads scores and progress from it again.
    service.stateRead = false;
    service.standInRead = false;
    service.standIn.reset();
}

// Gives a copy and keeps the entries; ClearJournal empties them.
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
} // namespace control

} // namespace gamekit
