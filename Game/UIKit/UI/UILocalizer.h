#pragma once
// UILocalizer: fills the label or atlas sprite on its object from the
// localisation table by key, when it starts, whenever it is enabled again
// and after each language change. Without a key it takes the label's text
// as the key.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UILocalizer : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UILocalizer, OrvexEngine::ZelkorBehaviour)

    void Ctor() { ZelkorBehaviour::Ctor(); }

    void set_value(System::String* value);
    void OnLocalize();
    // The UI roots' broadcast after a language change.
    void OnLanguageChanged() { OnLocalize(); }

    void Start();
    void OnEnable();

    System::String* key;
    bool started;
};

} // namespace Quenmoor
