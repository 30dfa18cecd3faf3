#include "Game/Screens/Menus/ModeChooserList.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include <cstdlib>

ZELKOR_REGISTER_CLASS(Quenmoor::ModeChooserEntry, "", "ModeChooserEntry", "Game")
{
    using Quenmoor::ModeChooserEntry;
    b.Sealed();
    ZELKOR_FIELD(itemObject, Public);
    ZELKOR_FIELD(nameText, Public);
    ZELKOR_FIELD(callback, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ModeChooserList, "", "ModeChooserList", "Game")
{
    using Quenmoor::ModeChooserList;
    ZELKOR_FIELD(background, Public);
    ZELKOR_FIELD(itemPrefab, Public);
    ZELKOR_FIELD(grid, Public);
    ZELKOR_FIELD(closeButton, Public);
    ZELKOR_FIELD(backdrop, Public);
    ZELKOR_FIELD(slideCurve, Public);
    ZELKOR_FIELD(slideDuration, Public);
    ZELKOR_FIELD(slideTween, Public).NotSerialized();
    ZELKOR_FIELD(backdropTween, Public).NotSerialized();
    ZELKOR_FIELD(entries, Public).NotSerialized();
    ZELKOR_METHOD(AddPlayEntry);
    ZELKOR_METHOD(AddSecondEntry);
    ZELKOR_METHOD(Populate);
    ZELKOR_METHOD(Open);
    ZELKOR_METHOD(FitBackground);
    ZELKOR_METHOD(Close);
    ZELKOR_METHOD(OnClosed);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;

namespace
{
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

ModeChooserEntry* NewEntry(String* name, EventDelegate* callback)
{
    auto* entry = zelkor::New<ModeChooserEntry>();
    entry->nameText = name;
    entry->callback = callback;
    return entry;
}

void PlayModeEntryCallback()
{
    OfferSchedule::PlayModeEntry();
}
} // namespace

void ModeChooserEntry::Ctor()
{
    Object::Ctor();
    nameText = String::Empty();
}

void ModeChooserList::Ctor()
{
    ZelkorBehaviour::Ctor();
    slideDuration = kSlideDuration;
}

void ModeChooserList::AddPlayEntry(Entries* list)
{
    // A normal run on the game controller as it is when pressed.
    auto* begin = EventDelegate::Callback::Create(
        []
        {
            if (GameRegistry::gameController)
                QMGameRunner::Current()->BeginRun();
        });
    zelkor::NotNull(list)->Add(NewEntry(PlayEntryName(), zelkor::New<EventDelegate>(begin)));
}

void ModeChooserList::AddSecondEntry(Entries* list)
{
    auto* play = EventDelegate::Callback::Create(&PlayModeEntryCallback);
    zelkor::NotNull(list)->Add(NewEntry(SecondEntryName(), zelkor::New<EventDelegate>(play)));
}

void ModeChooserList::Fail(String* message)
{
    Dravik::DravikLog::LogError(LogTag(), ZSTR("Populate: {0}"), message);
}

void ModeChooserList::Populate(Entries* list)
{
    UIGridLayout::ChildList* children = zelkor::NotNull(grid.Get())->GetChildList();
    entries = list;
    int32_t count = list ? list->get_Count() : 0;
    // The surplus goes from the last one backwards.
    for (int32_t i = children->get_Count() - 1; i >= count; --i)
    {
        Transform* child = (*children)[i];
        children->RemoveAt(i);
        if (Live(child))
            OrvexEngine::Object::Destroy(child->get_gameObject(), 0.0f);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        ModeChooserEntry* entry = zelkor::NotNull((*list)[i]);
        GameObject* item = i < children->get_Count() && Live((*children)[i])
                               ? (*children)[i]->get_gameObject()
                               : UITools::AddChild(grid->get_gameObject(), itemPrefab.Get());
        if (!Live(item))
            return Fail(NoObjectText());
        auto* button = item->GetComponent<UIPressButton>();
        if (!Live(button))
        {
            OrvexEngine::Object::Destroy(item, 0.0f);
            return Fail(NoButtonText());
        }
        System::Array<UILabel*>* labels = item->GetComponentsInChildren<UILabel>(true);
        if (!labels || labels->Length() == 0 || !Live((*labels)[0]))
        {
            OrvexEngine::Object::Destroy(item, 0.0f);
            return Fail(NoLabelText());
        }
        entry->itemObject = item;
        (*labels)[0]->set_text(entry->nameText);
        if (entry->callback)
            EventDelegate::Add(button->onClick, entry->callback, entry->callback->oneShot);
    }
}

void ModeChooserList::Start()
{
    if (closeButton)
        EventDelegate::Add(closeButton->onClick, zelkor::New<EventDelegate>(this, ZSTR("Close")));
}

void ModeChooserList::Open()
{
    FitBackground();
    TweenPosition* tween = UiKitUtil::BeginTween<TweenPosition>(get_gameObject(), slideDuration);
    slideTween = tween;
    if (tween)
    {
        if (slideCurve)
            tween->curve = slideCurve;
        int32_t height = background ? background->get_height() : 0;
        tween->from = Vector3(0.0f, 0.0f, 0.0f);
        tween->to = Vector3(0.0f, static_cast<float>(height), 0.0f);
        tween->ApplyAtOnce(slideDuration);
        zelkor::NotNull(tween->finishedCallbacks)->Clear();
    }
    if (backdrop)
    {
        TweenAlpha* fade = UiKitUtil::BeginTween<TweenAlpha>(backdrop->get_gameObject(), slideDuration);
        backdropTween = fade;
        if (fade)
        {
            fade->from = 0.0f;
            fade->to = 1.0f;
            fade->ApplyAtOnce(slideDuration);
        }
    }
}

void ModeChooserList::FitBackground()
{
    if (grid)
        grid->LayOut();
    if (!entries || entries->get_Count() == 0 || !background)
        return;
    Transform* own = get_transform();
    auto localY = [own](ModeChooserEntry* entry)
    {
        if (!entry || !entry->itemObject)
            return 0.0f;
        return own->InverseTransformPoint(entry->itemObject->get_transform()->get_position()).y;
    };
    background->set_height(FitHeight(localY((*entries)[0]), localY((*entries)[entries->get_Count() - 1])));
}

int32_t ModeChooserList::FitHeight(float firstY, float lastY)
{
    int32_t first = std::abs(zelkor::FloatToInt<int32_t>(firstY));
    int32_t last = std::abs(zelkor::FloatToInt<int32_t>(lastY));
    return last + first / 2;
}

void ModeChooserList::Close()
{
    if (slideTween)
    {
        slideTween->AddFinishedCallback(zelkor::New<EventDelegate>(this, ZSTR("OnClosed")));
        slideTween->PlayReverse();
    }
    if (backdropTween)
        backdropTween->PlayReverse();
    if (!slideTween && !backdropTween)
        OnClosed();
}

void ModeChooserList::OnClosed()
{
    if (slideTween)
        get_transform()->set_localPosition(slideTween->from);
    if (backdrop)
        backdrop->set_alpha(0.0f);
    get_gameObject()->SetActive(false);
}

} // namespace Quenmoor
