#pragma once
// TypewriterEffect: reveals its label's text letter by letter on the kit's
// unscaled clock, with extra pauses after sentence ends and line breaks and
// an optional fade-in per revealed piece. Markup codes appear whole with the
// next visible character; a late frame reveals every character that is due.
// Enabling the object starts the text again.
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UILabel;
class UIScroller;

// A revealed piece still fading in.
struct FadingPiece
{
    int32_t start;
    System::String* text;
    float alpha;

    bool operator==(const FadingPiece&) const = default;
};

class TypewriterEffect final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TypewriterEffect, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kDefaultLettersPerSecond = 20;
    // Makes what follows fully transparent, so the label keeps the size of
    // the whole text.
    static constexpr const char16_t* kHiddenRest = u"[00]";

    void Ctor();

    // The effect whose onTypingDone list runs now; none outside it.
    static TypewriterEffect* get_current() { return s_Current; }
    static void ResetForTests() { s_Current = nullptr; }

    bool get_isTyping() { return typing; }
    void RestartTyping();
    void FinishTyping();

    void OnEnable();
    void Update();

    int32_t lettersPerSecond;
    float fadeInSeconds;
    float sentencePause;
    float linePause;
    zelkor::EngineRef<UIScroller> followScroller;
    bool keepFullSize;
    EventDelegate::EntryList* onTypingDone;
    zelkor::EngineRef<UILabel> label;
    System::String* fullText;
    int32_t typedLength;
    float nextLetterTime;
    bool restartPending;
    bool typing;
    UiKitList<FadingPiece>* fadingPieces;
    // The text last given to the label: while the label still shows it, a
    // restart types fullText again rather than the part shown.
    System::String* shownText;

private:
    void Begin();
    void Reveal();
    // The seconds until the character revealed at `from` lets the next one
    // follow.
    float DelayAfter(int32_t from);
    void FadePass();
    void ShowRevealed();
    void SyncScroller();
    void Show(System::String* text);
    void Done();

    static TypewriterEffect* s_Current;
};

} // namespace Quenmoor

ZELKOR_VALUE_TYPE(Quenmoor::FadingPiece);
