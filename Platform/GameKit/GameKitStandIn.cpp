// The stand-in service's reader and its answers (GameKit.h, kStandInSetting).
#include "Platform/GameKit/GameKit.h"

#include "Platform/OS/LocalNotifications.h"

#include <algorithm>
#include <cmath>

namespace gamekit
{
namespace
{
using Value = OSNotificationValue;

// Finds a key in an object the parser stores flat, each key followed by its value: {"a": 1, "b":
// 2} is a, 1, b, 2. The first of duplicate keys wins. Null comes back for a missing key and also
// for a value that is no object, so to Text and Whole a list entry of the wrong kind looks like
// one with every member absent. The pointer reaches into the object and lasts only as long as it
// does.
const Value* Member(const Value& object, const char* key)
{
    if (object.kind != Value::kDictionary)
        return nullptr;
    for (size_t i = 0; i + 1 < object.elements.size(); i += 2)
        if (object.elements[i].kind == Value::kString && object.elements[i].text == key)
            return &object.elements[i + 1];
    return nullptr;
}

// Goes by the kind the parser chose, not by the value, so the integer field is read only after
// this check.
bool IsWhole(const Value& value)
{
    return value.kind == Value::kInt32 || value.kind == Value::kInt64;
}

// A text member; absent reads as empty, another kind is refused.
bool Text(const Value& object, const char* key, std::string& out, std::string& error)
{
    const Value* value = Member(object, key);
    // Absent leaves out as the caller initialised it, so a default survives and the caller decides
    // whether it is acceptable.
    if (!value)
        return true;
    if (value->kind != Value::kString)
    {
        error = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = value->text;
    return true;
}

bool Whole(const Value& object, const char* key, int64_t& out, std::string& error)
{
    const Value* value = Member(object, key);
    if (!value)
        return true;
    if (!IsWhole(*value))
    {
        error = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    out = value->integer;
    return true;
}

// [r, g, b], each 0 to 255: an 8 x 8 picture of that colour.
bool Photo(const Value& colour, Image& out, std::string& error)
{
    if (colour.kind != Value::kArray || colour.elements.size() != 3)
    {
        error = "a photo is [r, g, b]";
        return false;
    }
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i)
    {
        const Value& part = colour.elements[size_t(i)];
        // The range is checked before the narrowing below; 256 would otherwise wrap to 0.
        if (!IsWhole(part) || part.integer < 0 || part.integer > 255)
        {
            error = "a photo's colour is three numbers from 0 to 255";
            return false;
        }
        rgb[i] = uint8_t(part.integer);
    }
    out.width = 8;
    out.height = 8;
    // The target may already hold a picture when two entries share a player ID; clearing keeps it
    // at 64 pixels of 4 bytes, 256 in all.
    out.rgba.clear();
    for (int i = 0; i < 64; ++i)
        out.rgba.insert(out.rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
    return true;
}

// Fills the player and puts the photo into the service's map under the player's ID, which is why
// the ID is read and found non-empty before the photo is looked at.
bool ReadPlayer(const Value& object, Player& out, StandInService& service, std::string& error)
{
    if (object.kind != Value::kDictionary)
    {
        error = "a player is an object";
        return false;
    }
    if (!Text(object, "id", out.playerID, error) || !Text(object, "alias", out.alias, error))
        return false;
    if (out.playerID.empty())
    {
        error = "a player has no \"id\"";
        return false;
    }
    out.displayName = out.alias;
    if (const Value* colour = Member(object, "photo"))
        return Photo(*colour, service.photos[out.playerID], error);
    return true;
}

std::string Decimal(int64_t value)
{
    return std::to_string(value);
}

// Knows only the players read so far, so ParseStandIn must take the local player and the friends
// before the boards and challenges. An absent ID reads as empty and fails here, since ReadPlayer
// admits no empty ID.
bool Known(const StandInService& service, const std::string& id)
{
    if (service.local.playerID == id)
        return true;
    return std::any_of(service.friends.begin(), service.friends.end(),
                       [&id](const Player& player) { return player.playerID == id; });
}
} // namespace

bool ParseStandIn(const std::string& text, StandInService& out, std::string& error)
{
    // Starts from an empty service so nothing of an earlier parse remains. On a false return out
    // may be partly filled and only error is meaningful.
    out = StandInService();
    Value root;
    if (!ParseNotificationPayload(text, root, error))
        return false;
    if (root.kind != Value::kDictionary)
    {
        error = "the service is an object";
        return false;
    }
    const Value* player = Member(root, "player");
    if (!player)
    {
        error = "no \"player\"";
        return false;
    }
    if (!ReadPlayer(*player, out.local, out, error))
        return false;
    if (const Value* friends = Member(root, "friends"))
    {
        if (friends->kind != Value::kArray)
        {
            error = "\"friends\" is a list";
            return false;
        }
        for (const Value& entry : friends->elements)
        {
            Player fellow;
            if (!ReadPlayer(entry, fellow, out, error))
                return false;
            fellow.isFriend = true;
            out.friends.push_back(fellow);
        }
    }
    if (const Value* boards = Member(root, "boards"))
    {
        if (boards->kind != Value::kDictionary)
        {
            error = "\"boards\" is an object";
            return false;
        }
        for (size_t i = 0; i + 1 < boards->elements.size(); i += 2)
        {
            const std::string& category = boards->elements[i].text;
            const Value& entries = boards->elements[i + 1];
            if (entries.kind != Value::kArray)
            {
                error = "a board is a list";
                return false;
            }
            // Made even when the list is empty, so the category is still offered as a leaderboard.
            // A category given twice adds to the same board, which is then sorted and ranked again
            // as a whole.
            std::vector<Score>& board = out.boards[category];
            for (const Value& entry : entries.elements)
            {
                Score score;
                score.category = category;
                if (!Text(entry, "player", score.playerID, error) || !Whole(entry, "value", score.value, error) ||
                    !Whole(entry, "date", score.date, error))
                    return false;
                if (!Known(out, score.playerID))
                {
                    error = "a score of an unknown player";
                    return false;
                }
                score.formattedValue = Decimal(score.value);
                board.push_back(score);
            }
            // Best first; equal values keep their order in the text. Values 50, 80, 80 become 80,
            // 80, 50 with ranks 1, 2, 3, so a tie still gives two ranks.
            std::stable_sort(board.begin(), board.end(),
                             [](const Score& a, const Score& b) { return a.value > b.value; });
            for (size_t rank = 0; rank < board.size(); ++rank)
                board[rank].rank = int(rank) + 1;
        }
    }
    if (const Value* challenges = Member(root, "challenges"))
    {
        if (challenges->kind != Value::kArray)
        {
            error = "\"challenges\" is a list";
            return false;
        }
        for (const Value& entry : challenges->elements)
        {
            Challenge challenge;
            std::string message;
            int64_t date = 0;
            if (!Text(entry, "from", challenge.issuingPlayerID, error) ||
                !Text(entry, "board", challenge.score.category, error) ||
                !Whole(entry, "value", challenge.score.value, error) || !Whole(entry, "date", date, error) ||
                !Text(entry, "message", message, error))
                return false;
            if (!Known(out, challenge.issuingPlayerID))
            {
                error = "a challenge from an unknown player";
                return false;
            }
            // State, kind and completion date keep the defaults of Challenge: a pending score
            // challenge.
            challenge.receivingPlayerID = out.local.playerID;
            challenge.issueDate = double(date);
            challenge.score.date = date;
            challenge.score.playerID = challenge.issuingPlayerID;
            challenge.score.formattedValue = Decimal(challenge.score.value);
            // An absent message and an empty one both leave the optional unset.
            if (!message.empty())
                challenge.message = message;
            out.challenges.push_back(challenge);
        }
    }
    return true;
}

// Builds a successful answer, since error is never set: what the service lacks shows as an empty
// list or as none.
Answer StandInAnswer(const StandInService& service, Request kind, const std::vector<std::string>& subject)
{
    Answer answer;
    const std::string first = subject.empty() ? std::string() : subject.front();
    switch (kind)
    {
    case Request::kAuthenticate:
        answer.player = service.local;
        break;
    case Request::kLoadFriends:
        answer.players = service.friends;
        break;
    case Request::kLoadPlayers:
        // Players come in the order asked; an ID asked twice is answered twice and an unknown one
        // is left out, so the answer can be shorter than the request.
        for (const std::string& id : subject)
        {
            if (id == service.local.playerID)
                answer.players.push_back(service.local);
            for (const Player& fellow : service.friends)
                if (fellow.playerID == id)
                    answer.players.push_back(fellow);
        }
        break;
    case Request::kLoadPhoto:
    {
        auto found = service.photos.find(first);
        if (found != service.photos.end())
            answer.image = found->second;
        else
            answer.none = true;
        break;
    }
    case Request::kLoadScores:
    case Request::kLoadLeaderboard:
    {
        auto found = service.boards.find(first);
        // An unknown category is no failure: its board is empty and its title is still the
        // category.
        if (found != service.boards.end())
            answer.scores = found->second;
        answer.title = first;
        break;
    }
    case Request::kLoadLeaderboards:
        // The map is ordered by key, so the boards come sorted by category, and the one text fills
        // identifier, category and title.
        for (const auto& [category, scores] : service.boards)
            answer.leaderboards.push_back({category, category, category});
        break;
    case Request::kLoadChallenges:
        answer.challenges = service.challenges;
        break;
    case Request::kLoadDescriptionImage:
        answer.none = true;
        break;
    default:
        // Reports, the reset and the achievement lists: taken, nothing more.
        break;
    }
    return answer;
}

} // namespace gamekit
