#pragma once
// ScoreSharing: shares the last run's score. A share request takes a
// screenshot, shows the busy overlay while the picture is written, and
// hands a message with the picture to the platform's share sheet; the
// sequence runs as a coroutine on the share tracker's hidden object, and
// the share's outcome is logged once.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ShareTracker;

class ScoreSharing final : public System::Object
{
    ZELKOR_CLASS(ScoreSharing, System::Object)

    static constexpr int32_t kModeWithScore = 1;
    static constexpr float kCaptureSeconds = 0.25f;
    static constexpr float kBusySeconds = 3.0f;

    static System::String* ScreenshotFileName() { return ZSTR("score_share.png"); }
    static System::String* PathSeparator() { return ZSTR("/"); }
    static System::String* BusyTitle() { return ZSTR("Sharing"); }
    static System::String* BusyMessage() { return ZSTR("Preparing your score..."); }
    static System::String* ShareEventName() { return ZSTR("share"); }
    static System::String* ShareResultKey() { return ZSTR("result"); }

    // Shows 5001 when sharing is unavailable; else logs and starts the routine.
    static void ShareScore(System::String* messageFormat, int32_t mode);
    static ShareTracker* GetHost();
    static System::Collections::IEnumerator* ShareRoutine(System::String* messageFormat, int32_t mode,
                                                          ShareTracker* host);
    static void ShowBusy(System::String* title, System::String* message);
    static void HideBusy();
    static System::String* GetScreenshotPath(System::String* fileName);
    static System::String* BuildShareText(System::String* messageFormat, int32_t mode);
    static void RegisterShareHandlers();
    static void UnregisterShareHandlers();
    static void LogShareEvent(System::String* result);
    static void OnShareSucceeded(System::String* text);
    static void OnShareCancelled(System::String* text);
    static void OnShareFailed(System::String* text);
    // Whether the share button should show (sharing available).
    static bool ShowShareButton();
};

} // namespace Quenmoor
