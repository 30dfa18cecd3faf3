/*
 * Stores one object's size overrides and asks the layout system for a rebuild when they change.
 * The setters are generated by a macro and pass through PropertySetter::SetValue to SetDirty,
 * which marks the object's RectTransform. The life-cycle, reparenting and animation notifications
 * end in the same SetDirty.
 */
#include "ScriptingAPI/UI/Layout/LayoutElement.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::LayoutElement, "OrvexEngine", "LayoutElement", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutSizeSource>();
    b.Implements<OrvexEngine::ILayoutOptOut>();
    ZELKOR_FIELD(m_IgnoreLayout, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_MinWidth, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_MinHeight, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_PreferredWidth, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_PreferredHeight, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FlexibleWidth, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FlexibleHeight, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(set_ignoreLayout);
    ZELKOR_METHOD(set_minWidth);
    ZELKOR_METHOD(set_minHeight);
    ZELKOR_METHOD(set_preferredWidth);
    ZELKOR_METHOD(set_preferredHeight);
    ZELKOR_METHOD(set_flexibleWidth);
    ZELKOR_METHOD(set_flexibleHeight);
}

namespace OrvexEngine
{

void LayoutElement::Ctor()
{
    UIComponentBase::Ctor();
    // Negative means no override, so a new element has no effect on sizes until one is set.
    // Starting at 0 would not do, because 0 is not negative and counts as a real size.
    m_MinWidth = -1;
    m_MinHeight = -1;
    m_PreferredWidth = -1;
    m_PreferredHeight = -1;
    m_FlexibleWidth = -1;
    m_FlexibleHeight = -1;
}

// Generates setters that differ only in name, field and type. SetValue's result decides whether a
// rebuild is requested, and the macro is undefined after its last use to keep it local.
#define ORVEX_LAYOUT_ELEMENT_SETTER(NAME, FIELD, TYPE)                                                               \
    void LayoutElement::NAME(TYPE value)                                                                            \
    {                                                                                                                \
        if (PropertySetter::SetValue(FIELD, value))                                                                  \
            SetDirty();                                                                                              \
    }
ORVEX_LAYOUT_ELEMENT_SETTER(set_ignoreLayout, m_IgnoreLayout, bool)
ORVEX_LAYOUT_ELEMENT_SETTER(set_minWidth, m_MinWidth, float)
ORVEX_LAYOUT_ELEMENT_SETTER(set_minHeight, m_MinHeight, float)
ORVEX_LAYOUT_ELEMENT_SETTER(set_preferredWidth, m_PreferredWidth, float)
ORVEX_LAYOUT_ELEMENT_SETTER(set_preferredHeight, m_PreferredHeight, float)
ORVEX_LAYOUT_ELEMENT_SETTER(set_flexibleWidth, m_FlexibleWidth, float)
ORVEX_LAYOUT_ELEMENT_SETTER(set_flexibleHeight, m_FlexibleHeight, float)
#undef ORVEX_LAYOUT_ELEMENT_SETTER

void LayoutElement::OnEnable()
{
    UIComponentBase::OnEnable();
    // Setters called while the element was inactive stored their values without marking anything,
    // so this request covers them.
    SetDirty();
}

void LayoutElement::OnDisable()
{
    SetDirty();
    UIComponentBase::OnDisable();
}

// Does nothing while the element is inactive, so callers need no check of their own.
void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildTask::MarkForRebuild(zelkor::As<RectTransform>(get_transform()));
}

} // namespace OrvexEngine
