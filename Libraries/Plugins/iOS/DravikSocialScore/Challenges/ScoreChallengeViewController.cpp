/*
 * Keeps the score challenges the local player has received and drives the views built on them: the
 * list with its detail page, the photo strip and the send view. Challenges arrive by delegate call
 * or by LoadReceivedChallenges(), pass a category filter and a hash set, go out as JSON and fill
 * the table. m_Mutex guards the list, the players and the generation; the photo cache has its own
 * mutex, which may be taken inside m_Mutex but not the other way round. The hash links a row, its
 * button, the posted JSON and later detail or strip calls. The C functions reach all this through
 * one shared controller.
 */
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/SocialScoreJson.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSActivityView.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/Screen.h"
#include "Platform/OS/ViewControllers.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace DravikPlugins
{

namespace
{
constexpr const char* kDesignDataObject = "_DesignData(Clone)";
constexpr const char* kChallengesScreenObject = "UIChallengesViewController";
constexpr const char* kDefaultSendBoard = "Quenmoor2HighScores";
constexpr float kDetailFontSize = 16.0f;  // the names and the challenger's line
constexpr float kMessageFontSize = 14.0f; // the challenge message
constexpr ViewColour kBlackText{0.0f, 0.0f, 0.0f, 1.0f};

// One FNV-1a pass over the text, then one more step with 0xff as an end mark. Without the mark
// "ab" followed by "c" would hash like "a" followed by "bc"; 0xff does not occur in valid UTF-8,
// so text can't imitate it.
void Mix(uint32_t& h, const std::string& text)
{
    for (unsigned char c : text)
    {
        h ^= c;
        h *= 16777619u;
    }
    h ^= 0xffu; // field end
    h *= 16777619u;
}

// The same FNV-1a step over the value's bytes as they lie in memory. It needs no end mark because
// the fields passed here have a fixed size.
void MixBytes(uint32_t& h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= 16777619u;
    }
}

std::string Fixed2(float value)
{
    // Room enough for the largest float: 39 digits, a sign, the point, two decimals and the end
    // zero come to 44.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}
} // namespace

// Identity of a challenge: issuer, receiver, board, score value and issue date. Message and
// formatted text stay out, so two copies that differ only there count as the same one. The order
// of the steps is part of the result, and the value is handed out in the JSON and comes back in
// later calls, so both sides must use the same one.
uint32_t ChallengeHash(const gamekit::Challenge& c)
{
    uint32_t h = 2166136261u;
    Mix(h, c.issuingPlayerID);
    Mix(h, c.receivingPlayerID);
    Mix(h, c.score.category);
    MixBytes(h, &c.score.value, sizeof c.score.value);
    MixBytes(h, &c.issueDate, sizeof c.issueDate);
    return h;
}

// Refuses anything that isn't a score challenge, and the two boards named here. Other boards pass,
// so a new board is accepted unless it is added to this test.
bool IsSupportedChallengeCategory(const gamekit::Challenge& c)
{
    return c.isScore && c.score.category != "Quenmoor2DistanceRun" && c.score.category != "Quenmoor2CoinsCollected";
}

bool ReceivedChallengeList::Add(const gamekit::Challenge& challenge)
{
    const uint32_t hash = ChallengeHash(challenge);
    // insert() reports false for a hash already held, and the challenge is then left out. Set and
    // vector change together; an entry put in the vector alone could be added twice.
    if (!hashes.insert(hash).second)
        return false;
    entries.push_back({hash, challenge});
    return true;
}

void ReceivedChallengeList::Clear()
{
    entries.clear();
    hashes.clear();
}

// One entry gives {"challenges":[{"score":"1200","category":"Board","hash":"77"}]}; with
// forcePrompt the member "forcePrompt":true follows the array. Score and hash are written as
// quoted decimal text. An empty list still gives a complete object with an empty array.
std::string ChallengeListMessage(const std::vector<ReceivedChallenge>& challenges, bool forcePrompt)
{
    std::string out = "{\"challenges\":[";
    out.reserve(64 + challenges.size() * 96);
    // The comma hangs on this flag and not on the position, since entries that aren't scores are
    // skipped and the first one written need not be the first in the list.
    bool first = true;
    for (const ReceivedChallenge& entry : challenges)
    {
        if (!entry.challenge.isScore)
            continue;
        out += first ? "{\"score\":\"" : ",{\"score\":\"";
        out += std::to_string(entry.challenge.score.value);
        out += "\",\"category\":";
        AppendJsonText(out, entry.challenge.score.category);
        out += ",\"hash\":\"";
        out += std::to_string(entry.hash);
        out += "\"}";
        first = false;
    }
    out += ']';
    if (forcePrompt)
        out += ",\"forcePrompt\":true";
    out += '}';
    return out;
}

// On a phone top and bottom are divided by the screen scale, or by 2 when the scale is 1; on a
// tablet they are used as they come. top counts upwards, so a negative value moves the table down.
// Phone, scale 2, height 480, top -88, bottom 100: t is -44 and b is 50, the table starts at 44
// and is 480 - 50 - 44 = 386 high, which ends it 50 above the screen's lower edge.
ChallengeRect ChallengeListTableFrame(bool pad, float scale, float width, float height, float top, float bottom)
{
    float t = top, b = bottom;
    if (!pad)
    {
        const float k = scale == 1.0f ? 2.0f : scale;
        t = top / k;
        b = bottom / k;
    }
    return {0.0f, -t, width, height - b + t};
}

// The value posted as yPortrait. Phone, scale 2, height 480, y 100: (100 + 240) * (960 / 960) *
// 0.77 = 261.8. At scale 1 a phone gives 100 * 0.158 = 15.8. A tablet adds half the height only
// above scale 1. Without a screen the caller passes scale 1, which on a phone takes the branch
// that doesn't divide by the height.
float ChallengeDetailPortraitY(bool pad, float scale, float height, float y)
{
    if (!pad)
        return scale == 1.0f ? y * 0.158f : (y + height / 2.0f) * (960.0f / (height * scale)) * 0.77f;
    return scale > 1.0f ? y + height / 2.0f : y;
}

// c is the distance of the table's centre above the middle of the screen. Phone, scale 2, screen
// 480, c 60, h 400: both are halved, giving centre 240 - 30 = 210 and height 200. A tablet above
// scale 1 halves c but keeps h. A phone at scale 1 keeps c and halves the space left over instead:
// 480 - 80 * 0.5 = 440.
EndRunTableGeometry EndRunChallengeTableGeometry(bool pad, float scale, float screenHeight, float c, float h)
{
    if (scale > 1.0f)
    {
        c /= scale;
        if (!pad)
            h /= scale;
    }
    else if (!pad)
    {
        h = screenHeight - (screenHeight - h) * 0.5f;
    }
    return {screenHeight * 0.5f - c, h};
}

// Turns an offset from the screen's middle, y pointing up, into a point with y pointing down. A
// phone shrinks the offset by 0.5 * 0.842 = 0.421: on 320 by 480, x -100 and y 50 give 117.9 and
// 218.95.
void EndPhotoCentre(bool pad, float width, float height, float x, float y, float& cx, float& cy)
{
    const float f = pad ? 1.0f : 0.5f * 0.842f;
    cx = width / 2.0f + f * x;
    cy = height / 2.0f - f * y;
}

std::string GroupedDecimal(int64_t value)
{
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest int64_t, whose positive value doesn't fit
    // in the signed type.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before 2 and one before 5. Testing i first keeps 123 from starting with a comma.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// The platform's own formatted text wins; the grouped number stands in when that text is empty.
std::string ChallengeRowScoreText(const gamekit::Score& score)
{
    const std::string value = score.formattedValue.empty() ? GroupedDecimal(score.value) : score.formattedValue;
    return score.category == kNoResurrectionBoard ? value + " (No Save Me)" : value;
}

std::string ChallengeDetailText(const std::string& name, const gamekit::Score& score,
                                const std::optional<std::string>& message)
{
    std::string text = name + "'s Challenge:\nScore " + score.formattedValue + "\n";
    // Both cases end one line, so the quoted message starts on the same line with or without the
    // note.
    text += score.category == kNoResurrectionBoard ? "(No Save Me)\n" : "\n";
    if (message)
        text += "\"" + *message + "\"\n";
    return text;
}

namespace
{
ScoreChallengeViewController* s_Shared = nullptr;

// Shared by the static photo methods, which run without a controller. Code that holds this mutex
// must not go on to take m_Mutex: LoadPlayers() and ResetForTests() take them in the order
// m_Mutex, then this one, and the reverse could deadlock.
struct PhotoCache
{
    std::mutex mutex;
    std::map<std::string, ImagePixels> photos;
};

PhotoCache& Photos()
{
    static PhotoCache cache;
    return cache;
}

// Null when there is no root controller. The callers then skip attaching their view but still
// update their own state.
View* WrapperView()
{
    ViewController* root = GetWindowRootViewController();
    return root ? root->view() : nullptr;
}
} // namespace

// Stores a copy under the player's id, replacing an earlier photo, and returns the same pixels so
// that the caller needn't look them up again. A photo without a positive width and height is
// refused and leaves the cache as it was.
std::optional<ImagePixels> ScoreChallengeViewController::CachePhoto(const std::string& playerID,
                                                                    const gamekit::Image& photo)
{
    if (photo.width <= 0 || photo.height <= 0)
        return std::nullopt;
    ImagePixels pixels;
    pixels.width = photo.width;
    pixels.height = photo.height;
    pixels.rgba = photo.rgba;
    PhotoCache& cache = Photos();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.photos[playerID] = pixels;
    return pixels;
}

std::optional<ImagePixels> ScoreChallengeViewController::CachedPhoto(const std::string& playerID)
{
    PhotoCache& cache = Photos();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.photos.find(playerID);
    if (found == cache.photos.end())
        return std::nullopt;
    return found->second;
}

std::shared_ptr<const ChallengeCellLayout> ScoreChallengeViewController::CellLayoutOrLog()
{
    std::shared_ptr<const ChallengeCellLayout> layout = ChallengeCell::nib();
    if (!layout)
        SocialScoreLog("Unable to load nib for class %s", ChallengeCell::nibName());
    return layout;
}

// AddGCMethods() runs on each call and not only on creation, so the controller takes the delegate
// place again whenever it is found empty.
ScoreChallengeViewController& ScoreChallengeViewController::sharedViewController()
{
    if (!s_Shared)
        s_Shared = new ScoreChallengeViewController(); // lives until the process ends
    s_Shared->AddGCMethods();
    return *s_Shared;
}

void ScoreChallengeViewController::ResetForTests()
{
    if (!s_Shared)
        return;
    if (gamekit::GetChallengeEventDelegate() == s_Shared)
        gamekit::SetChallengeEventDelegate(nullptr);
    // Kept, not deleted: a request still waiting holds it; its answer is
    // dropped by the generation.
    std::lock_guard<std::mutex> lock(s_Shared->m_Mutex);
    // Moving the generation on makes the challenge and player answers still under way fail their
    // comparison, so they can't refill the lists cleared here.
    const uint64_t generation = s_Shared->m_Generation + 1;
    s_Shared->m_Received.Clear();
    s_Shared->m_PlayerIDs.clear();
    s_Shared->m_Players.clear();
    {
        std::lock_guard<std::mutex> photos(Photos().mutex);
        Photos().photos.clear();
    }
    s_Shared->m_ListShown = false;
    s_Shared->m_X = 0.0f;
    s_Shared->m_TableFrame = ChallengeRect();
    s_Shared->m_DetailText.clear();
    s_Shared->m_Strip = PhotoStrip();
    s_Shared->m_Send = SendView();
    s_Shared->m_Generation = generation;
    if (s_Shared->m_SendView)
    {
        s_Shared->m_SendView->clearTable();
        s_Shared->m_SendView->RemoveFromSuperview();
    }
    if (s_Shared->m_View)
        s_Shared->m_View->RemoveFromSuperview();
    // The strip is built only when missing, so dropping it lets the next showEndPhotos() place it
    // afresh. The list table and the send view are only taken off the screen and are used again.
    s_Shared->m_StripView.reset();
    s_Shared->m_StripPortraits.reset();
}

void ScoreChallengeViewController::AddGCMethods()
{
    SocialScoreVerboseLog("AddGCMethods entry");
    if (!gamekit::AreChallengesSupported())
    {
        SocialScoreVerboseLog("AddGCMethods early out, no GKChallengeClass found");
        return;
    }
    if (!gamekit::GetChallengeEventDelegate())
    {
        SocialScoreVerboseLog("AddGCMethods, delegate is NULL, setting it to self");
        gamekit::SetChallengeEventDelegate(this);
    }
    // A delegate set by someone else keeps every handler it has: the
    // interface's own defaults stand for the ones it lacks.
}

void ScoreChallengeViewController::localPlayerDidReceiveChallenge(const gamekit::Challenge* challenge)
{
    sharedViewController().didReceiveChallenge(challenge);
}

// Selecting a challenge takes the same path as receiving one. One that is already held is not
// added a second time, but the list is still sent with the prompt.
void ScoreChallengeViewController::localPlayerDidSelectChallenge(const gamekit::Challenge* challenge)
{
    sharedViewController().didReceiveChallenge(challenge);
}

// The caller must hold m_Mutex, which this does not take. The issuer is noted even when the
// challenge itself is a duplicate; an id is listed once, in order of first arrival.
void ScoreChallengeViewController::KeepChallenge(const gamekit::Challenge& challenge)
{
    m_Received.Add(challenge);
    if (std::find(m_PlayerIDs.begin(), m_PlayerIDs.end(), challenge.issuingPlayerID) == m_PlayerIDs.end())
        m_PlayerIDs.push_back(challenge.issuingPlayerID);
}

void ScoreChallengeViewController::didReceiveChallenge(const gamekit::Challenge* challenge)
{
    if (!challenge || !challenge->isScore)
    {
        SocialScoreLog("+++++ CHALLENGE didReceiveChallenge BAD type is not a score challenge, breaking out");
        return;
    }
    if (!IsSupportedChallengeCategory(*challenge))
    {
        SocialScoreLog(
            "+++++ CHALLENGE didReceiveChallenge BAD the score challenge isn't a supported category, breaking out");
        return;
    }
    {
        // The block ends before LoadPlayers() because that calls Generation(), which locks the
        // same non-recursive mutex and would otherwise hang.
        std::lock_guard<std::mutex> lock(m_Mutex);
        KeepChallenge(*challenge);
    }
    LoadPlayers({challenge->issuingPlayerID});
    // Sends the whole list held, not just the new challenge, and does not wait for the player's
    // name.
    sendChallengeListToOrvex(true);
}

// True means that the platform supports challenges, not that some have arrived. A refresh is only
// started here; its result comes later through sendChallengeListToOrvex() and ListLoaded().
bool ScoreChallengeViewController::areChallengesAvailable(bool refresh)
{
    if (!gamekit::AreChallengesSupported())
        return false;
    if (refresh)
        LoadReceivedChallenges();
    return true;
}

// Empties the lists first, then asks for them anew. The generation stays the same, so when two
// loads overlap both answers are taken and the hash set drops the repeats. Generation() is read
// after the block above has released the mutex it needs.
void ScoreChallengeViewController::LoadReceivedChallenges()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Received.Clear();
        m_Players.clear();
        m_PlayerIDs.clear();
    }
    gamekit::LoadReceivedChallenges(
        [this, generation = Generation()](const std::vector<gamekit::Challenge>* list, const std::string& error)
        {
            // A failed load sends no list, but ListLoaded() still runs so that the table reloads
            // and the waiting sign goes away.
            if (!error.empty())
            {
                ListLoaded();
                return;
            }
            std::vector<std::string> ids;
            bool any = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (generation != m_Generation)
                    return;
                if (list)
                    for (const gamekit::Challenge& c : *list)
                        if (IsSupportedChallengeCategory(c))
                            KeepChallenge(c);
                any = !m_Received.entries.empty();
                // Copied so that LoadPlayers() can be called after the lock is gone. With nothing
                // held there are no players to ask for, and ListLoaded() is called directly
                // instead of at the end of that request.
                ids = m_PlayerIDs;
            }
            sendChallengeListToOrvex(false);
            if (any)
                LoadPlayers(ids);
            else
                ListLoaded();
        });
}

