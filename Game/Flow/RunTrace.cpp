/*
 * Follows the current runner from frame to frame and logs what it finds at frame counts divisible
 * by 60. Update looks up the game, the runner and its piece, brings the piece count up to date
 * and, on a reporting frame, passes plain values to the static helpers that build the text. The
 * helpers keep nothing; lastPiece and piecesEntered are what carries over between frames. Counting
 * comes before the frame test, so pieces entered between two lines still count.
 */
#include "Game/Flow/RunTrace.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"

#include <cstdio>

ZELKOR_REGISTER_CLASS(Quenmoor::RunTrace, "", "RunTrace", "Game")
{
    using Quenmoor::RunTrace;
    ZELKOR_FIELD(lastPiece, Private).NotSerialized();
    ZELKOR_FIELD(piecesEntered, Private).NotSerialized();
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

void RunTrace::Ctor()
{
    ZelkorBehaviour::Ctor();
    piecesEntered = 0;
}

const char* RunTrace::StateName(QMGameRunner* game)
{
    if (!game || !game->currentState)
        return "None";
    // The states are members of the given game, so the pairs are built on each call and matched by
    // pointer. currentState is not null here, so a state that is still null cannot match by
    // accident.
    const std::pair<QMGameRunner::GameState*, const char*> names[] = {
        {game->readyState, "Ready"},         {game->introState, "Intro"},         {game->titleState, "Title"},
        {game->runStartState, "RunStart"},   {game->runningState, "Running"},     {game->dyingState, "Dying"},
        {game->countdownState, "Countdown"}, {game->resurrectState, "Resurrect"},
    };
    for (const auto& [state, name] : names)
        if (state == game->currentState)
            return name;
    return "None";
}

const char* RunTrace::RunnerStateName(int32_t state)
{
    static const char* const names[] = {"Running",     "Dead",    "PropRide",          "TiltRide",
                                        "SurfaceRide", "Falling", "SurfaceFollowRide", "RollRide"};
    // The order of the names must follow the runner's state numbers: 7 gives "RollRide", while 8
    // and -1 give "None".
    return state >= 0 && state < static_cast<int32_t>(std::size(names)) ? names[state] : "None";
}

std::string RunTrace::PieceName(std::string_view objectName)
{
    constexpr std::string_view suffix = "(Clone)";
    // Strips repeated suffixes, so "Straight(Clone)(Clone)" becomes "Straight". The size test
    // comes first because the subtraction would wrap on a shorter name and substr would throw.
    while (objectName.size() >= suffix.size() && objectName.substr(objectName.size() - suffix.size()) == suffix)
        objectName.remove_suffix(suffix.size());
    return std::string(objectName);
}

std::string RunTrace::FormatLine(int32_t second, std::string_view state, float distance, float speed, int32_t piece,
                                 std::string_view pieceName, std::string_view runner)
{
    // snprintf cuts the text to 95 characters and a terminator, so huge values shorten the line
    // and cannot overrun the buffer. The names are appended outside it and may have any length.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "distance %.3f, speed %.3f, piece %d ", static_cast<double>(distance),
                  static_cast<double>(speed), static_cast<int>(piece));
    std::string line = "Game second " + std::to_string(second) + ": state " + std::string(state) + ", ";
    line += numbers;
    line += pieceName.empty() ? std::string("-") : std::string(pieceName);
    line += ", runner ";
    line += runner;
    return line;
}

void RunTrace::Update()
{
    QMGameRunner* game = QMGameRunner::Current().Get();
    auto* runner = game ? zelkor::As<RunnerController>(game->GetRunner()) : nullptr;
    // A runner that fails the engine's own truth test becomes null here, so the code below needs
    // plain null tests only.
    if (!OrvexEngine::Object::op_Implicit(runner))
        runner = nullptr;
    TrackPiece* piece = runner ? runner->GetCurrentPiece() : nullptr;
    if (!OrvexEngine::Object::op_Implicit(piece))
        piece = nullptr;
    if (piece && lastPiece.Get() != piece)
    {
        // The first piece seen only fills lastPiece and leaves the count at 0. Going A, B, A
        // counts 2, as only the latest piece is remembered; a frame without a piece changes
        // nothing.
        if (lastPiece)
            ++piecesEntered;
        lastPiece = piece;
    }
    const int32_t frame = OrvexEngine::Time::get_frameCount();
    // Frame 420 logs second 7 and frame 421 logs nothing. Frame 0 needs its own test, since 0 % 60
    // is 0 too.
    if (frame <= 0 || frame % kFramesPerSecond != 0)
        return;
    QMGameRunner::GameStats* stats = game ? game->GetRunStats() : nullptr;
    const std::string pieceName = piece ? PieceName(piece->get_gameObject()->get_name()->ToUtf8()) : std::string();
    const std::string line = FormatLine(frame / kFramesPerSecond, StateName(game), stats ? stats->distance : 0.0f,
                                        runner ? runner->GetSpeed() : 0.0f, piecesEntered, pieceName,
                                        runner ? RunnerStateName(static_cast<int32_t>(runner->state)) : "None");
    OrvexEngine::Debug::Log(System::String::New(line));
}

} // namespace Quenmoor
