#pragma once
// SupportHoldGesture: held for 3 s on its widget it shows the player's user
// id; held for 7 s it asks for a support code and hands it to the
// support-code service. The hold is timed on the real-time clock, so it
// works while the game is paused.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class SupportHoldGesture : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SupportHoldGesture, OrvexEngine::ZelkorBehaviour)

    static constexpr float kUserIdHold = 3.0f;
    static constexpr float kCodeEntryHold = 7.0f;
    // Longest support code the service is asked about.
    static constexpr int32_t kMaxCodeLength = 64;
    static constexpr int32_t kUnknownCode = 8001;
    static constexpr int32_t kNoInternet = 5001;

    void Ctor();
    void Start();
    void OnPressed();
    void OnReleased();
    void OnCodeEntered(System::String* text);
    void OnCodeCancelled(System::String* text);

    float pressTime;
};

} // namespace Quenmoor