// Fetches names for the ids, then small photos for players without one in the cache. m_Players is
// only appended to and may hold a player twice; ChallengerName() takes the first match.
void ScoreChallengeViewController::LoadPlayers(const std::vector<std::string>& ids)
{
    gamekit::LoadPlayersForIdentifiers(
        ids,
        [this, generation = Generation()](const std::vector<gamekit::Player>* players, const std::string&)
        {
            if (!players)
                return;
            std::vector<std::string> missing;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (generation != m_Generation)
                    return;
                for (const gamekit::Player& p : *players)
                {
                    m_Players.push_back(p);
                    if (!CachedPhoto(p.playerID))
                        missing.push_back(p.playerID);
                }
            }
            // Requests start once m_Mutex is free, so none is made with the lock held.
            // ListLoaded() doesn't wait for the photos: a row built before its photo is there asks
            // for it itself.
            for (const std::string& id : missing)
                StorePhoto(id);
            ListLoaded();
        });
}

void ScoreChallengeViewController::StorePhoto(const std::string& playerID)
{
    gamekit::LoadPhotoForSize(playerID, gamekit::kPhotoSizeSmall,
                              [playerID](const gamekit::Image* photo, const std::string&)
                              {
                                  if (photo)
                                      CachePhoto(playerID, *photo);
                              });
}

