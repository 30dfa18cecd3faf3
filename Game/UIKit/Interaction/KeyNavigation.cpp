/*
 * Moves the selection between stops. Enabled stops register in one static list; OnKeyPressed turns
 * a key into a direction, and the Find methods answer with an explicit link or, if axisLimit
 * permits, with a search of that list. The search compares stops by their ScreenCenterOf
 * positions, filtering by angle and then ranking by a distance that penalises sideways offset.
 * ButtonKeys moves its older links into the same fields before it registers, so everything after
 * that is common code.
 */
#include "Game/UIKit/Interaction/KeyNavigation.h"

#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UICamera.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"

#include <limits>

ZELKOR_REGISTER_ENUM(Quenmoor::NavConstraint, "", "NavConstraint", "Game")
{
    b.Value("Unconstrained", Quenmoor::NavConstraint::Unconstrained);
    b.Value("VerticalOnly", Quenmoor::NavConstraint::VerticalOnly);
    b.Value("HorizontalOnly", Quenmoor::NavConstraint::HorizontalOnly);
    b.Value("ExplicitOnly", Quenmoor::NavConstraint::ExplicitOnly);
}

ZELKOR_REGISTER_CLASS(Quenmoor::KeyNavigation, "", "KeyNavigation", "Game")
{
    using Quenmoor::KeyNavigation;
    ZELKOR_FIELD(axisLimit, Public);
    ZELKOR_FIELD(upTarget, Public);
    ZELKOR_FIELD(downTarget, Public);
    ZELKOR_FIELD(leftTarget, Public);
    ZELKOR_FIELD(rightTarget, Public);
    ZELKOR_FIELD(clickTarget, Public);
    ZELKOR_FIELD(selectOnStart, Public);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnKeyPressed);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(FindUp);
    ZELKOR_METHOD(FindDown);
    ZELKOR_METHOD(FindLeft);
    ZELKOR_METHOD(FindRight);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonKeys, "", "ButtonKeys", "Game")
{
    using Quenmoor::ButtonKeys;
    b.Sealed();
    ZELKOR_FIELD(legacyClickKeys, Public);
    ZELKOR_FIELD(legacyUpKeys, Public);
    ZELKOR_FIELD(legacyDownKeys, Public);
    ZELKOR_FIELD(legacyLeftKeys, Public);
    ZELKOR_FIELD(legacyRightKeys, Public);
    ZELKOR_METHOD(OnEnable);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::KeyCode;
using OrvexEngine::Object;
using OrvexEngine::Vector3;

namespace
{

// The stop lies no more than about 45 degrees off the direction.
constexpr float kMinCosine = 0.707f;

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// A link counts while its object is alive and active.
GameObject* ActiveLink(GameObject* link)
{
    return Live(link) && link->get_activeInHierarchy() ? link : nullptr;
}

// Through the event system's key query, which tests and the replay feed
// script.
bool KeyHeld(int32_t key)
{
    UICamera::KeyStateQuery* held = UICamera::keyHeldQuery;
    return held ? held->Invoke(key) : OrvexEngine::Input::GetKey(key);
}

bool ShiftHeld()
{
    return KeyHeld(int32_t(KeyCode::LeftShift)) || KeyHeld(int32_t(KeyCode::RightShift));
}

} // namespace

UiKitList<KeyNavigation*>* KeyNavigation::s_AllNavigators = nullptr;

UiKitList<KeyNavigation*>* KeyNavigation::get_allNavigators()
{
    // Created on first use, so it does not matter which stop is enabled first.
    if (!s_AllNavigators)
        s_AllNavigators = UiKitList<KeyNavigation*>::New();
    return s_AllNavigators;
}

Vector3 KeyNavigation::ScreenCenterOf(GameObject* target)
{
    auto* widget = target->GetComponent<UIElement>();
    Vector3 centre;
    if (Live(widget))
    {
        System::Array<Vector3>* corners = widget->get_worldCornerPoints();
        // Corners 0 and 2 are taken as diagonal opposites, so their average is the centre: (0, 0)
        // and (200, 100) give (100, 50).
        centre = ((*corners)[0] + (*corners)[2]) * 0.5f;
    }
    else
        centre = target->get_transform()->get_position();
    if (UICamera* cam = UICamera::EventCameraForLayer(target->get_layer()))
    {
        OrvexEngine::Camera* camera = cam->get_ownCamera();
        if (Live(camera))
        {
            // Screen space makes stops drawn by different cameras comparable. Depth is zeroed so
            // that it counts in neither the angle nor the distance. Without a usable camera the
            // world position is returned as it is.
            centre = camera->WorldToScreenPoint(centre);
            centre.z = 0.0f;
        }
    }
    return centre;
}

// A live, active link wins over everything, even over an axisLimit that forbids this direction;
// the limit restrains only the automatic search. The other three Find methods follow the same
// order.
GameObject* KeyNavigation::FindUp()
{
    if (GameObject* link = ActiveLink(upTarget.Get()))
        return link;
    if (axisLimit == NavConstraint::HorizontalOnly || axisLimit == NavConstraint::ExplicitOnly)
        return nullptr;
    return FindNearest(Vector3(0, 1, 0), false);
}

GameObject* KeyNavigation::FindDown()
{
    if (GameObject* link = ActiveLink(downTarget.Get()))
        return link;
    if (axisLimit == NavConstraint::HorizontalOnly || axisLimit == NavConstraint::ExplicitOnly)
        return nullptr;
    return FindNearest(Vector3(0, -1, 0), false);
}

GameObject* KeyNavigation::FindLeft()
{
    if (GameObject* link = ActiveLink(leftTarget.Get()))
        return link;
    if (axisLimit == NavConstraint::VerticalOnly || axisLimit == NavConstraint::ExplicitOnly)
        return nullptr;
    return FindNearest(Vector3(-1, 0, 0), true);
}

GameObject* KeyNavigation::FindRight()
{
    if (GameObject* link = ActiveLink(rightTarget.Get()))
        return link;
    if (axisLimit == NavConstraint::VerticalOnly || axisLimit == NavConstraint::ExplicitOnly)
        return nullptr;
    return FindNearest(Vector3(1, 0, 0), true);
}

// Returns the best stop within the cone around direction, or null if none qualifies. The direction
// is in this object's own axes, so "up" turns with a rotated object.
GameObject* KeyNavigation::FindNearest(Vector3 direction, bool horizontal)
{
    OrvexEngine::Transform* own = get_transform();
    const Vector3 world = own->TransformDirection(direction);
    const Vector3 centre = ScreenCenterOf(get_gameObject());
    UiKitList<KeyNavigation*>* all = get_allNavigators();
    KeyNavigation* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int32_t i = 0; i < all->count;)
    {
        KeyNavigation* stop = (*all)[i];
        // A stop of an unloaded screen never ran OnDisable: drop it here.
        if (!Live(stop))
        {
            // The index is not advanced here, because the next stop has just moved into slot i.
            all->RemoveAt(i);
            continue;
        }
        ++i;
        if (stop == this)
            continue;
        auto* button = stop->GetComponent<UIPressButton>();
        // A stop with a button that is not interactive is passed over; a stop without a button is
        // accepted.
        if (Live(button) && !button->get_interactive())
            continue;
        Vector3 d = ScreenCenterOf(stop->get_gameObject()) - centre;
        // Normalizing leaves the cosine of the angle to the direction. An offset of (80, 40) for a
        // search to the right gives about 0.89 and passes, while (40, 80) gives about 0.45 and is
        // left to the vertical search.
        if (Vector3::Dot(world, d.get_normalized()) < kMinCosine)
            continue;
        d = own->InverseTransformVector(d);
        // Doubling the sideways part favours stops in line. Going right on an unrotated, unscaled
        // object, (100, 0) scores 10000 and (80, 40) becomes (80, 80) with 12800, so the first
        // wins although it is farther away.
        if (horizontal)
            d.y *= 2.0f;
        else
            d.x *= 2.0f;
        // The squared length is enough for ranking and saves a square root.
        const float distance = d.get_sqrMagnitude();
        // On equal scores the stop later in the list, which was enabled later, replaces the
        // earlier one.
        if (distance > bestDistance)
            continue;
        best = stop;
        bestDistance = distance;
    }
    return best ? best->get_gameObject() : nullptr;
}

