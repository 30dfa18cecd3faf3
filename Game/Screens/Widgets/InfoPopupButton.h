#pragma once
// InfoPopupButton: turns the button of its object into one that opens the
// game's message popup with three stored texts.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class InfoPopupButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(InfoPopupButton, OrvexEngine::ZelkorBehaviour)

    static constexpr const char* kDefaultButtonLabel = "OK";

    void Ctor();
    void Start();
    void SetTexts(System::String* newTitle, System::String* newMessage, System::String* newButtonLabel);
    void OnClicked();

    System::String* title;
    System::String* message;
    System::String* buttonLabel;
    bool enabled;
};

} // namespace Quenmoor
