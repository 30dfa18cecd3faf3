/*
 * Measures how often forks, turns and blockers come up in a run and writes the figures to a text
 * file. LogPiece rereads the preference, works out how far along the track the piece lies, sorts
 * it into one kind, updates that kind's totals and appends a line. Once a piece lies past the
 * distance limit, WriteSummary turns the totals into averages and closes the log. All state is
 * static, so there is one log at a time, and Reset must run before a closed log accepts pieces
 * again.
 */
#include "Game/Track/PacingLog.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TutorialPacing.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PacingLog, "", "PacingLog", "Game")
{
    using Quenmoor::PacingLog;
    b.Sealed();
    ZELKOR_STATIC_FIELD(BlockerCount, Private);
    ZELKOR_STATIC_FIELD(ForkCount, Private);
    ZELKOR_STATIC_FIELD(TurnCount, Private);
    ZELKOR_STATIC_FIELD(Directory, Private);
    ZELKOR_STATIC_FIELD(FilePrefix, Private);
    ZELKOR_STATIC_FIELD(FileSuffix, Private);
    ZELKOR_STATIC_FIELD(DistanceLimit, Private);
    ZELKOR_STATIC_FIELD(FilePath, Private);
    ZELKOR_STATIC_FIELD(BlockerLast, Private);
    ZELKOR_STATIC_FIELD(ForkLast, Private);
    ZELKOR_STATIC_FIELD(TurnLast, Private);
    ZELKOR_STATIC_FIELD(ForkIntervalSum, Private);
    ZELKOR_STATIC_FIELD(ForkDistanceSum, Private);
    ZELKOR_STATIC_FIELD(TurnIntervalSum, Private);
    ZELKOR_STATIC_FIELD(TurnDistanceSum, Private);
    ZELKOR_STATIC_FIELD(BlockerIntervalSum, Private);
    ZELKOR_STATIC_FIELD(BlockerDistanceSum, Private);
    ZELKOR_STATIC_FIELD(Closed, Private);
    ZELKOR_STATIC_FIELD(Enabled, Private);
    ZELKOR_METHOD(LogPiece);
    ZELKOR_METHOD(WriteSummary);
    ZELKOR_METHOD(Reset);
}