bool KeyNavigation::Usable()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

void KeyNavigation::OnEnable()
{
    // Registration comes before the early returns below, since every enabled stop must be findable
    // whether or not it asks for the selection.
    get_allNavigators()->Add(this);
    if (!selectOnStart)
        return;
    GameObject* selected = UICamera::get_selection();
    // An existing selection on an active object is never taken over, so of several stops with
    // selectOnStart the first to get the selection keeps it.
    if (Live(selected) && selected->get_activeInHierarchy())
        return;
    // Set before the selection changes, so code reacting to that change already sees controller
    // input.
    UICamera::inputScheme = InputScheme::ControllerInput;
    UICamera::set_selection(get_gameObject());
}

void KeyNavigation::OnDisable()
{
    // Removal must pair with the Add in OnEnable, or a disabled stop would remain a candidate in
    // FindNearest.
    get_allNavigators()->Remove(this);
}

void KeyNavigation::OnKeyPressed(KeyCode key)
{
    if (!Usable())
        return;
    GameObject* target = nullptr;
    switch (key)
    {
    case KeyCode::UpArrow:
        target = FindUp();
        break;
    case KeyCode::DownArrow:
        target = FindDown();
        break;
    case KeyCode::LeftArrow:
        target = FindLeft();
        break;
    case KeyCode::RightArrow:
        target = FindRight();
        break;
    case KeyCode::Tab:
        // Tab tries right, down, up, left and takes the first hit; with Shift the order is exactly
        // reversed. At the right end of a row, Tab therefore goes down if a stop lies there.
        if (ShiftHeld())
        {
            target = FindLeft();
            if (!target)
                target = FindUp();
            if (!target)
                target = FindDown();
            if (!target)
                target = FindRight();
        }
        else
        {
            target = FindRight();
            if (!target)
                target = FindDown();
            if (!target)
                target = FindUp();
            if (!target)
                target = FindLeft();
        }
        break;
    // Other keys leave before the selection is touched.
    default:
        return;
    }
    // With nothing found, the selection stays where it is.
    if (target)
        UICamera::set_selection(target);
}

