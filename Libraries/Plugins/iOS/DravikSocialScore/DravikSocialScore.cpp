/*
 * Puts a callback interface over the gamekit layer for sign-in, friends and players with photos,
 * leaderboards, scores, achievements and challenges. Operations with preconditions test sign-in
 * state, system version or window first and answer a failure at once through the callback;
 * otherwise the request goes to gamekit and its answer is reshaped there. Results reach callbacks
 * as pointers, often to locals or to the layer's own arguments, so a callback must copy what it
 * wants to keep past its return. A null error means no failure was reported, and in some
 * operations a null list with a null error means that nothing came back. Apart from the
 * availability switch, state lives in the closures handed to gamekit, which share it where several
 * answers must be joined.
 */
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScore.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/Platform/Platform.h"

#include <png.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace DravikPlugins
{

namespace
{
// Starts out on. Atomic, so the setter and the readers may sit on different threads without a
// lock.
std::atomic<bool> s_Available{true};

// The format must hold exactly one conversion, and it must take a double. Output beyond 255
// characters is cut, never overrun. With "%f" a version of 5.1 prints as 5.100000, which is the
// form that appears in the error texts.
std::string Printed(const char* format, double value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

// Lets every operation accept an empty callback: the work still runs and the answer is dropped.
// Calling an empty std::function directly would throw.
template <class Done, class... Args> void Call(const Done& done, Args&&... arguments)
{
    if (done)
        done(std::forward<Args>(arguments)...);
}

// An error text of the layer: empty means none.
const std::string* ErrorOf(const std::string& error)
{
    // The pointer refers to the caller's string, so it is good only while that string lives.
    // Callers pass it straight into the callback and don't store it.
    return error.empty() ? nullptr : &error;
}

// One players request with photos: the slots fill in any order; the handler
// runs once, after the last answer.
struct PhotoGathering
{
    // Guards the photo slots and the outstanding count once the requests are out. The players and
    // the callback are set before the first request and are only read afterwards, so they need no
    // lock.
    std::mutex mutex;
    DravikSocialScore::Players players;
    DravikSocialScore::Photos photos;
    size_t outstanding = 0;
    DravikSocialScore::PlayersDone done;
};

// Tests explicit ASCII ranges rather than the locale's idea of a letter, so the same identifier
// gives the same file name everywhere. '+' must stay out of this set, because PhotoFileName uses
// it to mark hex names.
bool IsSafeNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '.' ||
           c == '_' || c == '-';
}

// Turns an RGBA image of four bytes per pixel into PNG bytes in memory. On false, the contents of
// the output vector are not to be used.
bool EncodePng(const gamekit::Image& image, std::vector<uint8_t>& out)
{
    // libpng trusts the dimensions it is given, so a pixel buffer of any other size would be read
    // out of bounds. The product is taken in size_t so that large sides don't overflow int. A 2 by
    // 3 image must hold exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4u)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Rows are stored bottom to top: a negative stride writes them top first.
    const png_int_32 stride = -png_int_32(image.width * 4);
    // The first pass has no buffer and only measures the encoded size; the second writes into a
    // vector of that size. Both must use the same pixels and stride or the measured size would not
    // fit. For a 2 by 3 image the stride is -8, so the row at bytes 16 to 23 is written first.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), stride, nullptr))
        return false;
    out.resize(size);
    const bool written = png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), stride, nullptr);
    png_image_free(&png);
    // The second pass stores the number of bytes really written in size, so the vector ends
    // exactly where the PNG does.
    out.resize(size);
    return written;
}
} // namespace

bool SocialScoreAvailable()
{
    return s_Available.load();
}

void SetSocialScoreAvailable(bool available)
{
    s_Available.store(available);
}

// Needs both the switch and a signed-in player. The sign-in itself can't depend on this, since it
// is what makes the second half true.
bool DravikSocialScore::IsReady()
{
    return SocialScoreAvailable() && gamekit::IsAuthenticated();
}

