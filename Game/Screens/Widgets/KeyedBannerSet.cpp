#include "Game/Screens/Widgets/KeyedBannerSet.h"

#include "Game/Screens/Widgets/TimedBanner.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::KeyedBannerSet, "", "KeyedBannerSet", "Game")
{
    using Quenmoor::KeyedBannerSet;
    ZELKOR_FIELD(banners, Public).NotSerialized();
    ZELKOR_FIELD(current, Public).NotSerialized();
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(HideCurrent);
}

namespace Quenmoor
{

void KeyedBannerSet::Awake()
{
    Init();
}

void KeyedBannerSet::Init()
{
    banners = zelkor::New<BannerMap>();
    current = nullptr;
    OrvexEngine::Transform* self = get_transform();
    const int32_t count = self->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        auto* banner = self->GetChild(i)->GetComponent<KeyedBanner>();
        if (!banner)
            continue;
        banner->Initialise();
        // A later banner of the same key takes its place.
        banners->set_Item(banner->key, banner);
    }
}

void KeyedBannerSet::Show(int32_t key, System::String* text)
{
    KeyedBanner* banner = nullptr;
    if (!banners || !banners->TryGetValue(key, banner) || !OrvexEngine::Object::op_Implicit(banner))
        return;
    current = banner;
    banner->get_gameObject()->SetActive(true);
    if (auto* timed = zelkor::As<TimedBanner>(banner))
        timed->Show(text);
}

void KeyedBannerSet::HideCurrent()
{
    if (current)
        current->get_gameObject()->SetActive(false);
    current = nullptr;
}

} // namespace Quenmoor