namespace Quenmoor
{

using System::String;
namespace fs = std::filesystem;

int32_t PacingLog::BlockerCount = 0;
int32_t PacingLog::ForkCount = 0;
int32_t PacingLog::TurnCount = 0;
String* PacingLog::Directory = nullptr;
// Null stands for the default parts (the runtime's strings cannot be made
// before it starts).
String* PacingLog::FilePrefix = nullptr;
String* PacingLog::FileSuffix = nullptr;
float PacingLog::DistanceLimit = 10000.0f;
String* PacingLog::FilePath = nullptr;
float PacingLog::BlockerLast = 0.0f;
float PacingLog::ForkLast = 0.0f;
float PacingLog::TurnLast = 0.0f;
float PacingLog::ForkIntervalSum = 0.0f;
float PacingLog::ForkDistanceSum = 0.0f;
float PacingLog::TurnIntervalSum = 0.0f;
float PacingLog::TurnDistanceSum = 0.0f;
float PacingLog::BlockerIntervalSum = 0.0f;
float PacingLog::BlockerDistanceSum = 0.0f;
bool PacingLog::Closed = false;
bool PacingLog::Enabled = false;

namespace
{

String* HeaderLine()
{
    return ZSTR("time;kind;piece;distance;speed;interval;since last of kind");
}

// The seven slots follow the column order of HeaderLine, so a column added to one has to be added
// to the other and to the Format call in LogPiece.
String* PieceLineFormat()
{
    return ZSTR("{0};{1};{2};{3};{4};{5};{6}");
}

String* SeparatorLine()
{
    return ZSTR("----");
}

String* TitleLine()
{
    return ZSTR("Averages");
}

String* ForkLineFormat()
{
    return ZSTR("forks: {0}, interval {1}, distance {2}");
}

String* TurnLineFormat()
{
    return ZSTR("turns: {0}, interval {1}, distance {2}");
}

String* BlockerLineFormat()
{
    return ZSTR("blockers: {0}, interval {1}, distance {2}");
}

String* CombinedLineFormat()
{
    return ZSTR("forks and turns: {0}, interval {1}, distance {2}");
}

// Previous links come from the track's own building; a broken chain must
// still end the walk.
constexpr int32_t kLongestWalk = 100000;

// The taken path once the runner chose one, else the first (as the
// track's own measures count a piece).
float PieceLength(TrackPiece* piece)
{
    return piece->GetPathLength(std::max(piece->GetCurrentPath(), 0));
}

float RunDistance(QMGameRunner* controller)
{
    QMGameRunner::GameStats* stats = controller->GetRunStats();
    return stats ? stats->distance : 0.0f;
}

// Points at the static totals of one kind, so that LogPiece can update them without asking again
// which kind it has. The last two members are plain values for the piece at hand.
struct Kind
{
    int32_t* count;
    float* last;
    float* intervalSum;
    float* distanceSum;
    float sinceLast;
    String* label;
};

// Each piece counts under one kind at most, tested in the order fork, turn, blocker: a fork that
// also has a blocker is logged as a fork. The distance since the last of the kind comes from the
// previous piece, or is 0 at the start of the chain. On false, kind is left unset and must not be
// read.
bool KindOf(TrackPiece* piece, PieceDefinition* definition, Kind& kind)
{
    TrackPiece* previous = piece->GetPrevious();
    if (definition->IsFork())
        kind = {&PacingLog::ForkCount,
                &PacingLog::ForkLast,
                &PacingLog::ForkIntervalSum,
                &PacingLog::ForkDistanceSum,
                previous ? previous->DistanceSinceFork : 0.0f,
                ZSTR("fork")};
    else if (definition->IsTurn())
        kind = {&PacingLog::TurnCount,
                &PacingLog::TurnLast,
                &PacingLog::TurnIntervalSum,
                &PacingLog::TurnDistanceSum,
                previous ? previous->DistanceSinceTurn : 0.0f,
                ZSTR("turn")};
    else if (definition->BlockerA || definition->BlockerB || definition->BlockerC)
        kind = {&PacingLog::BlockerCount,
                &PacingLog::BlockerLast,
                &PacingLog::BlockerIntervalSum,
                &PacingLog::BlockerDistanceSum,
                previous ? previous->DistanceSinceBlocker : 0.0f,
                ZSTR("blocker")};
    else
        return false;
    return true;
}

String* Text(float value)
{
    return zelkor::Box(value)->ToString();
}

} // namespace

// A missing preference leaves Enabled as it was, so a value set from code survives the check that
// LogPiece makes for each piece.
void PacingLog::ReadPreference()
{
    if (OrvexEngine::PlayerPrefs::HasKey(PreferenceKey()))
        Enabled = OrvexEngine::PlayerPrefs::GetInt(PreferenceKey(), 0) != 0;
}

String* PacingLog::GetDirectory()
{
    if (!Directory)
    {
        String* root = DeviceSettings::GetPersistentDataPath();
        Directory = System::IO::Path::Combine(root ? root : String::Empty(), FolderA(), FolderB(), FolderC());
    }
    return Directory;
}

void PacingLog::LogPiece(TrackPiece* piece)
{
    ReadPreference();
    if (Closed || !Enabled || !piece)
        return;
    QMGameRunner* controller = QMGameRunner::Current().Get();
    if (!controller)
        return;
    auto* runner = zelkor::As<RunnerController>(controller->GetRunner());
    if (!runner)
        return;
    const float time = controller->GetRunTime();
    float distance = RunDistance(controller);
    TrackPiece* current = runner->currentPiece.Get();
    TrackPiece* walk = piece->GetPrevious();
    // Adds the lengths of the pieces before this one, back to and including the runner's current
    // piece. With a run distance of 500, a current piece 30 long and one piece of 20 in between,
    // the new piece is logged at 550. If the current piece is not in the chain, the walk goes on
    // to its start.
    for (int32_t steps = 0; walk && steps < kLongestWalk; ++steps)
    {
        distance += PieceLength(walk);
        if (walk == current)
            break;
        walk = walk->GetPrevious();
    }
    // The piece that crosses the limit is neither counted nor logged; it only triggers the
    // summary.
    if (distance > DistanceLimit)
    {
        WriteSummary();
        return;
    }
    PieceDefinition* definition = nullptr;
    piece->GetDefinition(definition);
    Kind kind;
    if (!definition || !KindOf(piece, definition, kind))
        return;
    *kind.count += 1;
    // The last time starts at 0, so the first piece of a kind has its interval measured from the
    // start of the run time. The old value must be read before the next line overwrites it.
    const float interval = time - *kind.last;
    *kind.last = time;
    *kind.intervalSum += interval;
    *kind.distanceSum += kind.sinceLast;
    // The file is created only when there is a first line to write. The totals are already updated
    // here, so a piece whose file cannot be opened still counts towards the averages, and the next
    // piece tries again.
    if (!FilePath && !OpenFile())
        return;
    AppendLine(String::Format(PieceLineFormat(), Text(time), kind.label, definition->Name, Text(distance),
                              Text(runner->speed), Text(interval), Text(kind.sinceLast)));
}

// Works from the Enabled value last read, without checking the preference itself. If the file
// cannot be opened the log stays open, so a later call can still write the summary.
void PacingLog::WriteSummary()
{
    if (!Enabled || Closed)
        return;
    if (!FilePath && !OpenFile())
        return;
    AppendLine(SeparatorLine());
    AppendLine(TitleLine());
    // Divides the sums in place through the references: 4 forks with an interval sum of 60 and a
    // distance sum of 800 leave 15 and 200 in the fields. A count of 0 skips the division and
    // prints the sums as they are.
    auto average = [](String* format, int32_t count, float& intervals, float& distances)
    {
        if (count > 0)
        {
            intervals /= static_cast<float>(count);
            distances /= static_cast<float>(count);
        }
        AppendLine(String::Format(format, zelkor::Box(count), Text(intervals), Text(distances)));
    };
    average(ForkLineFormat(), ForkCount, ForkIntervalSum, ForkDistanceSum);
    average(TurnLineFormat(), TurnCount, TurnIntervalSum, TurnDistanceSum);
    average(BlockerLineFormat(), BlockerCount, BlockerIntervalSum, BlockerDistanceSum);
    // Must come after the three calls above, because it reads the fields as averages and no longer
    // as sums.
    AppendLine(String::Format(CombinedLineFormat(), zelkor::Box(ForkCount + TurnCount),
                              Text((ForkIntervalSum + TurnIntervalSum) * 0.5f),
                              Text((ForkDistanceSum + TurnDistanceSum) * 0.5f)));
    // Closing also keeps a second call from dividing the averages again.
    Closed = true;
}

void PacingLog::Reset()
{
    ClearCounts();
    // Cleared first because ReadPreference changes nothing when the preference is missing; the log
    // is then off after a reset.
    Enabled = false;
    ReadPreference();
}

bool PacingLog::OpenFile()
{
    const fs::path folder(GetDirectory()->ToUtf8());
    // With an error code the filesystem calls report failure without throwing. The result of the
    // creation is not used; what decides is whether the folder exists afterwards, so one left from
    // an earlier run is fine.
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        return false;
    String* prefix = FilePrefix ? FilePrefix : DefaultFilePrefix();
    String* suffix = FileSuffix ? FileSuffix : DefaultFileSuffix();
    String* name = String::Concat(prefix, suffix);
    // Looks for a free name so that earlier logs are kept: with the default parts it tries
    // pacing.txt, then pacing1.txt, pacing2.txt and so on.
    for (int32_t k = 1; fs::exists(folder / name->ToUtf8(), error); ++k)
        name = String::Concat(prefix, String::New(std::to_string(k)), suffix);
    // Has to be set before the header is written, since AppendLine takes its target from this
    // field.
    FilePath = System::IO::Path::Combine(GetDirectory(), name);
    AppendLine(HeaderLine());
    return true;
}

void PacingLog::AppendLine(String* line)
{
    // The file is opened and closed for each line, so the lines written so far are not held in a
    // stream between pieces. Binary mode keeps the line ending a single newline on every platform.
    std::ofstream out(FilePath->ToUtf8(), std::ios::app | std::ios::binary);
    out << (line ? line->ToUtf8() : std::string()) << '\n';
}

void PacingLog::ClearCounts()
{
    BlockerCount = 0;
    ForkCount = 0;
    TurnCount = 0;
    // Forgetting the path makes the next line open a new file, with its own header, and leaves the
    // finished one untouched.
    FilePath = nullptr;
    BlockerLast = 0.0f;
    ForkLast = 0.0f;
    TurnLast = 0.0f;
    ForkIntervalSum = 0.0f;
    ForkDistanceSum = 0.0f;
    TurnIntervalSum = 0.0f;
    TurnDistanceSum = 0.0f;
    BlockerIntervalSum = 0.0f;
    BlockerDistanceSum = 0.0f;
    Closed = false;
}

// Goes further than Reset by also restoring the folder, the name parts and the distance limit,
// which must match the limit's initial value above. It does not read the preference; the next
// LogPiece does.
void PacingLog::ResetForTests()
{
    Directory = nullptr;
    FilePrefix = nullptr;
    FileSuffix = nullptr;
    DistanceLimit = 10000.0f;
    ClearCounts();
    Enabled = false;
}

} // namespace Quenmoor
