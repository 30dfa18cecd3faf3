/*
 * Runs a prize wheel as a state machine: finished tweens, the fling and the re-spin button request
 * a state in pendingState, and the next Update enters it. The prize is settled before the reel
 * moves. ChoosePrize sets chosenSlice and targetPosition, and the brake and crawl steer the reel
 * to that position. A visit passes through states 0 to 9 in order, and a paid re-spin goes through
 * 10 back to 1. The reel position is the y of the texture's uv rect, where 1.0 is one whole turn.
 * Awake must have built the slices before Enter draws, because the target is computed from
 * sliceStep.
 */
#include "Game/Screens/Menus/PrizeWheelScreen.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/WheelTuning.h"
#include "Game/Screens/Widgets/InfoPopupButton.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UIEventRelay.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::PrizeWheelScreen::Slice, "", "PrizeWheelScreen/Slice", "Game")
{
    using Quenmoor::PrizeWheelScreen;
    b.Sealed();
    ZELKOR_FIELD(iconName, Public);
    ZELKOR_FIELD(bandMin, Public);
    ZELKOR_FIELD(bandMax, Public);
    ZELKOR_FIELD(prizeIndex, Public);
}

// The widget references are registered as public and nothing in this class assigns them. The
// values of a running spin are marked NotSerialized, because Ctor, Awake and Enter set them up
// afresh.
ZELKOR_REGISTER_CLASS(Quenmoor::PrizeWheelScreen, "", "PrizeWheelScreen", "Game")
{
    using Quenmoor::PrizeWheelScreen;
    ZELKOR_FIELD(pendingState, Private).NotSerialized();
    ZELKOR_FIELD(currentState, Private).NotSerialized();
    ZELKOR_FIELD(gemBalanceLabel, Public);
    ZELKOR_FIELD(mainPanel, Public);
    ZELKOR_FIELD(firstIndicator, Public);
    ZELKOR_FIELD(firstIndicatorArmedAnchor, Public);
    ZELKOR_FIELD(firstIndicatorRestAnchor, Public);
    ZELKOR_FIELD(secondIndicator, Public);
    ZELKOR_FIELD(secondIndicatorArmedAnchor, Public);
    ZELKOR_FIELD(secondIndicatorRestAnchor, Public);
    ZELKOR_FIELD(firstLight, Public);
    ZELKOR_FIELD(secondLight, Public);
    ZELKOR_FIELD(reelPanel, Public);
    ZELKOR_FIELD(reelTexture, Public);
    ZELKOR_FIELD(reelEventRelay, Public);
    ZELKOR_FIELD(revealPanel, Public);
    ZELKOR_FIELD(collectButton, Public);
    ZELKOR_FIELD(spinAgainButton, Public);
    ZELKOR_FIELD(spinAgainCostLabel, Public);
    ZELKOR_FIELD(prizeLabel, Public);
    ZELKOR_FIELD(buttonsGroup, Public);
    ZELKOR_FIELD(dragHint, Public);
    ZELKOR_FIELD(dragPositive, Private).NotSerialized();
    ZELKOR_FIELD(dragDistance, Private).NotSerialized();
    ZELKOR_FIELD(dragTime, Private).NotSerialized();
    ZELKOR_FIELD(spinDuration, Private).NotSerialized();
    ZELKOR_FIELD(speed, Private).NotSerialized();
    ZELKOR_FIELD(spinElapsed, Private).NotSerialized();
    ZELKOR_FIELD(spinCount, Private).NotSerialized();
    ZELKOR_FIELD(sliceTravel, Private).NotSerialized();
    ZELKOR_FIELD(slices, Private).NotSerialized();
    ZELKOR_FIELD(sliceStep, Private).NotSerialized();
    ZELKOR_FIELD(visibleHeight, Private).NotSerialized();
    ZELKOR_FIELD(chosenSlice, Private).NotSerialized();
    ZELKOR_FIELD(previousSlice, Private).NotSerialized();
    ZELKOR_FIELD(targetPosition, Private).NotSerialized();
    ZELKOR_FIELD(approachDistance, Private).NotSerialized();
    ZELKOR_FIELD(deceleration, Private).NotSerialized();
    ZELKOR_FIELD(sourceValue, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnCollect);
    ZELKOR_METHOD(OnSpinAgain);
    ZELKOR_METHOD(DoNothing);
    ZELKOR_METHOD(OpenGemStore);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using System::String;
using Callback = EventDelegate::Callback;

namespace
{

// A key's text in the language table; the key itself without a table.
String* ShownText(String* key)
{
    String* text = Localization::Get(key);
    return text ? text : key;
}

// The sound manager's wheel sounds; silent before the manager exists.
template <class... Params, class... Values>
void WheelSound(void (GameSoundManager::*sound)(Params...), Values... values)
{
    // Params and Values are deduced separately, so a call may pass literals whose types differ
    // slightly from the sound method's parameters.
    if (GameSoundManager* manager = GameSoundManager::GetInstance())
        (manager->*sound)(values...);
}

// Indexed by a prize's kind, as is kKindNames, so both tables must keep the same order and length.
// Callers clamp the kind to 0..7, so a kind of 9 uses the last entry.
const char* const kIconNames[8] = {"wheel_coins", "wheel_gems",  "wheel_keys",   "wheel_boost",
                                   "wheel_power", "wheel_token", "wheel_ticket", "wheel_item"};
// These words are sent as the analytics "kind" value, so changing one changes what is reported.
const char* const kKindNames[8] = {"Coins", "Gems", "Keys", "HeadStart", "Power", "Token", "Ticket", "Item"};

int32_t Weight(WheelPrize* prize)
{
    return std::max(prize->weight, 0);
}

} // namespace

void PrizeWheelScreen::Slice::Ctor()
{
    iconName = String::Empty();
    bandMin = OrvexEngine::Vector2(0.0f, 0.0f);
    bandMax = OrvexEngine::Vector2(0.0f, 0.0f);
    prizeIndex = -1;
}

void PrizeWheelScreen::Ctor()
{
    ManagedScreen::Ctor();
    // In both state fields -1 means none: nothing is requested and no per-frame handler runs.
    pendingState = -1;
    currentState = -1;
    dragPositive = false;
    dragDistance = 0.0f;
    dragTime = 0.0f;
    spinDuration = 0.0f;
    speed = 0.0f;
    spinElapsed = 0.0f;
    spinCount = 0;
    sliceTravel = 0.0f;
    slices = nullptr;
    sliceStep = 0.0f;
    // Used by ChoosePrize only while there is no reelTexture to read the real height from;
    // BuildSlices replaces it otherwise.
    visibleHeight = 0.4375f;
    chosenSlice = -1;
    previousSlice = -1;
    targetPosition = 0.0f;
    approachDistance = 0.0f;
    deceleration = 0.0f;
    sourceValue = -2;
}

// Unscaled time keeps the wheel moving whatever the game's time scale is. The clamp limits how far
// one slow frame can throw the reel: at speed 4 a 0.2 s frame moves it 4 * 0.03333 = 0.133 turns,
// not 0.8. The price is that a spin lasts longer in real time when frames are slow.
float PrizeWheelScreen::FrameTime()
{
    return std::min(OrvexEngine::Time::get_unscaledDeltaTime(), kMaxFrameTime);
}

void PrizeWheelScreen::Awake()
{
    // Enter's draw needs sliceStep and visibleHeight, which are set here.
    BuildSlices();
    if (reelEventRelay)
    {
        using Relay = UIEventRelay;
        PrizeWheelScreen* self = this;
        // Combine adds to the handlers already on the relay instead of replacing them.
        reelEventRelay->dragged = System::Delegate<void(GameObject*, OrvexEngine::Vector2)>::Combine(
            reelEventRelay->dragged,
            Relay::RelayVectorHandler::Create([self](GameObject* source, OrvexEngine::Vector2 delta)
                                              { self->OnReelDrag(source, delta); }));
        reelEventRelay->dragStarted = Relay::RelayHandler::Combine(
            reelEventRelay->dragStarted,
            Relay::RelayHandler::Create([self](GameObject* source) { self->OnReelDragStart(source); }));
        reelEventRelay->dragEnded = Relay::RelayHandler::Combine(
            reelEventRelay->dragEnded,
            Relay::RelayHandler::Create([self](GameObject* source) { self->OnReelDragEnd(source); }));
    }
    // The button is given the method by name, so the string must change whenever the method is
    // renamed.
    if (collectButton)
        BindButtonMethod(collectButton.Get(), ZSTR("OnCollect"), nullptr);
    if (spinAgainButton)
        BindButtonMethod(spinAgainButton.Get(), ZSTR("OnSpinAgain"), nullptr);
}

// Splits one turn of the reel into equal slices, one per tuned prize. It runs at most once with
// effect: an empty prize list leaves slices null, and an existing array is kept.
void PrizeWheelScreen::BuildSlices()
{
    auto* prizes = WheelTuning::GetPrizes();
    int32_t count = prizes->get_Count();
    if (count < 1 || slices)
        return;
    if (reelTexture)
        visibleHeight = reelTexture->get_uvRect().height;
    // With 8 prizes a slice is 1 / 8 = 0.125 of a turn. The count check above rules out a division
    // by zero.
    sliceStep = 1.0f / static_cast<float>(count);
    slices = System::Array<Slice*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        WheelPrize* prize = prizes->get_Item(i);
        auto* slice = zelkor::New<Slice>();
        slice->prizeIndex = i;
        float kind = static_cast<float>(prize->kind);
        // The band follows the prize's kind: kind 2 with a step of 0.125 covers 0.25 to 0.375 of
        // the texture's height.
        slice->bandMin = OrvexEngine::Vector2(0.0f, kind * sliceStep);
        slice->bandMax = OrvexEngine::Vector2(1.0f, (kind + 1.0f) * sliceStep);
        slice->iconName = String::New(kIconNames[std::clamp(prize->kind, 0, 7)]);
        (*slices)[i] = slice;
    }
}

