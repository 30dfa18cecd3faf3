/*
 * Types a label's text on a schedule that Update drives: Begin takes the text when restartPending
 * is set, Reveal moves typedLength forward, and ShowRevealed or FadePass builds the string the
 * label gets. Each fading piece starts where the one before it ended, so a partly faded text can
 * be rebuilt from fullText and the list. Label writes go through Show, which remembers the text so
 * that Begin can tell it from new content. Done and FinishTyping both clear typing before they run
 * onTypingDone with s_Current set.
 */
#include "Game/UIKit/Interaction/TypewriterEffect.h"

#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <string>

ZELKOR_REGISTER_VALUE_TYPE(Quenmoor::FadingPiece, "", "FadingPiece", "Game")
{
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(alpha, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TypewriterEffect, "", "TypewriterEffect", "Game")
{
    using Quenmoor::TypewriterEffect;
    b.Sealed();
    ZELKOR_FIELD(lettersPerSecond, Public);
    ZELKOR_FIELD(fadeInSeconds, Public);
    ZELKOR_FIELD(sentencePause, Public);
    ZELKOR_FIELD(linePause, Public);
    ZELKOR_FIELD(followScroller, Public);
    ZELKOR_FIELD(keepFullSize, Public);
    ZELKOR_FIELD(onTypingDone, Public);
    // Working state stays out of the serialized data: OnEnable, Begin and Show fill it again at
    // run time.
    ZELKOR_FIELD(label, Private).NotSerialized();
    ZELKOR_FIELD(fullText, Private).NotSerialized();
    ZELKOR_FIELD(typedLength, Private).NotSerialized();
    ZELKOR_FIELD(nextLetterTime, Private).NotSerialized();
    ZELKOR_FIELD(restartPending, Private).NotSerialized();
    ZELKOR_FIELD(typing, Private).NotSerialized();
    ZELKOR_FIELD(fadingPieces, Private).NotSerialized();
    ZELKOR_FIELD(shownText, Private).NotSerialized();
    ZELKOR_METHOD(get_isTyping);
    ZELKOR_METHOD(RestartTyping);
    ZELKOR_METHOD(FinishTyping);
}

namespace Quenmoor
{

using OrvexEngine::Object;
using System::String;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

bool IsSentenceEnd(char16_t c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

TypewriterEffect* TypewriterEffect::s_Current = nullptr;

void TypewriterEffect::Ctor()
{
    ZelkorBehaviour::Ctor();
    lettersPerSecond = kDefaultLettersPerSecond;
    onTypingDone = EventDelegate::EntryList::New();
    fullText = String::Empty();
    restartPending = true;
    fadingPieces = UiKitList<FadingPiece>::New();
}

void TypewriterEffect::OnEnable()
{
    restartPending = true;
    typing = true;
}

// A run in progress is finished first, so its onTypingDone list runs before the new run begins.
// The closing Update starts the first character in this call instead of at the next frame.
void TypewriterEffect::RestartTyping()
{
    FinishTyping();
    restartPending = true;
    typing = true;
    nextLetterTime = 0.0f;
    typedLength = 0;
    Update();
}

void TypewriterEffect::FinishTyping()
{
    if (!typing)
        return;
    typing = false;
    // While a restart is pending, Begin has not yet read the label, so fullText is not the text to
    // show.
    if (!restartPending)
    {
        typedLength = fullText->Length();
        fadingPieces->Clear();
        Show(fullText);
    }
    if (keepFullSize && followScroller)
        SyncScroller();
    TypewriterEffect* before = s_Current;
    s_Current = this;
    EventDelegate::Execute(onTypingDone);
    s_Current = before == this ? nullptr : before;
}

void TypewriterEffect::Update()
{
    if (!typing)
        return;
    if (restartPending)
        Begin();
    Reveal();
    if (fadingPieces->count == 0)
    {
        // An empty text is done here on its first Update. With fading, the end waits until the
        // last piece has turned solid.
        if (typedLength >= fullText->Length())
            Done();
        return;
    }
    FadePass();
}

void TypewriterEffect::Begin()
{
    restartPending = false;
    typedLength = 0;
    // A schedule left from before a disable would reveal the whole time
    // away in one frame.
    nextLetterTime = 0.0f;
    UILabel* own = GetComponent<UILabel>();
    label = Live(own) ? own : nullptr;
    // Restarted while the label still shows a part of the text: the whole
    // text types again, not the part.
    const bool stillOurs = Live(own) && shownText && String::Equals(own->get_text(), shownText);
    if (!stillOurs)
    {
        String* processed = Live(own) ? own->get_wrappedText() : nullptr;
        fullText = processed ? processed : String::Empty();
    }
    fadingPieces->Clear();
    if (keepFullSize && followScroller)
        SyncScroller();
}

void TypewriterEffect::Reveal()
{
    const int32_t length = fullText->Length();
    const float now = RealTimeClock::get_now();
    // Each pass adds its delay to the due time, not to now, so a late frame catches up. At 20
    // letters per second, with 10.00 due and now at 10.12, the characters due at 10.00, 10.05 and
    // 10.10 appear and 10.15 waits.
    while (typedLength < length && nextLetterTime <= now)
    {
        if (lettersPerSecond < 1)
            lettersPerSecond = 1;
        // Taken before the codes are skipped, so a fading piece carries them along with its
        // character.
        const int32_t from = typedLength;
        while (UIText::SkipMarkupCode(fullText, typedLength))
        {
        }
        if (typedLength >= length)
        {
            // Only codes were left: nothing more to see.
            typedLength = length;
            break;
        }
        const int32_t revealed = typedLength;
        const char16_t* chars = fullText->Chars();
        // A surrogate pair is one character: never show half of it.
        typedLength +=
            (IsHighSurrogate(chars[revealed]) && revealed + 1 < length && IsLowSurrogate(chars[revealed + 1])) ? 2 : 1;
        const float delay = DelayAfter(revealed);
        nextLetterTime = (nextLetterTime == 0.0f ? now : nextLetterTime) + delay;
        if (fadeInSeconds > 0.0f)
            fadingPieces->Add(FadingPiece{from, fullText->Substring(from, typedLength - from), 0.0f});
        else
            ShowRevealed();
    }
}

float TypewriterEffect::DelayAfter(int32_t at)
{
    float delay = 1.0f / float(lettersPerSecond);
    const int32_t length = fullText->Length();
    const char16_t* chars = fullText->Chars();
    const char16_t c = at < length ? chars[at] : u'\n';
    if (c == u'\n')
        delay += linePause;
    else if ((at + 1 == length || chars[at + 1] <= u' ') && IsSentenceEnd(c))
        delay += sentencePause;
    return delay;
}

void TypewriterEffect::ShowRevealed()
{
    String* shown = fullText->Substring(0, typedLength);
    // For "Hello" with two letters typed the label gets "He[00]llo".
    if (keepFullSize)
        shown = String::Concat(shown, String::FromUtf16(kHiddenRest), fullText->Substring(typedLength));
    Show(shown);
    if (!keepFullSize && followScroller)
        SyncScroller();
}

void TypewriterEffect::FadePass()
{
    // With fadeInSeconds 0.5 and a frame of 0.125 seconds the step is 0.25, so a piece is solid
    // after four passes.
    const float step = RealTimeClock::get_frameDelta() / fadeInSeconds;
    for (int32_t i = 0; i < fadingPieces->count; ++i)
    {
        FadingPiece& piece = (*fadingPieces)[i];
        piece.alpha += step;
        // Stepping back keeps the piece that moves into this slot from being skipped.
        if (piece.alpha >= 1.0f)
            fadingPieces->RemoveAt(i--);
    }
    if (fadingPieces->count == 0)
    {
        ShowRevealed();
        return;
    }
    // All pieces gain the same step, so the oldest turn solid first and everything before the
    // first remaining piece is fully shown.
    std::u16string built(fullText->View().substr(0, size_t((*fadingPieces)[0].start)));
    for (int32_t i = 0; i < fadingPieces->count; ++i)
    {
        const FadingPiece& piece = (*fadingPieces)[i];
        built += u'[';
        built += UIText::FormatAlphaHex(piece.alpha)->View();
        built += u']';
        built += piece.text->View();
    }
    if (keepFullSize)
    {
        built += kHiddenRest;
        built += fullText->View().substr(size_t(typedLength));
    }
    Show(String::FromUtf16(built));
}

void TypewriterEffect::Show(String* text)
{
    if (!Live(label.Get()))
        return;
    label->set_text(text);
    // Read back from the label, because Begin compares against what the label reports.
    shownText = label->get_text();
}

void TypewriterEffect::SyncScroller()
{
    if (UIScroller* scroller = followScroller.Get(); Live(scroller))
        scroller->SyncFromBars();
}

void TypewriterEffect::Done()
{
    // Cleared first, so a callback that restarts the effect keeps it running.
    typing = false;
    TypewriterEffect* before = s_Current;
    s_Current = this;
    EventDelegate::Execute(onTypingDone);
    s_Current = before == this ? nullptr : before;
}

} // namespace Quenmoor
