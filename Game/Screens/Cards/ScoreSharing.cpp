/*
 * Turns one share request into a timed chain: an availability check, a screenshot, two waits with
 * a busy overlay up during the second, then a call to the platform with a text and a picture path.
 * Everything is static, so the outcome handlers are shared by all requests. They are hooked just
 * before the platform call, and whichever outcome arrives first logs itself and unhooks all three.
 */
#include "Game/Screens/Cards/ScoreSharing.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Manager/BusyIndicator.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Social/SocialSharing.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Utilities/ShareTracker.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ScoreSharing, "", "ScoreSharing", "Game")
{
    using Quenmoor::ScoreSharing;
}

namespace Quenmoor
{

using Dravik::SocialSharing;
using System::String;

namespace
{
constexpr int32_t kNoConnectionCode = 5001;
using TextHandler = SocialSharing::TextCallback;
} // namespace

void ScoreSharing::ShareScore(String* messageFormat, int32_t mode)
{
    if (!SocialSharing::IsAvailable())
    {
        ErrorPopup::ShowForCode(kNoConnectionCode);
        return;
    }
    // Marks the request before any picture exists; the outcome is logged later under the same
    // event name and key.
    LogShareEvent(ZSTR("started"));
    ShareTracker* host = GetHost();
    if (host)
        host->StartCoroutine(ShareRoutine(messageFormat, mode, host));
}

ShareTracker* ScoreSharing::GetHost()
{
    return ShareTracker::Instance();
}

System::Collections::IEnumerator* ScoreSharing::ShareRoutine(String* messageFormat, int32_t mode, ShareTracker*)
{
    OrvexEngine::Application::CaptureScreenshot(ScreenshotFileName(), 0);
    // The overlay goes up only after this 0.25 second wait, to keep it out of the picture.
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kCaptureSeconds);
    ShowBusy(BusyTitle(), BusyMessage());
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kBusySeconds);
    HideBusy();
    String* path = GetScreenshotPath(ScreenshotFileName());
    // Built about 3.25 seconds after the request, so it uses the score and saved text held at that
    // moment.
    String* text = BuildShareText(messageFormat, mode);
    RegisterShareHandlers();
    SocialSharing::ShareStatusWithImage(text, path);
}

// The overlay needs a current UI manager and is skipped without one; the indicator is shown either
// way.
void ScoreSharing::ShowBusy(String* title, String* message)
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->ShowModalOverlay();
    BusyIndicator::Show(title, message, true, false);
}

void ScoreSharing::HideBusy()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->HideModalOverlay();
    BusyIndicator::Hide(true);
}

// The capture is given the bare file name and this puts the persistent data path before it, so
// both must use the same name.
String* ScoreSharing::GetScreenshotPath(String* fileName)
{
    return String::Concat(DeviceSettings::GetPersistentDataPath(), PathSeparator(), fileName);
}

String* ScoreSharing::BuildShareText(String* messageFormat, int32_t mode)
{
    String* format = messageFormat ? messageFormat : ZSTR("{0}");
    String* saved = CardSequenceNeeds::shareText ? CardSequenceNeeds::shareText : ZSTR("");
    // The saved text changes its slot with the mode. With the score, {0} is the score and {1} the
    // saved text: "{0} points! {1}" with 1200 and "Beat me" gives "1200 points! Beat me".
    // Otherwise {0} is the saved text. A null format became "{0}" above, so this mode then shows
    // the score alone.
    if (mode == kModeWithScore)
    {
        QMGameRunner* game = QMGameRunner::Current().Get();
        QMGameRunner::GameStats* stats = game ? game->GetLastRunStats() : nullptr;
        return String::Format(format, stats ? stats->score : 0, saved);
    }
    return String::Format(format, saved);
}

void ScoreSharing::RegisterShareHandlers()
{
    // Once per share: a handler left from an earlier share is not doubled.
    UnregisterShareHandlers();
    SocialSharing::add_ShareCancelled(TextHandler::Bind(&ScoreSharing::OnShareCancelled));
    SocialSharing::add_ShareFailed(TextHandler::Bind(&ScoreSharing::OnShareFailed));
    SocialSharing::add_ShareSucceeded(TextHandler::Bind(&ScoreSharing::OnShareSucceeded));
}

void ScoreSharing::UnregisterShareHandlers()
{
    SocialSharing::remove_ShareCancelled(TextHandler::Bind(&ScoreSharing::OnShareCancelled));
    SocialSharing::remove_ShareFailed(TextHandler::Bind(&ScoreSharing::OnShareFailed));
    SocialSharing::remove_ShareSucceeded(TextHandler::Bind(&ScoreSharing::OnShareSucceeded));
}

void ScoreSharing::LogShareEvent(String* result)
{
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    parameters->set_Item(ShareResultKey(), result);
    GameAnalytics::LogEvent(ShareEventName(), parameters, 0);
}

void ScoreSharing::OnShareSucceeded(String*)
{
    LogShareEvent(ZSTR("succeeded"));
    UnregisterShareHandlers();
}

void ScoreSharing::OnShareCancelled(String*)
{
    LogShareEvent(ZSTR("cancelled"));
    UnregisterShareHandlers();
}

void ScoreSharing::OnShareFailed(String*)
{
    LogShareEvent(ZSTR("failed"));
    UnregisterShareHandlers();
}

bool ScoreSharing::ShowShareButton()
{
    return SocialSharing::IsAvailable();
}

} // namespace Quenmoor