// ---- the state machine ----

bool PrizeWheelScreen::ApplyPendingState()
{
    // A request takes up the whole frame: Update returns after the enter handler, so the new
    // state's per-frame handler first runs on the next Update.
    if (pendingState == -1)
        return false;
    int32_t previous = currentState;
    int32_t next = pendingState;
    RunEnter(next, previous);
    currentState = next;
    // The request is cleared only if the enter handler left it alone. A different state requested
    // inside the handler survives and is applied on the next Update.
    if (pendingState == next)
        pendingState = -1;
    return true;
}

void PrizeWheelScreen::Update()
{
    if (ApplyPendingState())
        return;
    // A switch, so the spinning frame's handler is inlined here instead of
    // called through a table of member pointers.
    switch (currentState)
    {
    case 3:
        UpdateSpin();
        break;
    case 4:
        UpdateBeginBrake();
        break;
    case 5:
        UpdateBrake();
        break;
    case 6:
        UpdateCrawl();
        break;
    case 7:
        UpdateLand();
        break;
    default:
        break;
    }
}

// Calls the enter handler for a state. An index outside the table or a null entry does nothing, so
// a state without an entry step needs no stub.
void PrizeWheelScreen::RunEnter(int32_t state, int32_t previous)
{
    // The position in the table is the state number, so the order must match the cases in Update.
    // States 4, 5 and 9 have no enter step.
    static constexpr ChangeHandler kEnter[kStateCount] = {&PrizeWheelScreen::EnterFadeIn,
                                                          &PrizeWheelScreen::EnterArm,
                                                          &PrizeWheelScreen::EnterWaitForDrag,
                                                          &PrizeWheelScreen::EnterSpin,
                                                          nullptr,
                                                          nullptr,
                                                          &PrizeWheelScreen::EnterCrawl,
                                                          &PrizeWheelScreen::EnterLand,
                                                          &PrizeWheelScreen::EnterReveal,
                                                          nullptr,
                                                          &PrizeWheelScreen::EnterFadeOutForRespin};
    if (state >= 0 && state < kStateCount && kEnter[state])
        (this->*kEnter[state])(previous);
}