// The callback gets the player or an error, never both. It runs for each handler call that ends in
// one of those two, so it must cope with being called more than once.
void DravikSocialScore::AuthenticateLocalPlayer(PlayerDone done)
{
    const double version = SocialScoreSystemVersion();
    SocialScoreVerboseLog("authenticatePlayer on OS version %f", version);
    if (version < 6.0)
    {
        const std::string error = Printed("Invalid OS Version: %f", version);
        Call(done, nullptr, &error);
        return;
    }
    gamekit::SetAuthenticateHandler(
        [done](bool signInViewOffered, const std::string& error)
        {
            SocialScoreVerboseLog("AuthenticateLocalPlayer: Handler called...");
            if (signInViewOffered)
            {
                // The sign-in view goes over the game; the player is not paused.
                SocialScoreVerboseLog("Display authentication view...");
                // No answer is given here: offering the view settles nothing yet, and the result
                // comes with a later call of the handler.
                return;
            }
            if (gamekit::IsAuthenticated())
            {
                SocialScoreVerboseLog("LocalPlayer authenticated...");
                const gamekit::Player player = gamekit::LocalPlayer();
                Call(done, &player, nullptr);
            }
            else if (!error.empty())
            {
                SocialScoreVerboseLog("LocalPlayer NOT authenticated... %s", error.c_str());
                Call(done, nullptr, &error);
            }
        });
}

// Works in two steps: the friends' identifiers first, then their player records through
// LoadFriendPlayers. An error in the first step ends the chain and goes to the callback unchanged.
void DravikSocialScore::RetrieveFriends(int loadPhotos, int largePhotos, PlayersDone done)
{
    if (!gamekit::IsAuthenticated())
    {
        const std::string error = "Local player not authenticated";
        Call(done, nullptr, nullptr, &error);
        return;
    }
    if (SocialScoreSystemVersion() < 6.0)
    {
        const std::string error = "Unsupported iOS version";
        Call(done, nullptr, nullptr, &error);
        return;
    }
    gamekit::LoadFriendIdentifiers(
        [loadPhotos, largePhotos, done](const std::vector<std::string>* ids, const std::string& error)
        {
            if (!error.empty())
                Call(done, nullptr, nullptr, &error);
            else if (ids)
                LoadFriendPlayers(*ids, loadPhotos, largePhotos, done);
        });
}

void DravikSocialScore::LoadFriendPlayers(const std::vector<std::string>& ids, int loadPhotos, int largePhotos,
                                          PlayersDone done)
{
    LoadPlayers(ids, loadPhotos, largePhotos, done);
}

// Answers with players only, or with players and photos as two lists of equal length in which slot
// i of one belongs to slot i of the other. A photo that fails to load leaves its slot null and is
// only logged; it doesn't turn the whole request into an error.
void DravikSocialScore::LoadPlayers(const std::vector<std::string>& ids, int loadPhotos, int largePhotos,
                                    PlayersDone done)
{
    gamekit::LoadPlayersForIdentifiers(
        ids,
        [loadPhotos, largePhotos, done](const std::vector<gamekit::Player>* players, const std::string& error)
        {
            if (!error.empty())
            {
                SocialScoreVerboseLog("loadPlayers failed: %s", error.c_str());
                Call(done, nullptr, nullptr, &error);
                return;
            }
            if (!players)
            {
                Call(done, nullptr, nullptr, nullptr);
                return;
            }
            // Flags of this interface count as set only when they equal 1; any other value, 2
            // included, means off.
            if (loadPhotos != 1)
            {
                Call(done, players, nullptr, nullptr);
                return;
            }
            // Shared by all the photo handlers, so it lives until the last of them is gone. The
            // players are copied because the pointer belongs to the layer's answer, while the
            // photos may arrive after this handler has returned.
            auto gathering = std::make_shared<PhotoGathering>();
            gathering->players = *players;
            gathering->photos.resize(players->size());
            // The full count is set before the first request goes out. Counting up inside the loop
            // would let a quick answer bring it to zero early and run the callback with photos
            // still on their way.
            gathering->outstanding = players->size();
            gathering->done = done;
            // With no players there is no photo answer to bring the count to zero, so the callback
            // has to be run here or it would never run.
            if (players->empty())
            {
                Call(done, &gathering->players, &gathering->photos, nullptr);
                return;
            }
            const int size = largePhotos == 1 ? gamekit::kPhotoSizeNormal : gamekit::kPhotoSizeSmall;
            for (size_t slot = 0; slot < players->size(); ++slot)
            {
                const std::string playerID = (*players)[slot].playerID;
                gamekit::LoadPhotoForSize(
                    playerID, size,
                    [gathering, slot, playerID](const gamekit::Image* photo, const std::string& photoError)
                    {
                        if (!photoError.empty())
                            SocialScoreVerboseLog("loadPlayers: Failed to load photo for %s: %s", playerID.c_str(),
                                                  photoError.c_str());
                        else if (!photo)
                            SocialScoreVerboseLog("loadPlayers: Failed to load photo for %s: No photo?",
                                                  playerID.c_str());
                        // The decision is made under the lock but used after it. Exactly one
                        // handler sees the count reach zero: with three players the answers leave
                        // 2, 1 and 0, and the third one reports. Running the callback outside the
                        // lock keeps foreign code from blocking on the mutex or destroying it
                        // while held.
                        bool last = false;
                        {
                            std::lock_guard<std::mutex> lock(gathering->mutex);
                            if (photoError.empty() && photo)
                                gathering->photos[slot] = std::make_shared<const gamekit::Image>(*photo);
                            // Failed photos count down too; otherwise one missing photo would hold
                            // back the whole answer.
                            last = --gathering->outstanding == 0;
                        }
                        if (last)
                            Call(gathering->done, &gathering->players, &gathering->photos, nullptr);
                    });
            }
        });
}

