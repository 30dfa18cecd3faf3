#pragma once
// A developer log of the track's pace: while a preference switches it on,
// every fork, turn and blocker piece placed writes one line (run time, the
// distance and time since the previous one of its kind) to a text file under
// the data folder; past a set distance the averages are written and the log
// closes until Reset.
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class TrackPiece;

class PacingLog final : public System::Object
{
    ZELKOR_CLASS(PacingLog, System::Object)

    static void LogPiece(TrackPiece* piece);
    static void WriteSummary();
    static void Reset();

    // The integer preference that switches the log on (non-zero).
    static System::String* PreferenceKey() { return ZSTR("TrackPacingLog"); }
    // The folder under the data folder, in three parts.
    static System::String* FolderA() { return ZSTR("Logs"); }
    static System::String* FolderB() { return ZSTR("Track"); }
    static System::String* FolderC() { return ZSTR("Pacing"); }
    static System::String* DefaultFilePrefix() { return ZSTR("pacing"); }
    static System::String* DefaultFileSuffix() { return ZSTR(".txt"); }

    static int32_t BlockerCount;
    static int32_t ForkCount;
    static int32_t TurnCount;
    // Made from the data folder when first needed; a test may set it.
    static System::String* Directory;
    // Null: the default parts.
    static System::String* FilePrefix;
    static System::String* FileSuffix;
    static float DistanceLimit;
    static System::String* FilePath;
    static float BlockerLast;
    static float ForkLast;
    static float TurnLast;
    static float ForkIntervalSum;
    static float ForkDistanceSum;
    static float TurnIntervalSum;
    static float TurnDistanceSum;
    static float BlockerIntervalSum;
    static float BlockerDistanceSum;
    static bool Closed;
    static bool Enabled;

    static void ResetForTests();

private:
    static void ClearCounts();
    static void ReadPreference();
    static System::String* GetDirectory();
    static bool OpenFile();
    static void AppendLine(System::String* line);
};

} // namespace Quenmoor