void PrizeWheelScreen::EnterFadeIn(int32_t)
{
    // The fade ends in OnFadeInFinished, which requests state 1.
    mainPanel->set_alpha(0.0f);
    FadeTo(mainPanel->get_gameObject(), 1.0f, 0.5f, &PrizeWheelScreen::OnFadeInFinished);
}

void PrizeWheelScreen::EnterArm(int32_t)
{
    // Both indicators take 0.5 s, but only the first carries a finish callback, so state 2 is
    // requested once.
    MoveTo(firstIndicator->get_gameObject(), firstIndicatorArmedAnchor->get_transform()->get_localPosition(), 0.5f,
           &PrizeWheelScreen::OnArmFinished);
    MoveTo(secondIndicator->get_gameObject(), secondIndicatorArmedAnchor->get_transform()->get_localPosition(), 0.5f,
           nullptr);
    // The loop plays while the indicators move and is stopped by OnArmFinished.
    WheelSound(&GameSoundManager::SetWheelApproachLoop, true);
}

void PrizeWheelScreen::EnterWaitForDrag(int32_t)
{
    SetObjectActive(dragHint.Get(), true);
    PulseLights();
}

void PrizeWheelScreen::EnterSpin(int32_t)
{
    // The hint is gone after 0.5 s, well inside the shortest spin of 1.5 s. OnHintHidden then
    // makes it ready for the next wait.
    FadeTo(dragHint->get_gameObject(), 0.0f, 0.5f, &PrizeWheelScreen::OnHintHidden);
    BlinkLights();
}

void PrizeWheelScreen::EnterCrawl(int32_t)
{
    PulseLights();
}

void PrizeWheelScreen::EnterLand(int32_t)
{
    SetLightsActive(false);
}

void PrizeWheelScreen::EnterReveal(int32_t)
{
    // The alpha is zeroed before the panel is activated, so it cannot show at full strength before
    // the fade starts.
    revealPanel->set_alpha(0.0f);
    SetObjectActive(revealPanel.Get(), true);
    // OnRevealShown opens state 9 after 0.25 s, halfway through the buttons' own 0.5 s tween, so
    // presses count from then on.
    FadeTo(revealPanel->get_gameObject(), 1.0f, 0.25f, &PrizeWheelScreen::OnRevealShown);
    SetObjectActive(buttonsGroup.Get(), true);
    TweenAlpha::Begin(buttonsGroup->get_gameObject(), 0.5f, 1.0f)->easing = TweenEasing::EaseInOut;
    spinAgainCostLabel->set_text(System::Int32::ToString(WheelTuning::GetSpinAgainCost()));
    ShowPrizeText();
}

void PrizeWheelScreen::EnterFadeOutForRespin(int32_t)
{
    revealPanel->set_alpha(1.0f);
    // This fade carries the callback that resets the wheel; the buttons' tween has the same length
    // and needs none.
    FadeTo(revealPanel->get_gameObject(), 0.0f, 0.25f, &PrizeWheelScreen::OnRespinFadeOutFinished);
    TweenAlpha::Begin(buttonsGroup->get_gameObject(), 0.25f, 0.0f)->easing = TweenEasing::EaseInOut;
}

// The turning reel's handlers take the scroll, the tick tracking and the
// reel write inlined: each runs once a frame.
[[gnu::flatten]] void PrizeWheelScreen::UpdateSpin()
{
    float t = FrameTime();
    ScrollReelAt(speed * t, false, t);
    spinElapsed += t;
    // State 4 has no enter step, so it is written straight to currentState and its handler runs on
    // the next Update without a frame spent on the change.
    if (spinElapsed >= spinDuration)
        currentState = 4;
}