void ScoreChallengeViewController::sendChallengeListToOrvex(bool forcePrompt)
{
    std::string message;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The text is built under the lock and posted after it, so the receiver of the message
        // runs without m_Mutex held.
        message = ChallengeListMessage(m_Received.entries, forcePrompt);
    }
    PostReply(kDesignDataObject, "didReceiveGCChallenge", message);
}

// Returns a copy, as the two getters below do, so the caller can walk it while answers change the
// list.
std::vector<ReceivedChallenge> ScoreChallengeViewController::ReceivedChallenges() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Received.entries;
}

std::vector<std::string> ScoreChallengeViewController::ChallengingPlayerIDs() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PlayerIDs;
}

std::vector<gamekit::Player> ScoreChallengeViewController::ChallengingPlayers() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Players;
}

bool ScoreChallengeViewController::HasPhoto(const std::string& playerID) const
{
    return CachedPhoto(playerID).has_value();
}

// Gives "Unknown" until the issuer's player record has been loaded. It locks m_Mutex, so callers
// copy their challenge out and release the lock first.
std::string ScoreChallengeViewController::ChallengerName(const gamekit::Challenge& challenge) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const gamekit::Player& p : m_Players)
        if (p.playerID == challenge.issuingPlayerID)
            return p.displayName;
    return "Unknown";
}

