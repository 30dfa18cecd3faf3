#pragma once
// UISpriteFlipbook: animates the atlas sprite on its object by cycling its
// sprite name through the atlas's sprites whose names start with a prefix,
// in name order. At most one frame advances per update and the time left
// over is dropped, so the rate is a ceiling.
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"

#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UISpriteFlipbook : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UISpriteFlipbook, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    int32_t get_frameCount() { return frameNames->count; }
    int32_t get_framesPerSecond() { return framesPerSecond; }
    void set_framesPerSecond(int32_t value) { framesPerSecond = value; }
    System::String* get_namePrefix() { return namePrefix; }
    void set_namePrefix(System::String* value);
    bool get_loop() { return loop; }
    void set_loop(bool value) { loop = value; }
    bool get_isPlaying() { return playing; }
    void RebuildFrameList();
    void Play() { playing = true; }
    void Pause() { playing = false; }
    void ResetToBeginning();
    void Start() { RebuildFrameList(); }
    void Update();
    // One update of deltaTime seconds of unscaled time.
    void Advance(float deltaTime);

    int32_t framesPerSecond;
    System::String* namePrefix;
    bool loop;
    bool snapToPixels;
    zelkor::EngineRef<UIAtlasSprite> sprite;
    float elapsed;
    int32_t frameIndex;
    bool playing;
    UiKitList<System::String*>* frameNames;

private:
    void Show(int32_t index);
};

} // namespace Quenmoor