void PrizeWheelScreen::UpdateBeginBrake()
{
    // The sign follows speed, so the same subtraction in UpdateBrake slows the reel in either
    // direction. A speed of 4 gives 4 / 1.5 = 2.667 per second.
    deceleration = speed / kBrakeTime;
    pendingState = 5;
}

[[gnu::flatten]] void PrizeWheelScreen::UpdateBrake()
{
    float t = FrameTime();
    speed -= deceleration * t;
    // Braking goes on until the speed is within one turn per second. From 4, at 2.667 per second,
    // that takes (4 - 1) / 2.667 = 1.125 s. The speed left over is what the crawl uses.
    if (speed > 1.0f || speed < -1.0f)
    {
        ScrollReelAt(speed * t, false, t);
        return;
    }
    float y = GetReelPosition();
    // The distance left is measured in the direction of travel and carries its sign. Downwards the
    // goal lies one turn below the target: with target 0.3 and y -0.9, -0.7 + 0.9 = 0.2 points the
    // wrong way, so it becomes -0.8.
    if (speed < 0.0f)
    {
        approachDistance = targetPosition - 1.0f - y;
        if (approachDistance > 0.0f)
            approachDistance -= 1.0f;
    }
    else
    {
        approachDistance = targetPosition - y;
        // Upwards, a target already passed is reached on the next turn: target 0.3 and y 0.7 give
        // -0.4, which becomes 0.6.
        if (approachDistance < 0.0f)
            approachDistance += 1.0f;
    }
    WheelSound(&GameSoundManager::SetWheelApproachLoop, true);
    pendingState = 6;
}

// The speed stays constant here. The state ends when ScrollReelAt sees the goal crossed and
// requests state 7.
[[gnu::flatten]] void PrizeWheelScreen::UpdateCrawl()
{
    float t = FrameTime();
    ScrollReelAt(speed * t, true, t);
}

void PrizeWheelScreen::UpdateLand()
{
    // Writes the exact target once more, so the reveal starts with the reel centred on the drawn
    // slice.
    SetReelPosition(targetPosition);
    pendingState = 8;
}

// ---- showing ----

void PrizeWheelScreen::ClearSpinValues()
{
    // chosenSlice is lost here, so whoever still needs the prize must read it first. spinCount and
    // previousSlice are left alone: the count runs over all spins of a visit, and the next draw
    // needs the refused slice.
    chosenSlice = -1;
    spinElapsed = 0.0f;
    speed = 0.0f;
    dragPositive = false;
    dragDistance = 0.0f;
    dragTime = 0.0f;
    PlaceIndicators(0.0f);
}

// Puts the whole screen in its starting state and draws the first prize. Nothing moves until
// Update applies the request for state 0.
void PrizeWheelScreen::Enter(Dravik::JsonObject* context)
{
    ManagedScreen::Enter(context);
    ClearSpinValues();
    SetObjectActive(revealPanel.Get(), false);
    SetObjectActive(firstIndicator.Get(), true);
    SetObjectActive(secondIndicator.Get(), true);
    mainPanel->set_alpha(0.0f);
    // The anchors only lend their positions to PlaceIndicators and EnterArm, so they can stay
    // inactive.
    SetObjectActive(firstIndicatorArmedAnchor.Get(), false);
    SetObjectActive(firstIndicatorRestAnchor.Get(), false);
    SetObjectActive(secondIndicatorArmedAnchor.Get(), false);
    SetObjectActive(secondIndicatorRestAnchor.Get(), false);
    SetLightsActive(false);
    spinCount = 0;
    PlaceIndicators(0.0f);
    ChoosePrize();
    RefreshGemBalance();
    pendingState = 0;
    // Stops the per-frame handler of whatever state an earlier visit ended in.
    currentState = -1;
    // Without a context the earlier sourceValue stays. The value -2 is the one LogWheelEvent
    // reports as "unknown".
    if (context)
        sourceValue = Dravik::JsonDict::GetInt(context, SourceKey(), -2);
}

void PrizeWheelScreen::Open(Dravik::JsonObject* context)
{
    ManagedScreen::Open(context);
    RefreshGemBalance();
    GiveInfoTexts();
}

// The info button explains the wheel in the player's language, with the
// cost the tuning data sets today.
void PrizeWheelScreen::GiveInfoTexts()
{
    InfoPopupButton* info = GetComponentInChildren<InfoPopupButton>();
    if (!info)
        return;
    String* cost = System::Int32::ToString(WheelTuning::GetSpinAgainCost());
    info->SetTexts(ShownText(InfoTitleKey()), String::Format(ShownText(InfoMessageKey()), cost),
                   ShownText(InfoButtonKey()));
}

void PrizeWheelScreen::ResetSpin()
{
    ClearSpinValues();
}

// ---- the draw ----

