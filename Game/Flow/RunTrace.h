#pragma once
// A diagnostic of the level: once a virtual second (every 60th frame) one
// line through Debug::Log with the game's state, the run's distance, the
// runner's speed, the piece it is on and its state:
// "Game second 7: state Running, distance 41.250, speed 10.000, piece 3 Straight, runner Running".
// The piece number counts the pieces the runner has entered since the
// level began (the start piece is 0).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <string>
#include <string_view>

namespace Quenmoor
{

class QMGameRunner;
class TrackPiece;

class RunTrace : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunTrace, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kFramesPerSecond = 60;

    void Ctor();
    void Update();

    // The name of the controller's current state ("None" before the first).
    static const char* StateName(QMGameRunner* game);
    // The runner's state's name ("None" for a value outside the states).
    static const char* RunnerStateName(int32_t state);
    // A piece's object name without the copy suffix the engine gives it.
    static std::string PieceName(std::string_view objectName);
    static std::string FormatLine(int32_t second, std::string_view state, float distance, float speed, int32_t piece,
                                  std::string_view pieceName, std::string_view runner);

    zelkor::EngineRef<TrackPiece> lastPiece;
    int32_t piecesEntered;
};

} // namespace Quenmoor
