#pragma once
// Stand-ins for what a flying coin asks of the game controller about the
// screens' coin counter, which no Part of the controller describes: the
// counter target, the conversion into the counter's space and the counter
// itself. Answers come from plain state a test sets; the game has no
// counter here, so its coins end their flight at once.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class QMGameRunner;

class CoinCounterHooks final : public System::Object
{
    ZELKOR_CLASS(CoinCounterHooks, System::Object)

    // GameController::GetCounterTarget.
    static OrvexEngine::Vector3 GetCounterTarget(QMGameRunner* controller);
    // GameController::ToCounterSpace.
    static OrvexEngine::Vector3 ToCounterSpace(QMGameRunner* controller, const OrvexEngine::Vector3& world);
    // The transform of the screens' coin counter; null when none is shown.
    static OrvexEngine::Transform* FindCoinCounter(QMGameRunner* controller);

    static OrvexEngine::Vector3 counterTarget;
    static zelkor::EngineRef<OrvexEngine::Transform> coinCounter;
    static void ResetForTests();
};

} // namespace Quenmoor