// The callback gets a null photo on failure, and also, with a null error, when the layer reports
// neither a photo nor an error.
void DravikSocialScore::LoadPlayerPhoto(const gamekit::Player& player, int largePhoto, PhotoDone done)
{
    if (!IsReady())
    {
        const std::string error = "Player not authenticated";
        Call(done, SocialScorePhoto(), &error);
        return;
    }
    gamekit::LoadPhotoForSize(player.playerID, largePhoto == 1 ? gamekit::kPhotoSizeNormal : gamekit::kPhotoSizeSmall,
                              [done](const gamekit::Image* photo, const std::string& error)
                              {
                                  SocialScorePhoto kept;
                                  if (photo && error.empty())
                                      kept = std::make_shared<const gamekit::Image>(*photo);
                                  Call(done, kept, ErrorOf(error));
                              });
}

// Identifiers come from the remote side: one that is not a plain name
// ("/", "..", NUL, ...) is kept under a hex form, so no photo lands outside
// the folder. Plain identifiers keep their own name ("G:123.jpg").
std::string DravikSocialScore::PhotoFileName(const std::string& playerID)
{
    // An empty identifier is not plain and takes the hex form, which gives "+.jpg".
    bool plain = !playerID.empty();
    for (char c : playerID)
        plain = plain && IsSafeNameCharacter(c);
    if (plain && playerID.find_first_not_of('.') == std::string::npos)
        plain = false; // "." and ".." name folders
    if (plain)
        return playerID + ".jpg";
    static const char kHex[] = "0123456789abcdef";
    // The '+' can't occur in a plain name, so a hex name never meets the plain name of another
    // player. For example "a/b" becomes "+612f62.jpg" and ".." becomes "+2e2e.jpg".
    std::string name = "+";
    // Unsigned, because a byte of 0x80 or above in a signed char would give a negative index into
    // the digit table.
    for (unsigned char c : playerID)
    {
        name += kHex[c >> 4];
        name += kHex[c & 15];
    }
    return name + ".jpg";
}

// Returns the full path of the stored file, or nothing if any step failed. The data written is PNG
// whatever the extension of the name, and a photo already stored for the same player is replaced.
std::optional<std::string> DravikSocialScore::SavePlayerPhoto(const gamekit::Image& photo,
                                                              const gamekit::Player& player)
{
    const std::string folder = GetDocumentsPath();
    std::vector<uint8_t> png;
    // Encoding comes before any file is opened, so a malformed image leaves the folder untouched.
    if (folder.empty() || !EncodePng(photo, png))
        return std::nullopt;
    const std::string path = folder + "/" + PhotoFileName(player.playerID);
    // Written aside and renamed: a cut write (a full disk) never stands as a photo.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return std::nullopt;
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The flush and the close are called before the flag is tested, so both run even after a
    // failed write. The handle is thus always closed, and errors that show up only when buffered
    // data goes out still count.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        // Also removes the aside file when only the rename failed, so no partial or unused copy
        // stays behind.
        std::remove(temporary.c_str());
        return std::nullopt;
    }
    return path;
}

