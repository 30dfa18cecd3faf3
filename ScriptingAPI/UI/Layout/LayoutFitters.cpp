/*
 * Two components that size their own RectTransform: ContentSizeFitter from the minimum or
 * preferred size of its content, AspectRatioFitter from a width to height ratio. The first only
 * marks itself for rebuild and does its sizing in the layout pass, while the second resizes at
 * once from SetDirty. Both record the rect in a tracker before driving it, and on disable they
 * clear the tracker and request a rebuild.
 */
#include "ScriptingAPI/UI/Layout/LayoutFitters.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(OrvexEngine::ContentSizeFitter::FitMode, "OrvexEngine.ContentSizeFitter", "FitMode",
                     "OrvexEngine")
{
    using F = OrvexEngine::ContentSizeFitter::FitMode;
    b.Value("Unconstrained", F::Unconstrained).Value("MinSize", F::MinSize).Value("PreferredSize", F::PreferredSize);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::AspectRatioFitter::AspectMode, "OrvexEngine.AspectRatioFitter", "AspectMode",
                     "OrvexEngine")
{
    using A = OrvexEngine::AspectRatioFitter::AspectMode;
    b.Value("None", A::None)
        .Value("WidthControlsHeight", A::WidthControlsHeight)
        .Value("HeightControlsWidth", A::HeightControlsWidth)
        .Value("FitInParent", A::FitInParent)
        .Value("EnvelopeParent", A::EnvelopeParent);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ContentSizeFitter, "OrvexEngine", "ContentSizeFitter", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutSelfDriver>();
    b.Implements<OrvexEngine::ILayoutDriver>();
    ZELKOR_FIELD(m_HorizontalFit, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_VerticalFit, Protected).Attribute<OrvexEngine::SerializeField>();
    // The cached rect and the tracker are runtime state, found or filled again as needed, so they
    // are not saved.
    ZELKOR_FIELD(m_Rect, Private).NotSerialized();
    ZELKOR_FIELD(m_Tracker, Private).NotSerialized();
    ZELKOR_METHOD(get_horizontalFit);
    ZELKOR_METHOD(set_horizontalFit);
    ZELKOR_METHOD(get_verticalFit);
    ZELKOR_METHOD(set_verticalFit);
    ZELKOR_METHOD(SetDirty);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AspectRatioFitter, "OrvexEngine", "AspectRatioFitter", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutSelfDriver>();
    b.Implements<OrvexEngine::ILayoutDriver>();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_FIELD(m_AspectMode, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_AspectRatio, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Rect, Private).NotSerialized();
    ZELKOR_FIELD(m_Tracker, Private).NotSerialized();
    ZELKOR_METHOD(get_aspectMode);
    ZELKOR_METHOD(set_aspectMode);
    ZELKOR_METHOD(get_aspectRatio);
    ZELKOR_METHOD(set_aspectRatio);
    ZELKOR_METHOD(SetDirty);
}