// A negative weight counts as 0. A re-spin never lands on the refused prize
// while another can be drawn; when none can, the draw stands as it is.
void PrizeWheelScreen::ChoosePrize()
{
    auto* prizes = WheelTuning::GetPrizes();
    int32_t count = prizes->get_Count();
    int32_t candidate = previousSlice;
    if (count >= 2)
    {
        int32_t total = 0;
        for (int32_t i = 0; i < count; ++i)
            total += Weight(prizes->get_Item(i));
        // The weights are subtracted in turn until r drops below zero, so each prize owns a
        // stretch as long as its weight. With weights 5, 3 and 2 and r = 6: 6 - 5 = 1, then 1 - 3
        // = -2, so index 1 is drawn. A zero weight never takes r below zero and is never drawn.
        int32_t r = OrvexEngine::Random::Range(0, total);
        for (int32_t i = 0; i < count; ++i)
        {
            r -= Weight(prizes->get_Item(i));
            if (r < 0)
            {
                candidate = i;
                break;
            }
        }
        // previousSlice is -1 until a prize has been refused, and it is checked against the
        // current list before it is used as an index.
        bool refusedInList = previousSlice >= 0 && previousSlice < count;
        int32_t others = total - (refusedInList ? Weight(prizes->get_Item(previousSlice)) : 0);
        if (candidate == previousSlice && refusedInList && others > 0)
        {
            // Drawing among the others is the repeated draw's outcome in one step.
            r = OrvexEngine::Random::Range(0, others);
            // The same walk with the refused prize left out. With weights 5, 3 and 2 and index 1
            // refused, others is 7; r = 5 gives 5 - 5 = 0, then 0 - 2 = -2, so index 2 is drawn.
            for (int32_t i = 0; i < count; ++i)
            {
                if (i == previousSlice)
                    continue;
                r -= Weight(prizes->get_Item(i));
                if (r < 0)
                {
                    candidate = i;
                    break;
                }
            }
        }
    }
    chosenSlice = candidate;
    int32_t index = 0;
    if (slices && candidate >= 0 && candidate < slices->get_Length())
        index = (*slices)[candidate]->prizeIndex;
    // Places the middle of the slice in the middle of the visible window. With 8 slices and a
    // height of 0.4375, index 3 gives 0.375 + 0.0625 - 0.21875 = 0.21875.
    targetPosition = static_cast<float>(index) * sliceStep + 0.5f * sliceStep - 0.5f * visibleHeight;
    // Index 0 gives 0.0625 - 0.21875 = -0.15625, which becomes 0.84375, the same place one turn
    // on. UpdateBrake and ScrollReelAt count on a target that is not negative.
    if (targetPosition < 0.0f)
        targetPosition += 1.0f;
}

// ---- the reel ----

float PrizeWheelScreen::GetReelPosition()
{
    return reelTexture ? reelTexture->get_uvRect().y : 0.0f;
}

void PrizeWheelScreen::SetReelPosition(float y)
{
    UITextureWidget* texture = reelTexture.Get();
    if (!reelTexture)
        return;
    // The rect is read, changed and written back whole, so its x, width and height keep their
    // values.
    OrvexEngine::Rect rect = texture->get_uvRect();
    rect.y = y;
    texture->set_uvRect(rect);
    // The panel is refreshed after the rect has been written, so it works with the new position.
    if (reelPanel)
        reelPanel.Get()->Refresh();
}

void PrizeWheelScreen::ScrollReel(float delta, bool seek)
{
    ScrollReelAt(delta, seek, FrameTime());
}

void PrizeWheelScreen::ScrollReelAt(float delta, bool seek, float frameTime)
{
    UITextureWidget* texture = reelTexture.Get();
    if (!reelTexture)
        return;
    // The position before the move is kept, because the crossing test and the distance left both
    // need it.
    float y0 = texture->get_uvRect().y;
    float y = y0 + delta;
    // Keeps the position within -1 to 1 by taking off a whole turn: 0.98 + 0.05 = 1.03 becomes
    // 0.03.
    if (y > 1.0f)
        y -= 1.0f;
    else if (y < -1.0f)
        y += 1.0f;
    TrackSliceTicks(delta, frameTime);
    if (seek)
    {
        // A reel moving down runs through negative positions, so its goal is the target minus one
        // turn: a target of 0.3 is met at -0.7.
        bool down = speed < 0.0f;
        float goal = down ? targetPosition - 1.0f : targetPosition;
        // The goal counts as reached when this frame's move steps onto or over it, since a move
        // rarely ends on it exactly.
        if (down ? (y0 > goal && y <= goal) : (y0 < goal && y >= goal))
            pendingState = 7;
        float remaining;
        if (pendingState == 7)
        {
            // Ends the approach loop that UpdateBrake started.
            WheelSound(&GameSoundManager::SetWheelApproachLoop, false);
            WheelSound(&GameSoundManager::PlayWheelStop, 1.0f, 1.0f);
            // Snaps to the target and drops the overshoot. For a reel moving down this is one
            // whole turn above the goal, which is the same place on the reel.
            y = targetPosition;
            remaining = 0.0f;
        }
        else
        {
            // Measured from the position before the move and wrapped like approachDistance, so
            // both have the same sign and their ratio stays positive.
            remaining = goal - y0;
            if (down && remaining > 0.0f)
                remaining -= 1.0f;
            else if (!down && remaining < 0.0f)
                remaining += 1.0f;
        }
        // The ratio falls from 1 to 0 as the reel closes in, which takes the indicators from armed
        // to rest. With 0.3 left of 0.6 they stand halfway. A zero approachDistance goes straight
        // to rest and avoids the division.
        PlaceIndicators(approachDistance != 0.0f ? remaining / approachDistance : 0.0f);
    }
    SetReelPosition(y);
}

