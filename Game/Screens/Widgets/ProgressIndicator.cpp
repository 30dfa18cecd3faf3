#include "Game/Screens/Widgets/ProgressIndicator.h"

#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::ProgressIndicator, "", "ProgressIndicator", "Game")
{
    using Quenmoor::ProgressIndicator;
    ZELKOR_FIELD(progressBar, Public);
    ZELKOR_FIELD(extraElement, Public);
    ZELKOR_FIELD(ownAnchor, Private).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(SetProgress);
    ZELKOR_METHOD(Complete);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(Deactivate);
}

namespace Quenmoor
{

void ProgressIndicator::Awake()
{
    ownAnchor = GetComponent<UIAnchoredRect>();
    Hide();
}

void ProgressIndicator::Show(bool withExtra)
{
    OrvexEngine::Transform* parent = get_transform()->get_parent();
    if (OrvexEngine::Object::op_Implicit(parent) && ownAnchor)
        ownAnchor->SetAnchor(parent);
    UITools::SetActive(get_gameObject(), true);
    if (progressBar)
        progressBar->set_value(0.0f);
    if (extraElement)
        UITools::SetActive(extraElement->get_gameObject(), withExtra);
}

void ProgressIndicator::SetProgress(float value)
{
    // A download of unknown size reports NaN: the bar stays empty.
    if (progressBar)
        progressBar->set_value(std::isnan(value) ? 0.0f : value);
}

void ProgressIndicator::Complete()
{
    if (progressBar)
        progressBar->set_value(1.0f);
    UITools::SetActive(get_gameObject(), false);
}

void ProgressIndicator::Hide()
{
    if (progressBar)
        progressBar->set_value(0.0f);
    UITools::SetActive(get_gameObject(), false);
}

void ProgressIndicator::Deactivate()
{
    UITools::SetActive(get_gameObject(), false);
}

} // namespace Quenmoor