void KeyNavigation::OnClicked()
{
    if (!Usable())
        return;
    // Clicking moves the selection only through an active clickTarget; there is no search to fall
    // back on.
    if (GameObject* target = ActiveLink(clickTarget.Get()))
        UICamera::set_selection(target);
}

// ---- ButtonKeys ----

namespace
{

// Turns a reference to a ButtonKeys component into a link to the object that carries it. A link
// already set in the newer field wins, and the legacy reference is then left untouched.
void TakeLegacyLink(zelkor::EngineRef<GameObject>& link, zelkor::EngineRef<ButtonKeys>& legacy)
{
    if (link || !legacy)
        return;
    link = legacy->get_gameObject();
    // Cleared once moved, so later enables find nothing to convert and a link emptied afterwards
    // is not filled again.
    legacy = nullptr;
}

} // namespace

void ButtonKeys::OnEnable()
{
    TakeLegacyLink(clickTarget, legacyClickKeys);
    TakeLegacyLink(leftTarget, legacyLeftKeys);
    TakeLegacyLink(rightTarget, legacyRightKeys);
    TakeLegacyLink(upTarget, legacyUpKeys);
    TakeLegacyLink(downTarget, legacyDownKeys);
    // The base call registers the stop and may select it, so it runs after the links are in place.
    // Without it this stop would be missing from the list.
    KeyNavigation::OnEnable();
}

} // namespace Quenmoor
