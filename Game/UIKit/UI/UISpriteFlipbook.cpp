/*
 * Collects matching sprite names from the sprite's atlas into a sorted list, then steps an index
 * through that list while the application plays. RebuildFrameList runs at start and after a prefix
 * change, and Update works on the list it leaves, through Advance and then Show. A change to the
 * atlas itself needs another RebuildFrameList call, since the names are not read again otherwise.
 */
#include "Game/UIKit/UI/UISpriteFlipbook.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UISpriteFlipbook, "", "UISpriteFlipbook", "Game")
{
    using Quenmoor::UISpriteFlipbook;
    ZELKOR_FIELD(framesPerSecond, Public);
    ZELKOR_FIELD(namePrefix, Public);
    ZELKOR_FIELD(loop, Public);
    ZELKOR_FIELD(snapToPixels, Public);
    ZELKOR_FIELD(sprite, Public);
    ZELKOR_FIELD(elapsed, Public).NotSerialized();
    ZELKOR_FIELD(frameIndex, Public).NotSerialized();
    ZELKOR_FIELD(playing, Public).NotSerialized();
    ZELKOR_FIELD(frameNames, Public).NotSerialized();
    ZELKOR_METHOD(Play);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(ResetToBeginning);
}

namespace Quenmoor
{

using System::String;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

} // namespace

void UISpriteFlipbook::Ctor()
{
    ZelkorBehaviour::Ctor();
    framesPerSecond = 30;
    namePrefix = String::Empty();
    loop = true;
    snapToPixels = true;
    playing = true;
    frameNames = UiKitList<String*>::New();
}

void UISpriteFlipbook::set_namePrefix(String* value)
{
    if (String::Equals(namePrefix, value))
        return;
    namePrefix = value;
    RebuildFrameList();
}

void UISpriteFlipbook::RebuildFrameList()
{
    // The component on this object is looked up only when no live sprite is set, so an assigned
    // reference wins.
    if (!Live(sprite.Get()))
        sprite = get_gameObject()->GetComponent<UIAtlasSprite>();
    // Cleared before the early return, so a lost sprite or atlas leaves an empty list and Advance
    // does nothing, instead of showing old names.
    frameNames->Clear();
    UIAtlasSprite* target = sprite.Get();
    UIAtlas* atlas = Live(target) ? target->get_atlas() : nullptr;
    if (!Live(atlas))
        return;
    UIAtlas::SpriteList* list = atlas->get_sprites();
    const bool all = String::IsNullOrEmpty(namePrefix);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        UISpriteRecord* record = (*list)[i];
        if (record && record->name && (all || record->name->StartsWith(namePrefix)))
            frameNames->Add(record->name);
    }
    // Names sort as text, so walk10 comes before walk2 and numbered frames need leading zeros to
    // play in order.
    frameNames->SortWith([](String* a, String* b)
                         { return String::Compare(a, b, System::StringComparison::CurrentCulture); });
}

void UISpriteFlipbook::Show(int32_t index)
{
    UIAtlasSprite* target = sprite.Get();
    if (!Live(target) || index < 0 || index >= frameNames->count)
        return;
    target->set_spriteName((*frameNames)[index]);
    if (snapToPixels)
        target->AlignToPixels();
}

void UISpriteFlipbook::ResetToBeginning()
{
    playing = true;
    frameIndex = 0;
    if (Live(sprite.Get()) && frameNames->count > 0)
        Show(0);
}

void UISpriteFlipbook::Update()
{
    if (OrvexEngine::Application::get_isPlaying())
        Advance(OrvexEngine::Time::get_unscaledDeltaTime());
}

void UISpriteFlipbook::Advance(float deltaTime)
{
    // A rate of zero or below stops the animation and also keeps the division below from dividing
    // by zero.
    if (!playing || frameNames->count < 2 || framesPerSecond <= 0)
        return;
    elapsed += deltaTime;
    if (!(1.0f / float(framesPerSecond) < elapsed))
        return;
    elapsed = 0.0f;
    ++frameIndex;
    // Without loop, the wrap stops playback and Show is skipped, so the last frame stays on screen
    // while frameIndex is already 0.
    if (frameIndex >= frameNames->count)
    {
        frameIndex = 0;
        playing = loop;
    }
    if (playing)
        Show(frameIndex);
}

} // namespace Quenmoor