void DravikSocialScore::LoadLeaderboardInfo(ListDone<gamekit::Leaderboard> done)
{
    // Sign-in is tested before the version, so a player who is not ready gets that text even on an
    // old system.
    std::string error;
    if (!IsReady())
        error = "Player not authenticated";
    else if (SocialScoreSystemVersion() < 6.0)
        error = "Unsupported iOS version";
    if (!error.empty())
    {
        Call(done, nullptr, &error);
        return;
    }
    gamekit::LoadLeaderboards([done](const std::vector<gamekit::Leaderboard>* list, const std::string& loadError)
                              { Call(done, loadError.empty() ? list : nullptr, ErrorOf(loadError)); });
}

// The checks run from sign-in to system version to window, and the first to fail supplies the
// error. Once the dialog is up there is no error any more, just whether a challenge was issued;
// false with a null error therefore means the dialog ended without one.
void DravikSocialScore::ShowFriendsChallengeSendDialogForLeaderboardScore(int64_t score, const std::string& leaderboard,
                                                                          const std::optional<std::string>& message,
                                                                          IssuedDone done)
{
    if (!IsReady())
    {
        const std::string error = "Player not authenticated";
        Call(done, false, &error);
        return;
    }
    const double version = SocialScoreSystemVersion();
    if (version < 7.0)
    {
        const std::string error =
            Printed("Invalid system version: %f iOS 7.0 and above required for this functionality", version);
        Call(done, false, &error);
        return;
    }
    if (!GetWindowRootViewController())
    {
        const std::string error = "Couldn't show view controller for challenges";
        Call(done, false, &error);
        return;
    }
    gamekit::PresentChallengeCompose(score, leaderboard, message, [done](bool issued) { Call(done, issued, nullptr); });
}

void DravikSocialScore::ReportScore(int64_t score, const std::string& leaderboard, uint64_t context, ErrorDone done)
{
    if (!IsReady())
    {
        const std::string error = "Player not authenticated";
        Call(done, &error);
        return;
    }
    const double version = SocialScoreSystemVersion();
    // Shared by both reporting paths, so the callback sees the same form of answer on either: null
    // for success, otherwise the layer's text.
    auto answered = [done](const std::string& error) { Call(done, ErrorOf(error)); };
    // Newest first, since a version of 7.0 would also pass the test for 6.0. A version of 6.1
    // takes the single report, and 5.1 gets the error.
    if (version >= 7.0)
    {
        gamekit::Score entry;
        entry.category = leaderboard; // by identifier
        entry.value = score;
        entry.context = context;
        gamekit::ReportScores({entry}, answered);
    }
    else if (version >= 6.0)
        gamekit::ReportScore(score, leaderboard, answered, context); // by category, singly
    else
    {
        const std::string error = Printed("Invalid system version: %f", version);
        Call(done, &error);
    }
}

// Does not test readiness itself; RetrieveScores does so before calling it. A null list with a
// null error stands for no request or no scores and is turned into a text by RetrieveScores, while
// an empty list is passed on as a valid result.
void DravikSocialScore::GetScores(const std::string& leaderboard, int friendsOnly, int timeScope, uint32_t rangeStart,
                                  uint32_t rangeLength, ListDone<gamekit::Score> done)
{
    std::shared_ptr<gamekit::LeaderboardRequest> request = gamekit::LeaderboardRequest::Create();
    if (!request)
    {
        SocialScoreVerboseLog("getScores failed: Failed to create Leaderboard Request");
        Call(done, nullptr, nullptr);
        return;
    }
    request->playerScope = friendsOnly == 1 ? gamekit::kPlayerScopeFriendsOnly : gamekit::kPlayerScopeGlobal;
    request->timeScope = timeScope;
    request->category = leaderboard;
    request->rangeFirst = int(rangeStart);
    request->rangeCount = int(rangeLength);
    // The handler holds the request too, so the request outlives this function for as long as the
    // handler is kept.
    request->Load(
        [done, request](const gamekit::LeaderboardResult& result, const std::string& error)
        {
            if (!error.empty())
            {
                SocialScoreVerboseLog("getScores failed: %s", error.c_str());
                Call(done, nullptr, &error);
            }
            else if (result.none)
            {
                SocialScoreVerboseLog("getScores failed: No scores returned?");
                Call(done, nullptr, nullptr);
            }
            else
                Call(done, &result.scores, nullptr);
        });
}