// Read when a request is made and kept in its answer's lambda. It locks m_Mutex and must not be
// called with it held; the answers therefore compare with m_Generation directly.
uint64_t ScoreChallengeViewController::Generation() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Generation;
}

float ScoreChallengeViewController::Width() const
{
    const Screen* screen = Screen::MainScreen();
    return screen ? screen->GetBounds().width : 0.0f;
}

float ScoreChallengeViewController::Height() const
{
    const Screen* screen = Screen::MainScreen();
    return screen ? screen->GetBounds().height : 0.0f;
}

// The portraits take their size from the background picture, and the name labels take theirs from
// the portraits, so the pictures have to be set up first. The right name gets twice the width and
// may wrap, as it will hold another player's name.
ScoreChallengeViewController::Portraits::Portraits() : left(0, 0), right(0, 0), leftName(0, 0), rightName(0, 0)
{
    const ImagePixels background = ChallengeViewImage("portrait_background.png");
    for (ImageView* portrait : {&left, &right})
    {
        portrait->SetImage("portrait_background.png", background);
        portrait->SetFrame(0.0f, 0.0f, float(background.width), float(background.height));
    }
    leftName.SetFrame(0.0f, 0.0f, left.GetBoundsSize().width, 24.0f);
    leftName.SetText("ME");
    rightName.SetFrame(0.0f, 0.0f, 2.0f * right.GetBoundsSize().width, 24.0f);
    rightName.SetText("YOU");
    rightName.SetNumberOfLines(0);
    for (LabelView* name : {&leftName, &rightName})
    {
        name->SetTextColour(kBlackText);
        name->SetFontSize(kDetailFontSize);
        name->SetAlignment(TextAlignment::Centre);
    }
}

