#include "Game/Seams/LabelNeeds.h"

#include "Game/UIKit/Internal/UiKitList.h"

namespace Quenmoor
{

namespace
{

struct State
{
    UIFillBar* current = nullptr;
    UiKitList<UIFillBar*>* watchedBars = nullptr;
    UiKitList<LabelNeedsSeam::BarChanged*>* callbacks = nullptr;
    UiKitList<UIFillBar*>* scrollBars = nullptr;
    UiKitList<float>* sizes = nullptr;
    bool hasChoice = false;
    System::String* choice = nullptr;
    bool localized = false;
};

State& S()
{
    static State s_State;
    return s_State;
}

void EnsureLists()
{
    State& s = S();
    if (!s.watchedBars)
    {
        s.watchedBars = UiKitList<UIFillBar*>::New();
        s.callbacks = UiKitList<LabelNeedsSeam::BarChanged*>::New();
        s.scrollBars = UiKitList<UIFillBar*>::New();
        s.sizes = UiKitList<float>::New();
    }
}

} // namespace

UIFillBar* LabelNeedsSeam::CurrentBar()
{
    return S().current;
}

void LabelNeedsSeam::SetCurrentBar(UIFillBar* bar)
{
    S().current = bar;
}

void LabelNeedsSeam::WatchBar(UIFillBar* bar, BarChanged* callback)
{
    EnsureLists();
    S().watchedBars->Add(bar);
    S().callbacks->Add(callback);
}

void LabelNeedsSeam::SetBarValue(UIFillBar* bar, float value)
{
    EnsureLists();
    State& s = S();
    bar->set_value(value);
    UIFillBar* before = s.current;
    s.current = bar;
    for (int32_t i = 0; i < s.watchedBars->count; ++i)
        if ((*s.watchedBars)[i] == bar && (*s.callbacks)[i])
            (*s.callbacks)[i]->Invoke();
    s.current = before;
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
    return bar && S().scrollBars->Contains(bar);
}

void LabelNeedsSeam::SetBarSize(UIFillBar* bar, float size)
{
    EnsureLists();
    const int32_t at = S().scrollBars->IndexOf(bar);
    if (at >= 0)
        (*S().sizes)[at] = size;
}

float LabelNeedsSeam::BarSize(UIFillBar* bar)
{
    EnsureLists();
    const int32_t at = S().scrollBars->IndexOf(bar);
    return at >= 0 ? (*S().sizes)[at] : 0.0f;
}

bool LabelNeedsSeam::HasCurrentChoiceList()
{
    return S().hasChoice;
}

System::String* LabelNeedsSeam::CurrentChoice()
{
    return S().choice;
}

bool LabelNeedsSeam::CurrentChoiceLocalized()
{
    return S().localized;
}

void LabelNeedsSeam::SetCurrentChoice(System::String* value, bool localized)
{
    S().hasChoice = true;
    S().choice = value;
    S().localized = localized;
}

void LabelNeedsSeam::ClearCurrentChoice()
{
    S().hasChoice = false;
    S().choice = nullptr;
    S().localized = false;
}

bool LabelNeedsSeam::GiveInputDefault(UILabel*, System::String*)
{
    return false;
}

void LabelNeedsSeam::GiveButtonNormalSprite(UIAtlasSprite*, System::String*) {}

void LabelNeedsSeam::ResetForTests()
{
    S() = State();
}

} // namespace Quenmoor