// Picks the sound for this frame's movement: one tick per slice while slow, a continuous loop
// while fast. It works on the distance moved, so dragging by hand sounds the same way as spinning.
void PrizeWheelScreen::TrackSliceTicks(float delta, float frame)
{
    float before = sliceTravel;
    sliceTravel += delta;
    // A slice is passed when the travel since the last tick reaches one step in the direction of
    // movement. The travel then restarts at 0 and the excess is dropped: with a step of 0.125,
    // 0.12 + 0.01 = 0.13 ticks and goes back to 0.
    bool crossed = delta < 0.0f ? (before > -sliceStep && sliceTravel <= -sliceStep)
                                : (before < sliceStep && sliceTravel >= sliceStep);
    if (crossed)
        sliceTravel = 0.0f;
    // Turns per second. A frame time of 0 counts as standing still and avoids a division by zero.
    float rate = frame > 0.0f ? delta / frame : 0.0f;
    // At one turn per second and 8 slices there are about 8 ticks a second; from two turns per
    // second the loop takes over.
    bool slow = delta < 0.0f ? rate > -2.0f : rate < 2.0f;
    if (slow)
    {
        WheelSound(&GameSoundManager::SetWheelSpinLoop, false);
        if (crossed)
            WheelSound(&GameSoundManager::PlayWheelTick, 1.0f, 1.0f);
    }
    else
        WheelSound(&GameSoundManager::SetWheelSpinLoop, true);
}

void PrizeWheelScreen::PlaceIndicators(float factor)
{
    // The widgets' own cached transforms: the crawl places both every frame.
    auto place = [factor](UIElement* indicator, UIElement* rest, UIElement* armed)
    {
        if (!indicator || !rest || !armed)
            return;
        Vector3 r = rest->get_ownTransform()->get_localPosition();
        Vector3 a = armed->get_ownTransform()->get_localPosition();
        // A linear blend in which factor 0 is the rest position and 1 the armed one.
        indicator->get_ownTransform()->set_localPosition(r * (1.0f - factor) + a * factor);
    };
    place(firstIndicator.Get(), firstIndicatorRestAnchor.Get(), firstIndicatorArmedAnchor.Get());
    place(secondIndicator.Get(), secondIndicatorRestAnchor.Get(), secondIndicatorArmedAnchor.Get());
}

// ---- the fling ----

void PrizeWheelScreen::OnReelDragStart(GameObject*)
{
    // The reel answers to the finger only while waiting in state 2, so a spin under way cannot be
    // disturbed.
    if (currentState != 2)
        return;
    dragDistance = 0.0f;
    dragTime = 0.0f;
}

void PrizeWheelScreen::OnReelDrag(GameObject*, OrvexEngine::Vector2 delta)
{
    if (currentState != 2)
        return;
    ScrollReel(delta.y * kDragScale, false);
    // A nearly still finger adds neither distance nor time, so a pause in the drag does not lower
    // the measured speed.
    if (std::fabs(delta.y) <= 0.001f)
        return;
    bool positive = delta.y > 0.0f;
    // A change of direction restarts the measurement, and the event that reveals it is not
    // counted. Only the last stretch in one direction decides the fling.
    if (positive != dragPositive)
    {
        dragPositive = positive;
        dragDistance = 0.0f;
        dragTime = 0.0f;
        return;
    }
    // The sign is turned like that of kDragScale, so the spin continues the way the finger was
    // moving the reel.
    dragDistance -= delta.y;
    dragTime += FrameTime();
}

void PrizeWheelScreen::OnReelDragEnd(GameObject*)
{
    // The minimum time also keeps the division below away from zero.
    if (currentState == 2 && dragTime >= kMinDragTime)
    {
        float v = dragDistance / dragTime;
        float fast = std::fabs(v);
        if (fast > kMinFlingSpeed)
        {
            // 100 units in 0.05 s give v = 2000 and a speed of 4 turns per second for 1.5 s. At v
            // = 3000 the boost adds 0.5 to both, for a speed of 6.5 and 2.0 s.
            speed = 2.0f * v / 1000.0f;
            float duration = 1.5f;
            if (fast > kBoostFlingSpeed)
            {
                float extra = (fast - kBoostFlingSpeed) / 1000.0f;
                speed += v < 0.0f ? -extra : extra;
                duration += extra;
            }
            // The upper limit is met at a fling speed of 4500, where the extra is 2.0 s. Only the
            // duration is capped; the speed keeps growing.
            spinDuration = std::clamp(duration, 1.5f, 3.5f);
            spinCount += 1;
            pendingState = 3;
            WheelSound(&GameSoundManager::SetWheelSpinLoop, true);
        }
    }
    // Runs after a weak drag too. The state is then still 2, so the player can simply try again.
    dragPositive = false;
    dragDistance = 0.0f;
    dragTime = 0.0f;
}

// ---- the prize ----