namespace OrvexEngine
{

// --- ContentSizeFitter

void ContentSizeFitter::Ctor()
{
    UIComponentBase::Ctor();
    m_HorizontalFit = FitMode::Unconstrained;
    m_VerticalFit = FitMode::Unconstrained;
}

// Looks the transform up on first use and keeps it; the lookup is repeated if the stored reference
// tests as null.
RectTransform* ContentSizeFitter::RectOf()
{
    if (m_Rect == nullptr)
        m_Rect = zelkor::EngineRef<RectTransform>(zelkor::As<RectTransform>(get_transform()));
    return m_Rect.Get();
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (PropertySetter::SetValue(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (PropertySetter::SetValue(m_VerticalFit, value))
        SetDirty();
}

// Only queues a rebuild; the size itself changes later, in FitAxis.
void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildTask::MarkForRebuild(RectOf());
}

void ContentSizeFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Called directly because SetDirty does nothing once IsActive() is false, and the layout has
    // to be rebuilt without this fitter.
    LayoutRebuildTask::MarkForRebuild(RectOf());
    UIComponentBase::OnDisable();
}

void ContentSizeFitter::ApplyHorizontalLayout()
{
    // Clearing drops the entries of the previous pass for both axes, so it has to come before any
    // fitting in this pass.
    m_Tracker.Clear();
    FitAxis(0);
}

// Axis 0 is horizontal and uses m_HorizontalFit; any other value uses m_VerticalFit.
void ContentSizeFitter::FitAxis(int32_t axis)
{
    const FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // Returns before the tracker is touched, so an unconstrained axis adds no entry and keeps its
    // size.
    if (mode == FitMode::Unconstrained)
        return;
    RectTransform* rect = RectOf();
    m_Tracker.Add(this, rect, DrivenTransformProperties::All);
    const float size = mode == FitMode::MinSize ? LayoutQuery::GetMinSize(rect, axis)
                                                : LayoutQuery::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

// --- AspectRatioFitter

void AspectRatioFitter::Ctor()
{
    UIComponentBase::Ctor();
    m_AspectMode = AspectMode::None;
    m_AspectRatio = 1;
}

RectTransform* AspectRatioFitter::RectOf()
{
    if (m_Rect == nullptr)
        m_Rect = zelkor::EngineRef<RectTransform>(zelkor::As<RectTransform>(get_transform()));
    return m_Rect.Get();
}

void AspectRatioFitter::OnAfterDeserialize()
{
    // The ratio is used as a divisor and a factor, so zero, negative, NaN and infinite loaded
    // values become 1, a square. The negated comparison is what catches NaN.
    if (!(m_AspectRatio > 0) || !std::isfinite(m_AspectRatio))
        m_AspectRatio = 1;
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (PropertySetter::SetValue(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (PropertySetter::SetValue(m_AspectRatio, value))
        SetDirty();
}

// Unlike ContentSizeFitter, this applies the new size immediately instead of queuing a rebuild.
void AspectRatioFitter::SetDirty()
{
    if (!IsActive())
        return;
    UpdateRect();
}

void AspectRatioFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    // SetDirty would drive the rect again or do nothing, so the rebuild is requested directly.
    LayoutRebuildTask::MarkForRebuild(RectOf());
    UIComponentBase::OnDisable();
}

void AspectRatioFitter::UpdateRect()
{
    // Repeats the test in SetDirty, so a direct call on an inactive fitter changes nothing either.
    if (!IsActive())
        return;
    // Entries of the previous mode go first; switching to None therefore leaves the rect undriven.
    m_Tracker.Clear();
    RectTransform* rect = RectOf();
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(this, rect, DrivenTransformProperties::All);
        // The ratio is width over height: a width of 200 with a ratio of 2 gives a height of 100.
        rect->SetSizeWithCurrentAnchors(RectTransform::Vertical, rect->get_rect().width / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, DrivenTransformProperties::All);
        // The reverse: a height of 100 with a ratio of 2 gives a width of 200.
        rect->SetSizeWithCurrentAnchors(RectTransform::Horizontal, rect->get_rect().height * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(this, rect, DrivenTransformProperties::All);
        // Anchors on the parent's corners make sizeDelta the difference from the parent's size,
        // which the subtractions below rely on.
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(1, 1));
        rect->set_anchoredPosition(Vector2(0, 0));
        const Vector2 parent = rect->GetParentSize();
        Vector2 sizeDelta(0, 0);
        // The comparison is true when the parent is wider than the ratio asks for, and the mode
        // flips the choice. With a 400x200 parent and a ratio of 1, FitInParent sets x to 200 -
        // 400 = -200, giving 200x200 inside the parent; EnvelopeParent sets y to 400 - 200 = 200,
        // giving 400x400 around it.
        if ((m_AspectMode == AspectMode::FitInParent) != (parent.y * m_AspectRatio < parent.x))
            sizeDelta.y = parent.x / m_AspectRatio - parent.y;
        else
            sizeDelta.x = parent.y * m_AspectRatio - parent.x;
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    // None ends here: the rect keeps the size and anchors it has.
    default:
        break;
    }
}

} // namespace OrvexEngine
