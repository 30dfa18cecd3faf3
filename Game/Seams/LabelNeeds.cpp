#include "Game/Seams/LabelNeeds.h"

#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Quenmoor
{

namespace
{

struct State
{
    UIFillBar* current = nullptr;
    UiKitList<UIFillBar*>* scrollBars = nullptr;
    UiKitList<float>* sizes = nullptr;
};

State& S()
{
    static State s_State;
    return s_State;
}

void EnsureLists()
{
    State& s = S();
    if (!s.scrollBars)
    {
        s.scrollBars = UiKitList<UIFillBar*>::New();
        s.sizes = UiKitList<float>::New();
    }
}

} // namespace

// The real bars keep their own current bar; one set here (by tests) wins.
UIFillBar* LabelNeedsSeam::CurrentBar()
{
    return S().current ? S().current : UIFillBar::get_current();
}

void LabelNeedsSeam::SetCurrentBar(UIFillBar* bar)
{
    S().current = bar;
}

void LabelNeedsSeam::WatchBar(UIFillBar* bar, BarChanged* callback)
{
    if (bar && callback)
        EventDelegate::Add(bar->onValueChanged, EventDelegate::Callback::Create([callback] { callback->Invoke(); }));
}

// The bar runs its own change list, with itself current.
void LabelNeedsSeam::SetBarValue(UIFillBar* bar, float value)
{
    bar->set_value(value);
}

void LabelNeedsSeam::MarkScrollBar(UIFillBar* bar)
{
    EnsureLists();
    if (!S().scrollBars->Contains(bar))
    {
        S().scrollBars->Add(bar);
        S().sizes->Add(1.0f);
    }
}

bool LabelNeedsSeam::IsScrollBar(UIFillBar* bar)
{
    EnsureLists();
    return bar && (dynamic_cast<UIScrollerBar*>(bar) || S().scrollBars->Contains(bar));
}

// A real scroll bar's size is its handle's span.
void LabelNeedsSeam::SetBarSize(UIFillBar* bar, float size)
{
    if (auto* scroller = dynamic_cast<UIScrollerBar*>(bar))
    {
        scroller->set_spanFraction(size);
        return;
    }
    EnsureLists();
    const int32_t at = S().scrollBars->IndexOf(bar);
    if (at >= 0)
        (*S().sizes)[at] = size;
}

float LabelNeedsSeam::BarSize(UIFillBar* bar)
{
    if (auto* scroller = dynamic_cast<UIScrollerBar*>(bar))
        return scroller->get_spanFraction();
    EnsureLists();
    const int32_t at = S().scrollBars->IndexOf(bar);
    return at >= 0 ? (*S().sizes)[at] : 0.0f;
}

void LabelNeedsSeam::GiveButtonNormalSprite(UIAtlasSprite* sprite, System::String* value)
{
    if (!OrvexEngine::Object::op_Implicit(sprite))
        return;
    OrvexEngine::GameObject* own = sprite->get_gameObject();
    for (OrvexEngine::Transform* t = own->get_transform(); t; t = t->get_parent())
    {
        auto* button = t->GetComponent<UIPressButton>();
        if (!OrvexEngine::Object::op_Implicit(button))
            continue;
        OrvexEngine::GameObject* target = button->tintTarget.Get();
        if (target == own || (!target && t->get_gameObject() == own))
            button->set_restSpriteName(value);
        return;
    }
}

void LabelNeedsSeam::ResetForTests()
{
    S() = State();
}

} // namespace Quenmoor
