#pragma once
// ModeChooserList: the small drop-down list of game modes that slides up
// out of the play button. Populate reuses the grid's items, removes the
// surplus and makes the rest from the item prefab; Open fits the
// background to the items and slides the list up, Close slides it back and
// deactivates it at the end (at once when it never slid).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AnimationCurve;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class EventDelegate;
class TweenAlpha;
class TweenPosition;
class UIElement;
class UIGridLayout;
class UIPressButton;

class ModeChooserEntry final : public System::Object
{
    ZELKOR_CLASS(ModeChooserEntry, System::Object)

    void Ctor();

    zelkor::EngineRef<OrvexEngine::GameObject> itemObject;
    System::String* nameText;
    EventDelegate* callback;
};

class ModeChooserList : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ModeChooserList, OrvexEngine::ZelkorBehaviour)

    using Entries = System::Collections::Generic::List<ModeChooserEntry*>;

    static System::String* PlayEntryName() { return ZSTR("Run"); }
    static System::String* SecondEntryName() { return ZSTR("Event"); }
    static System::String* LogTag() { return ZSTR("ModeChooserList"); }
    static System::String* NoObjectText() { return ZSTR("no item object"); }
    static System::String* NoButtonText() { return ZSTR("item has no button"); }
    static System::String* NoLabelText() { return ZSTR("item has no label"); }
    static constexpr float kSlideDuration = 0.4f;

    void Ctor();

    static void AddPlayEntry(Entries* list);
    static void AddSecondEntry(Entries* list);
    // Stops with a logged error on the first broken item; those before it stay.
    void Populate(Entries* list);
    void Start();
    void Open();
    void FitBackground();
    // The background height for the first and last items' vertical positions.
    static int32_t FitHeight(float firstY, float lastY);
    void Close();
    void OnClosed();

    zelkor::EngineRef<UIElement> background;
    zelkor::EngineRef<OrvexEngine::GameObject> itemPrefab;
    zelkor::EngineRef<UIGridLayout> grid;
    zelkor::EngineRef<UIPressButton> closeButton;
    zelkor::EngineRef<UIElement> backdrop;
    OrvexEngine::AnimationCurve* slideCurve;
    float slideDuration;
    zelkor::EngineRef<TweenPosition> slideTween;
    zelkor::EngineRef<TweenAlpha> backdropTween;
    Entries* entries;

private:
    void Fail(System::String* message);
};

} // namespace Quenmoor