// Puts the names under their portraits and has to run again after a portrait moves or the right
// name changes. With a portrait at y 50, 60 high, and a label 24 high, the left name starts at 50
// + 60 + 6 = 116. The right label's old height is read before it is fitted, because the gap is a
// quarter of it. Its frame first starts at the portrait's middle; SetCenter() then shifts it
// sideways into place.
void ScoreChallengeViewController::Portraits::PlaceNames()
{
    const LayerSize leftSize = leftName.GetBoundsSize();
    leftName.SetFrame(left.GetCenterX() - leftSize.width / 2.0f,
                      left.GetOriginY() + left.GetBoundsSize().height + leftSize.height / 4.0f, leftSize.width,
                      leftSize.height);
    const float previous = rightName.GetBoundsSize().height;
    const TextSize text = rightName.SizeThatFits(2.0f * right.GetBoundsSize().width);
    rightName.SetFrame(right.GetCenterX(), right.GetOriginY() + right.GetBoundsSize().height + previous / 4.0f,
                       text.width, text.height);
    rightName.SetCenter(right.GetCenterX(), rightName.GetCenterY());
}

// Lays out the detail page one screen width to the right of the list, inside the same m_View,
// which must exist by now. With a width of 320 and a portrait 60 wide the portraits are centred at
// 380 and 580 and the message at 480. The message text is a filler until showChallengeDetail()
// replaces it. The labels and portraits belong to m_Detail and m_ChallengeMessage; m_View is given
// plain pointers.
void ScoreChallengeViewController::BuildDetailPage(float w, float h)
{
    m_Detail = std::make_unique<Portraits>();
    Portraits& d = *m_Detail;
    const LayerSize bg = d.left.GetBoundsSize();
    d.left.SetCenter(w + bg.width, 3.0f * bg.height);
    d.right.SetCenter(2.0f * w - bg.width, 3.0f * bg.height);
    m_ChallengeMessage = std::make_unique<LabelView>(w - bg.width, 300.0f);
    LabelView& message = *m_ChallengeMessage;
    message.SetFrame(0.0f, d.rightName.GetOriginY() + d.rightName.GetBoundsSize().height, w - bg.width, 300.0f);
    message.SetText("\"Beat my score of 100,000,000! #1 among friends (for now)\"");
    message.SetTextColour({1.0f, 1.0f, 1.0f, 1.0f});
    message.SetBackgroundColour({0.0f, 0.0f, 0.0f, 0.5f});
    message.SetFontSize(kMessageFontSize);
    message.SetAlignment(TextAlignment::Centre);
    message.SetNumberOfLines(0);
    message.SetCenter(w / 2.0f + w, h / 2.0f);
    for (View* view : std::initializer_list<View*>{&d.left, &d.right, &d.leftName, &d.rightName, &message})
        m_View->AddSubview(view);
}

// Needs PlaceNames() to have run, since it measures from the right name. Centre plus full height
// leaves half a label's height free below the name.
void ScoreChallengeViewController::PlaceChallengeMessage()
{
    LabelView& rightName = m_Detail->rightName;
    LabelView& message = *m_ChallengeMessage;
    const LayerSize size = message.GetBoundsSize();
    message.SetFrame(message.GetOriginX(), rightName.GetCenterY() + rightName.GetBoundsSize().height, size.width,
                     size.height);
}

void ScoreChallengeViewController::showInWrapper(float top, float bottom)
{
    const std::shared_ptr<const ChallengeCellLayout> layout = CellLayoutOrLog();
    if (!layout)
        return;
    const Screen* screen = Screen::MainScreen();
    const float w = Width(), h = Height();
    // Views are built on the first showing and kept through closeList(). Frames that depend on top
    // and bottom are worked out below on each showing.
    if (!m_ListTable)
    {
        m_View = std::make_unique<View>(w, h, false);
        m_ListTable = std::make_unique<TableView>(w, h);
        m_ListTable->SetDataSource(this);
        m_ListTable->SetDelegate(this);
        m_ListTable->SetAllowsMultipleSelection(false);
        m_ListTable->SetAllowsSelection(true);
        ChallengeCell::RegisterWith(*m_ListTable, layout);
        m_View->AddSubview(m_ListTable.get());
        BuildDetailPage(w, h);
    }
    m_TableFrame =
        ChallengeListTableFrame(DravikUtilities_IsPad(), screen ? screen->GetScale() : 1.0f, w, h, top, bottom);
    m_ListTable->SetFrame(m_TableFrame.x, m_TableFrame.y, m_TableFrame.width, m_TableFrame.height);
    // The portraits sit their own height below the table's top.
    for (ImageView* portrait : {&m_Detail->left, &m_Detail->right})
    {
        portrait->SetCenter(portrait->GetCenterX(), portrait->GetBoundsSize().height + m_TableFrame.y);
        portrait->SetImage("default_portrait.png", SendChallengeView::defaultPortrait());
    }
    m_Detail->PlaceNames();
    PlaceChallengeMessage();
    if (View* wrapper = WrapperView())
        wrapper->AddSubview(m_View.get());
    // Set before the load starts, because ListLoaded() does nothing while it is false and the
    // waiting sign shown next would then stay up.
    m_ListShown = true;
    DravikOSActivityView_Show("", "Retrieving Challenges...", 0.35f, true);
    LoadReceivedChallenges();
}