WheelPrize* PrizeWheelScreen::GetChosenPrize()
{
    // chosenSlice is -1 between ClearSpinValues and the next draw, so callers must be ready for
    // null.
    if (!slices || chosenSlice < 0 || chosenSlice >= slices->get_Length())
        return nullptr;
    auto* prizes = WheelTuning::GetPrizes();
    int32_t index = (*slices)[chosenSlice]->prizeIndex;
    if (index < 0 || index >= prizes->get_Count())
        return nullptr;
    return prizes->get_Item(index);
}

// Both the reveal text and the queued reward take their amount from here, so they start from the
// same figure. Without a data manager the tuned amount is returned without bonus or rounding.
float PrizeWheelScreen::GetPrizeAmount()
{
    WheelPrize* prize = GetChosenPrize();
    if (!prize)
        return 0.0f;
    if (!GameDataManager::GetInstance())
        return prize->amount;
    float amount = GameDataManager::GetProfileBonus(16, prize->amount);
    int32_t kind = prize->kind;
    // These kinds are given in whole pieces, so a bonus result of 5.6 becomes 6. The other kinds
    // keep their fraction.
    if (kind == 1 || kind == 2 || kind == 5 || kind == 6)
        amount = std::nearbyint(amount);
    return amount;
}

void PrizeWheelScreen::ShowPrizeText()
{
    WheelPrize* prize = GetChosenPrize();
    if (!prize)
        return;
    // The cast cuts off any fraction left on the kinds that are not rounded, so 12.7 is shown as
    // 12.
    String* amount = System::Int32::ToString(static_cast<int32_t>(GetPrizeAmount()));
    String* text;
    if (prize->kind == 3 || prize->kind == 7)
        text = String::Concat(amount, ZSTR(" runs"));
    else if (prize->kind == 4)
        text = String::Concat(amount, ZSTR(" min"));
    else
        text = String::Concat(amount, ZSTR(" x "), prize->displayName ? prize->displayName : String::Empty());
    prizeLabel->set_text(text);
}

void PrizeWheelScreen::RefreshGemBalance()
{
    if (gemBalanceLabel)
        gemBalanceLabel->set_text(System::Int32::ToString(QMGameRunner::GetCurrencyKind1Balance()));
}

bool PrizeWheelScreen::CanAfford(int32_t amount)
{
    return QMGameRunner::GetCurrencyKind1Balance() >= amount;
}

void PrizeWheelScreen::GrantPrize()
{
    WheelPrize* prize = GetChosenPrize();
    if (!prize)
        return;
    int32_t kind = prize->kind;
    // Changes only the kind handed to the runner. GetPrizeAmount reads the prize again, so
    // rounding still follows the prize's own kind.
    if (kind == 1 || kind == 2 || kind == 6)
        kind = 0;
    if (QMGameRunner* game = QMGameRunner::Current().Get())
        game->SetPendingReward(0, kind, GetPrizeAmount());
}

// Logs one wheel event with the prize on show. Without a chosen prize nothing is logged, so it
// must be called before ClearSpinValues.
void PrizeWheelScreen::LogWheelEvent(String* eventName, int32_t value)
{
    WheelPrize* prize = GetChosenPrize();
    if (!prize)
        return;
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->set_Item(ZSTR("spins"), System::Int32::ToString(spinCount));
    String* valueText = value == 0    ? ZSTR("menu")
                        : value == -1 ? ZSTR("run")
                        : value == -2 ? ZSTR("unknown")
                                      : System::Int32::ToString(value);
    parameters->set_Item(SourceKey(), valueText);
    parameters->set_Item(ZSTR("kind"), String::New(kKindNames[std::clamp(prize->kind, 0, 7)]));
    parameters->set_Item(ZSTR("amount"), System::Int32::ToString(static_cast<int32_t>(GetPrizeAmount())));
    GameAnalytics::LogEvent(eventName, parameters, 2);
}

// Both reveal buttons leave state 9 before acting: two presses in one frame
// grant or charge once.
void PrizeWheelScreen::OnCollect()
{
    if (currentState != kNotEnoughGemsState)
        return;
    // The grant and the log come before the screen closes, while chosenSlice still points to the
    // prize.
    currentState = -1;
    GrantPrize();
    LogWheelEvent(ZSTR("wheel_collect"), sourceValue);
    GameRegistry::uiManager->CloseTopScreen(nullptr);
    if (QMGameRunner* game = QMGameRunner::Current().Get())
        game->RestoreStoredState();
}

// The back key never strands the player: before a fling it leaves the wheel
// with nothing drawn; on the reveal it collects the prize on show; while the
// reel turns it waits, as the prize is being drawn.
void PrizeWheelScreen::OnBack()
{
    if (currentState == kNotEnoughGemsState)
    {
        OnCollect();
        return;
    }
    // pendingState is tested as well, because a fling released since the last Update has already
    // requested state 3 while currentState is still 2.
    if (currentState > 2 || pendingState > 2)
        return;
    currentState = -1;
    pendingState = -1;
    GameRegistry::uiManager->CloseTopScreen(nullptr);
    if (QMGameRunner* game = QMGameRunner::Current().Get())
        game->RestoreStoredState();
}

