#include "ScriptingAPI/GUI/GUIContent.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIContent, "OrvexEngine", "GUIContent", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    ZELKOR_FIELD(m_Text, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Image, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Tooltip, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_STATIC_FIELD(s_Text, Private);
    ZELKOR_STATIC_FIELD(s_Image, Private);
    ZELKOR_STATIC_FIELD(s_TextImage, Private);
    ZELKOR_STATIC_FIELD(s_None, Public);
    b.Constructor<System::String*>();
    b.Constructor<OrvexEngine::GUIContent*>();
}

namespace OrvexEngine
{

using System::String;

GUIContent* GUIContent::s_Text;
GUIContent* GUIContent::s_Image;
GUIContent* GUIContent::s_TextImage;
GUIContent* GUIContent::s_None;

void GUIContent::Ctor()
{
    Object::Ctor();
    m_Text = String::Empty();
    m_Tooltip = String::Empty();
}

void GUIContent::Ctor(String* text)
{
    Ctor();
    m_Text = text;
}

void GUIContent::Ctor(GUIContent* source)
{
    Ctor();
    zelkor::NotNull(source);
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

// The shared contents exist from the class's first use on.
void GUIContent::MakeShared()
{
    if (s_None != nullptr)
        return;
    s_Text = zelkor::New<GUIContent>();
    s_Image = zelkor::New<GUIContent>();
    s_TextImage = zelkor::New<GUIContent>();
    s_None = zelkor::New<GUIContent>(String::Empty());
}

GUIContent* GUIContent::get_none()
{
    MakeShared();
    return s_None;
}

GUIContent* GUIContent::ScratchText(String* text)
{
    MakeShared();
    s_Text->m_Text = text;
    s_Text->m_Tooltip = String::Empty();
    return s_Text;
}

void GUIContent::ClearScratch()
{
    MakeShared();
    s_Text->m_Text = nullptr;
    s_Text->m_Tooltip = String::Empty();
    s_Image->m_Image = nullptr;
    s_Image->m_Tooltip = String::Empty();
    s_TextImage->m_Text = nullptr;
    s_TextImage->m_Image = nullptr;
}

} // namespace OrvexEngine