void ScoreChallengeViewController::ListLoaded()
{
    // The flag is tested when the block runs on the main thread, not when it is queued, so a list
    // closed in between is not reloaded.
    RunLoop::DispatchAsyncMain(
        [this]
        {
            if (!m_ListShown)
                return;
            if (m_ListTable)
                m_ListTable->ReloadData();
            DravikOSActivityView_Hide(false);
        });
}

int ScoreChallengeViewController::NumberOfRows(TableView&, int section)
{
    if (section != 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An empty list still has one row, which CellForRow() fills with "No Challenges found."
    return m_Received.entries.empty() ? 1 : int(m_Received.entries.size());
}

float ScoreChallengeViewController::HeightForRow(TableView&, int)
{
    return float(ChallengeCell::cellHeight());
}

// Rows are reused, so the empty row and the challenge row each set the alignment and the hidden
// states that the other one changes. The entry is copied out under the lock because
// ChallengerName() takes it again later. A row number past the end, possible when the list has
// changed since the last reload, gives a row without new content.
TableViewCell* ScoreChallengeViewController::CellForRow(TableView& table, int row)
{
    ChallengeCell* cell = ChallengeCell::cellForTableView(table, nullptr);
    if (!cell)
        return nullptr;
    cell->setupDetail();
    std::optional<ReceivedChallenge> entry;
    bool none = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        none = m_Received.entries.empty();
        if (!none && row >= 0 && size_t(row) < m_Received.entries.size())
            entry = m_Received.entries[size_t(row)];
    }
    if (none)
    {
        cell->NameLabel.SetText("No Challenges found.");
        cell->NameLabel.SetAlignment(TextAlignment::Centre);
        cell->gcPortrait.SetHidden(true);
        cell->detailbutton.SetHidden(true);
        cell->ScoreLabel.SetHidden(true);
        return cell;
    }
    if (!entry || !entry->challenge.isScore)
        return cell;
    const gamekit::Challenge& challenge = entry->challenge;
    cell->NameLabel.SetAlignment(TextAlignment::Left);
    // The tag keeps the hash's 32 bits in an int: 4000000000 is stored as -294967296, and
    // onChallengeDetail() casts it back to the same hash.
    cell->SetTag(int(entry->hash));
    cell->detailbutton.SetTag(int(entry->hash));
    cell->gcPortrait.SetImage("default_portrait.png", SendChallengeView::defaultPortrait());
    cell->gcPortrait.SetHidden(false);
    cell->ScoreLabel.SetHidden(false);
    cell->NameLabel.SetText(ChallengerName(challenge));
    cell->ScoreLabel.SetText(ChallengeRowScoreText(challenge.score));
    cell->gcPlayerID = challenge.issuingPlayerID;
    cell->detailbutton.SetAction([this](ButtonView& button) { onChallengeDetail(button); });
    if (std::optional<ImagePixels> photo = CachedPhoto(challenge.issuingPlayerID))
    {
        cell->setGCImage(*photo);
        cell->gcPortrait.SetHidden(false);
    }
    else
    {
        const std::string id = challenge.issuingPlayerID;
        gamekit::LoadPhotoForSize(id, gamekit::kPhotoSizeSmall,
                                  [this, id, row](const gamekit::Image* photo, const std::string&)
                                  {
                                      std::optional<ImagePixels> kept = photo ? CachePhoto(id, *photo) : std::nullopt;
                                      if (!kept)
                                          return;
                                      // The photo is cached first, then the view work moves to the
                                      // main thread.
                                      RunLoop::DispatchAsyncMain(
                                          [this, id, row, kept]
                                          {
                                              auto* visible =
                                                  m_ListTable
                                                      ? static_cast<ChallengeCell*>(m_ListTable->CellForRow(row))
                                                      : nullptr;
                                              // By now the row may be scrolled away or show
                                              // another player. The photo is set only if the row
                                              // exists and still carries the id it was asked for.
                                              if (visible && visible->gcPlayerID == id)
                                                  visible->setGCImage(*kept);
                                          });
                                  });
    }
    return cell;
}

// A tap on the row counts as a tap on its detail button. On the "No Challenges found." row nothing
// opens, as no held challenge matches the tag.
void ScoreChallengeViewController::DidSelectRow(TableView& table, int row)
{
    if (auto* cell = static_cast<ChallengeCell*>(table.CellForRow(row)))
        onChallengeDetail(cell->detailbutton);
}

void ScoreChallengeViewController::onChallengeDetail(const ButtonView& button)
{
    showChallengeDetail(uint32_t(button.GetTag()));
}

void ScoreChallengeViewController::viewWillDisappear()
{
    if (m_X < 0.0f)
        m_X = 0.0f;
}