void PrizeWheelScreen::OnSpinAgain()
{
    if (currentState != kNotEnoughGemsState)
        return;
    int32_t cost = WheelTuning::GetSpinAgainCost();
    // On this path the state stays 9, so both buttons still work once the popup is gone.
    if (!CanAfford(cost))
    {
        ShowNotEnoughGems();
        return;
    }
    currentState = -1;
    QMGameRunner::SpendCurrencyKind1(cost, ZSTR("wheel_respin"));
    RefreshGemBalance();
    // The refused prize is still chosen at this point; it is replaced only after the reveal has
    // faded out.
    LogWheelEvent(ZSTR("wheel_spin_again"), cost);
    pendingState = 10;
}

void PrizeWheelScreen::ShowNotEnoughGems()
{
    GameRegistry::uiManager->ShowChoicePopup(ZSTR("Not enough gems"), ZSTR("Get more gems to spin again?"), ZSTR("No"),
                                             Callback::Bind<&PrizeWheelScreen::DoNothing>(this), ZSTR("Get gems"),
                                             Callback::Bind<&PrizeWheelScreen::OpenGemStore>(this), true);
}

void PrizeWheelScreen::OpenGemStore()
{
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Add(ZSTR("tab"), zelkor::Box(2));
    context->Add(ZSTR("showPlay"), zelkor::Box(false));
    context->Add(ZSTR("gemsOnly"), zelkor::Box(true));
    GameRegistry::uiManager->OpenScreen(BankScreenName(), context);
}

// ---- tween finishes ----

void PrizeWheelScreen::OnFadeInFinished()
{
    pendingState = 1;
}

void PrizeWheelScreen::OnArmFinished()
{
    // Ends the loop started in EnterArm before the wheel waits for a drag.
    WheelSound(&GameSoundManager::SetWheelApproachLoop, false);
    pendingState = 2;
}

void PrizeWheelScreen::OnHintHidden()
{
    SetObjectActive(dragHint.Get(), false);
    // The alpha is restored while the hint is inactive, so EnterWaitForDrag only has to activate
    // it to show it in full.
    dragHint->set_alpha(1.0f);
}

void PrizeWheelScreen::OnRevealShown()
{
    pendingState = 9;
}

void PrizeWheelScreen::OnRespinFadeOutFinished()
{
    SetObjectActive(buttonsGroup.Get(), false);
    buttonsGroup->set_alpha(1.0f);
    revealPanel->set_alpha(1.0f);
    // Must come before ClearSpinValues, which sets chosenSlice to -1; otherwise ChoosePrize could
    // not tell which prize was refused.
    previousSlice = chosenSlice;
    ClearSpinValues();
    SetObjectActive(revealPanel.Get(), false);
    ChoosePrize();
    // Goes back to arming the indicators, which ClearSpinValues has put at rest. The main panel is
    // still visible, so the fade-in of state 0 is skipped.
    pendingState = 1;
}

// ---- helpers ----

void PrizeWheelScreen::SetObjectActive(OrvexEngine::Component* component, bool active)
{
    // Accepts a null component, so a missing widget can be passed in without a check.
    if (component && component->get_gameObject())
        component->get_gameObject()->SetActive(active);
}

void PrizeWheelScreen::SetLightsActive(bool active)
{
    SetObjectActive(firstLight.Get(), active);
    SetObjectActive(secondLight.Get(), active);
}

// Starts an eased alpha tween and calls done on this screen when it finishes. With a null done the
// tween runs without reporting back.
void PrizeWheelScreen::FadeTo(GameObject* target, float alpha, float duration, void (PrizeWheelScreen::*done)())
{
    TweenAlpha* tween = TweenAlpha::Begin(target, duration, alpha);
    tween->easing = TweenEasing::EaseInOut;
    if (done)
    {
        PrizeWheelScreen* self = this;
        EventDelegate::Add(tween->finishedCallbacks, Callback::Create([self, done] { (self->*done)(); }), true);
    }
}

void PrizeWheelScreen::MoveTo(GameObject* target, Vector3 position, float duration, void (PrizeWheelScreen::*done)())
{
    TweenPosition* tween = TweenPosition::Begin(target, duration, position);
    tween->easing = TweenEasing::EaseInOut;
    if (done)
    {
        PrizeWheelScreen* self = this;
        EventDelegate::Add(tween->finishedCallbacks, Callback::Create([self, done] { (self->*done)(); }), true);
    }
}

void PrizeWheelScreen::TweenLight(UIElement* light, float duration, float to)
{
    if (!light)
        return;
    SetObjectActive(light, true);
    TweenAlpha* tween = TweenAlpha::Begin(light->get_gameObject(), duration, to);
    tween->loopStyle = TweenLoopStyle::PingPong;
    tween->easing = TweenEasing::Linear;
    tween->startDelay = 0.0f;
    // Begin is given only the end value. Setting from to 0 makes each swing start dark, whatever
    // alpha the light had before.
    tween->from = 0.0f;
    tween->to = to;
}

// The slow light, 0.5 s each way, marks the wait for a drag and the crawl to the prize.
void PrizeWheelScreen::PulseLights()
{
    TweenLight(firstLight.Get(), 0.5f, 0.85f);
    TweenLight(secondLight.Get(), 0.5f, 0.85f);
}

// The quick light, 0.15 s each way, runs from the start of the spin until the crawl begins.
void PrizeWheelScreen::BlinkLights()
{
    TweenLight(firstLight.Get(), 0.15f, 1.0f);
    TweenLight(secondLight.Get(), 0.15f, 1.0f);
}

} // namespace Quenmoor
