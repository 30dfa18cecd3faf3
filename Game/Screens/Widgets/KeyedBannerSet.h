#pragma once
// KeyedBannerSet: the keyed banners among its direct children; Show brings
// up the one of a key (a timed banner with the text), an unknown key
// changes nothing. Init gathers them (Awake runs it; a host that makes the
// set runs it again, which only gathers them anew). The run HUD's tutorial
// prompts are one.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class KeyedBanner;

class KeyedBannerSet : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(KeyedBannerSet, OrvexEngine::ZelkorBehaviour)

    using BannerMap = System::Collections::Generic::Dictionary<int32_t, KeyedBanner*>;

    void Awake();
    void Init();
    void Show(int32_t key, System::String* text);
    void HideCurrent();

    BannerMap* banners;
    zelkor::EngineRef<KeyedBanner> current;
};

} // namespace Quenmoor