// m_View and its table are kept for the next showing. Clearing m_ListShown makes a load that ends
// later leave the table alone.
void ScoreChallengeViewController::closeList()
{
    viewWillDisappear();
    m_ListShown = false;
    if (m_View)
        m_View->RemoveFromSuperview();
}

// m_X is 0 while the list shows and negative while the detail page does, so a call with the list
// already showing does nothing.
void ScoreChallengeViewController::showChallengesListFromDetail()
{
    if (m_X < 0.0f)
    {
        JournalInterface("animate ShowChallengeList 0.15 delay 0.03");
        m_X = 0.0f;
    }
}

// Fills the detail page for the challenge with this hash, slides to it and posts the portrait
// position. Returns false, with nothing changed, when no held challenge has the hash.
bool ScoreChallengeViewController::showChallengeDetail(uint32_t hash)
{
    std::optional<gamekit::Challenge> found;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const ReceivedChallenge& r : m_Received.entries)
            if (r.challenge.isScore && r.hash == hash)
            {
                found = r.challenge;
                break;
            }
    }
    if (!found)
        return false;
    const std::string name = ChallengerName(*found);
    m_DetailText = ChallengeDetailText(name, found->score, found->message);
    // Used when the page hasn't been built yet, that is before the first showInWrapper();
    // otherwise the left portrait's centre replaces it.
    float portraitY = m_TableFrame.y;
    if (m_Detail)
    {
        Portraits& d = *m_Detail;
        d.rightName.SetText(name);
        // The name text is set before this because PlaceNames() fits the label to it, and the
        // message is then placed below the fitted label.
        d.PlaceNames();
        PlaceChallengeMessage();
        const std::optional<ImagePixels> issuer = CachedPhoto(found->issuingPlayerID);
        const std::optional<ImagePixels> receiver = CachedPhoto(found->receivingPlayerID);
        // The challenger is on the right and the challenged player on the left, matching the
        // labels YOU and ME.
        d.right.SetImage("photo", issuer ? *issuer : SendChallengeView::defaultPortrait());
        d.left.SetImage("photo", receiver ? *receiver : SendChallengeView::defaultPortrait());
        LabelView& message = *m_ChallengeMessage;
        message.SetText(m_DetailText);
        const TextSize text = message.SizeThatFits(message.GetBoundsSize().width);
        // Height follows the text plus 30 points, and the width stays. SetCenter() afterwards only
        // fixes the sideways position, the middle of the second screen width.
        message.SetFrame(message.GetOriginX(), d.rightName.GetCenterY() + d.rightName.GetBoundsSize().height,
                         message.GetBoundsSize().width, text.height + 30.0f);
        message.SetCenter(Width() / 2.0f + Width(), message.GetCenterY());
        portraitY = d.left.GetCenterY();
    }
    JournalInterface("animate ShowChallengeDetail 0.15 delay 0.03");
    m_X -= Width();
    const Screen* screen = Screen::MainScreen();
    const float scale = screen ? screen->GetScale() : 1.0f;
    JsonRecord record;
    record.SetText("challengeJson", "");
    record.SetText("yPortrait", Fixed2(ChallengeDetailPortraitY(DravikUtilities_IsPad(), scale, Height(), portraitY)));
    record.SetText("hash", std::to_string(hash));
    PostReply(kChallengesScreenObject, "showingChallengeDetail", record.ToText());
    return true;
}

std::optional<std::string> ScoreChallengeViewController::showEndPhotos(bool show, float x, float y, float duration,
                                                                       uint64_t hash)
{
    std::optional<gamekit::Challenge> found;
    // Held hashes have 32 bits, so a larger number can't match and is treated like show being
    // false: the strip is hidden and no text is returned.
    if (show && hash <= UINT32_MAX)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const ReceivedChallenge& r : m_Received.entries)
            if (r.challenge.isScore && r.hash == hash)
            {
                found = r.challenge;
                break;
            }
    }
    if (!found)
    {
        m_Strip.shown = false;
        if (m_StripView)
            m_StripView->RemoveFromSuperview();
        return std::nullopt;
    }
    // x and y count only on the call that builds the strip; later calls change its photos and name
    // but leave the portraits in place. The right portrait mirrors the left: on a width of 320 a
    // centre at 117.9 puts the other at 202.1.
    if (!m_StripView)
    {
        float cx = 0.0f, cy = 0.0f;
        EndPhotoCentre(DravikUtilities_IsPad(), Width(), Height(), x, y, cx, cy);
        m_Strip.leftX = cx;
        m_Strip.leftY = cy;
        m_Strip.rightX = Width() - cx;
        m_StripView = std::make_unique<View>(Width(), Height(), false);
        m_StripPortraits = std::make_unique<Portraits>();
        Portraits& p = *m_StripPortraits;
        p.left.SetTag(1);
        p.right.SetTag(2);
        p.leftName.SetTag(5);
        p.rightName.SetTag(6);
        p.left.SetCenter(cx, cy);
        p.right.SetCenter(Width() - cx, cy);
        for (View* view : std::initializer_list<View*>{&p.left, &p.right, &p.leftName, &p.rightName})
            m_StripView->AddSubview(view);
    }
    m_Strip.leftPhoto = HasPhoto(found->receivingPlayerID);
    m_Strip.rightPhoto = HasPhoto(found->issuingPlayerID);
    m_Strip.rightName = ChallengerName(*found);
    // A missing name and an empty one end up the same, so the label always has text.
    if (m_Strip.rightName == "Unknown" || m_Strip.rightName.empty())
    {
        SocialScoreLog("showEndPhotos challenger name not found.");
        m_Strip.rightName = "Unknown";
    }
    Portraits& p = *m_StripPortraits;
    const std::optional<ImagePixels> receiver = CachedPhoto(found->receivingPlayerID);
    const std::optional<ImagePixels> issuer = CachedPhoto(found->issuingPlayerID);
    p.left.SetImage("photo", receiver ? *receiver : SendChallengeView::defaultPortrait());
    p.right.SetImage("photo", issuer ? *issuer : SendChallengeView::defaultPortrait());
    p.rightName.SetText(m_Strip.rightName);
    p.PlaceNames();
    if (View* wrapper = WrapperView())
        wrapper->AddSubview(m_StripView.get());
    // It slides in from one screen width to the right over the duration.
    JournalInterface("animate ChallengePhotos " + Fixed2(duration));
    m_StripView->SetFrame(0.0f, 0.0f, Width(), Height());
    m_Strip.shown = true;
    return found->score.formattedValue;
}

