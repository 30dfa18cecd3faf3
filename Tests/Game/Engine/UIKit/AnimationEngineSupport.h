#pragma once
// Animations made in code for the kit's animation tests: a legacy clip
// moving its object's x from 0 to 10 over its length, played by a legacy
// animation component as the state "Open", and an animator whose controller
// has the one state "Open" playing a clip of that length.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tools/ContentCompiler/ContentGenerators.h"
#include "Tools/SampleData/Demo/SampleAssets.h"

#include <gtest/gtest.h>

#include <string>

namespace animengine
{

// A clip made by the content compiler's generator of that name.
inline ::AnimationClip* GeneratedClip(const char* generator, const std::string& source)
{
    ContentValue value;
    std::string error;
    EXPECT_TRUE(ParseContentSource(source, "clip.json", value, &error)) << error;
    ContentGeneratorContext context;
    context.file = "clip.json";
    Object* made = RunContentGenerator(generator, value, context, &error);
    EXPECT_NE(made, nullptr) << error;
    return static_cast<::AnimationClip*>(made);
}

// A legacy animation on the object whose state "Open" (also its default
// clip) moves x from 0 to 10 over seconds.
inline OrvexEngine::Animation* AddLegacyAnimation(OrvexEngine::GameObject* object, float seconds)
{
    const std::string end = std::to_string(seconds);
    ::AnimationClip* native =
        GeneratedClip("animation.transform", "{\"keys\": [[0, 0, 0, 0], [" + end + ", 10, 0, 0]]}");
    auto* clip = reinterpret_cast<OrvexEngine::AnimationClip*>(ToZelkor(GetOrCreateScriptObjectOf(native)));
    auto* animation = object->AddComponent<OrvexEngine::Animation>();
    animation->AddClip(clip, ZSTR("Open"));
    // The state plays a clip of its own; the default must be that one.
    animation->set_clip(animation->GetState(ZSTR("Open"))->get_clip());
    return animation;
}

// An animator on the object whose controller's one state "Open" plays a
// clip of that many seconds.
inline OrvexEngine::Animator* AddAnimator(OrvexEngine::GameObject* object, float seconds)
{
    ::AnimationClip* clip =
        GeneratedClip("animation.muscle", "{\"seconds\": " + std::to_string(seconds) + ", \"frames\": [[0], [1]]}");
    ::AnimatorController* controller = SampleDemo::MakeSampleAnimatorController("Panel", {clip}, {"Open"}, "moving");
    EXPECT_NE(controller, nullptr);
    auto* animator = object->AddComponent<OrvexEngine::Animator>();
    auto* native = static_cast<::Animator*>(static_cast<::Object*>(animator->GetCachedPtr()));
    native->SetRuntimeAnimatorController(controller);
    return animator;
}

} // namespace animengine