void DravikSocialScore::RetrieveScores(const std::string& leaderboard, int friendsOnly, int timeScope,
                                       uint32_t rangeStart, uint32_t rangeLength, ListDone<gamekit::Score> done)
{
    if (!IsReady())
    {
        const std::string error = "Player not authenticated";
        Call(done, nullptr, &error);
        return;
    }
    GetScores(leaderboard, friendsOnly, timeScope, rangeStart, rangeLength,
              [done](const std::vector<gamekit::Score>* scores, const std::string* error)
              {
                  if (error)
                      Call(done, nullptr, error);
                  else if (scores)
                      Call(done, scores, nullptr);
                  else
                  {
                      const std::string none = "No scores returned";
                      Call(done, nullptr, &none);
                  }
              });
}

// The percentage runs to 100, not to 1. The banner choice is made before the report because it has
// to be in place when the completion arrives.
void DravikSocialScore::ReportAchievement(const std::string& identifier, float percentage, int showBanner,
                                          ErrorDone done)
{
    // Below 100 the platform's own banner default is left alone.
    if (percentage >= 100.0f)
        gamekit::SetShowsCompletionBanner(showBanner == 1);
    gamekit::ReportAchievement(identifier, double(percentage),
                               [done](const std::string& error) { Call(done, ErrorOf(error)); });
}

namespace
{
// The three list answers of the achievement operations: an error, the
// list, or the text for neither.
template <class T> auto ListAnswer(DravikSocialScore::ListDone<T> done, const char* neither)
{
    return [done, neither](const std::vector<T>* list, const std::string& error)
    {
        if (!error.empty())
            Call(done, nullptr, &error);
        else if (list)
            Call(done, list, nullptr);
        else
        {
            const std::string text = neither;
            Call(done, nullptr, &text);
        }
    };
}
} // namespace

void DravikSocialScore::LoadAchievements(ListDone<gamekit::Achievement> done)
{
    gamekit::LoadAchievementList(ListAnswer(done, "No achievements found"));
}

void DravikSocialScore::LoadAchievementDescriptions(ListDone<gamekit::AchievementDescription> done)
{
    gamekit::LoadAchievementDescriptionList(ListAnswer(done, "No descriptions found"));
}

void DravikSocialScore::ResetAchievements(ErrorDone done)
{
    gamekit::ResetAchievements([done](const std::string& error) { Call(done, ErrorOf(error)); });
}

// The list is loaded before the mask is looked at, so a load error is reported even when no kind
// was asked for. A mask without its two low bits then yields an empty list, not an error.
void DravikSocialScore::GetChallenges(int32_t kinds, ListDone<gamekit::Challenge> done)
{
    gamekit::LoadReceivedChallenges(
        [kinds, done](const std::vector<gamekit::Challenge>* list, const std::string& error)
        {
            if (!error.empty())
                Call(done, nullptr, &error);
            else if (!list)
                Call(done, nullptr, nullptr);
            else if (kinds & 3)
                Call(done, list, nullptr);
            else
            {
                const std::vector<gamekit::Challenge> empty;
                Call(done, &empty, nullptr);
            }
        });
}

void DravikSocialScore::GetScoreChallenges(int scoreChallenges, int achievementChallenges,
                                           ListDone<gamekit::Challenge> done)
{
    // Score challenges are bit 1 and achievement challenges bit 2: flags 1 and 1 give 3, flags 0
    // and 1 give 2. Flags 0 and 0 give 0, which comes back as an empty list and so doesn't lead to
    // the "No challenges found" text.
    const int32_t kinds = (scoreChallenges == 1 ? 1 : 0) | (achievementChallenges == 1 ? 2 : 0);
    GetChallenges(kinds,
                  [done](const std::vector<gamekit::Challenge>* list, const std::string* error)
                  {
                      if (error)
                          Call(done, nullptr, error);
                      else if (list)
                          Call(done, list, nullptr);
                      else
                      {
                          const std::string none = "No challenges found";
                          Call(done, nullptr, &none);
                      }
                  });
}

} // namespace DravikPlugins