void ScoreChallengeViewController::showEndRunChallengeList(int32_t score, float tableCentre, float tableHeight,
                                                           const std::optional<std::string>& leaderboard)
{
    if (!CellLayoutOrLog())
        return;
    const Screen* screen = Screen::MainScreen();
    m_Send.shown = true;
    m_Send.score = score;
    // A board name of two characters or fewer counts as none for this record. The send view below
    // is given the name as it came.
    m_Send.leaderboard = !leaderboard || leaderboard->size() <= 2 ? kDefaultSendBoard : *leaderboard;
    m_Send.table = EndRunChallengeTableGeometry(DravikUtilities_IsPad(), screen ? screen->GetScale() : 1.0f, Height(),
                                                tableCentre, tableHeight);
    if (!m_SendView)
        m_SendView = std::make_unique<SendChallengeView>(0.0f, 0.0f, Width(), Height());
    if (View* wrapper = WrapperView())
        wrapper->AddSubview(m_SendView.get());
    m_SendView->showChallengeTableWithScore(score, m_Send.table.centreY, m_Send.table.height, leaderboard);
    DravikOSActivityView_Show("", "Retrieving Challengers...", 0.35f, true);
}

// Puts the record back to its defaults and clears the table, but keeps the send view object for
// the next run.
void ScoreChallengeViewController::hideEndRunChallengeList()
{
    m_Send = SendView();
    if (m_SendView)
    {
        m_SendView->clearTable();
        m_SendView->RemoveFromSuperview();
    }
}

// Does nothing until showEndRunChallengeList() has made the send view.
void ScoreChallengeViewController::challengeFriends()
{
    if (m_SendView)
        m_SendView->sendChallenge();
}

void ScoreChallengeViewController::unpauseOrvex()
{
    SendChallengeView::PausePlayer(false);
}

} // namespace DravikPlugins

using DravikPlugins::ScoreChallengeViewController;

// Each of these goes through sharedViewController(), so the first call creates the controller, and
// later ones check the delegate again.
extern "C"
{
    bool _socialScoreAreChallengesAvailable(bool refresh)
    {
        return ScoreChallengeViewController::sharedViewController().areChallengesAvailable(refresh);
    }

    void _socialScoreShowChallenges(int32_t show, float top, float bottom)
    {
        ScoreChallengeViewController& controller = ScoreChallengeViewController::sharedViewController();
        DravikPlugins::SocialScoreLog("_socialScoreShowChallenges: %d", show);
        // Only 1 opens the list; other values close it, which does no harm when it was not open.
        if (show == 1)
            controller.showInWrapper(top, bottom);
        else
            controller.closeList();
    }

    void _socialScoreShowChallengesListFromDetail()
    {
        ScoreChallengeViewController::sharedViewController().showChallengesListFromDetail();
    }

    char* _socialScoreShowEndPhotos(bool show, float x, float y, float duration, uint64_t hash)
    {
        const std::optional<std::string> text =
            ScoreChallengeViewController::sharedViewController().showEndPhotos(show, x, y, duration, hash);
        return DravikPlugins::CopyToCString(text);
    }

    void _socialScoreShowEndRunChallengeList(bool show, int32_t score, float tableCenter, float tableHeight,
                                             const char* leaderboard)
    {
        ScoreChallengeViewController& controller = ScoreChallengeViewController::sharedViewController();
        // A null name becomes an empty optional here, because building a std::string from a null
        // pointer is undefined.
        if (show)
            controller.showEndRunChallengeList(score, tableCenter, tableHeight,
                                               leaderboard ? std::optional<std::string>(leaderboard) : std::nullopt);
        else
            controller.hideEndRunChallengeList();
    }

    void _socialScoreChallengeFriends()
    {
        ScoreChallengeViewController::sharedViewController().challengeFriends();
    }
}
