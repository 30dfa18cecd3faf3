#pragma once
// TutorialMessage: what a tutorial's track piece says when the runner
// enters it, while tutorials are pending: a HUD prompt by id and text, a
// sound by style (1 a soft cue, 2 a call), and whether the runner holds
// for it.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class TutorialMessage : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TutorialMessage, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kNoId = -1;
    static constexpr int32_t kSoftStyle = 1;
    static constexpr int32_t kCallStyle = 2;

    void Ctor();
    bool HasId() { return Id != kNoId; }

    int32_t Id;
    System::String* Text;
    int32_t Style;
    bool HoldRunner;
};

} // namespace Quenmoor
