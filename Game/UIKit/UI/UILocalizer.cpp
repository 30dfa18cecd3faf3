#include "Game/UIKit/UI/UILocalizer.h"

#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UILocalizer, "", "UILocalizer", "Game")
{
    using Quenmoor::UILocalizer;
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(started, Private).NotSerialized();
    ZELKOR_METHOD(OnLocalize);
    ZELKOR_METHOD(OnLanguageChanged);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnEnable);
}

namespace Quenmoor
{

using System::String;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// The press button on the sprite's object or its nearest ancestor that
// tints the sprite's object takes the name as its rest sprite, so hovering
// and leaving do not bring the old language's sprite back.
void GiveButtonRestSprite(UIAtlasSprite* sprite, String* name)
{
    OrvexEngine::GameObject* own = sprite->get_gameObject();
    for (OrvexEngine::Transform* t = own->get_transform(); t; t = t->get_parent())
    {
        auto* button = t->GetComponent<UIPressButton>();
        if (!Live(button))
            continue;
        OrvexEngine::GameObject* target = button->tintTarget.Get();
        if (target == own || (!target && t->get_gameObject() == own))
            button->set_restSpriteName(name);
        return;
    }
}

// The input field on the label's object or its nearest ancestor that has
// one, when that field shows this label, takes the text as its placeholder.
bool GiveInputPlaceholder(UILabel* label, String* value)
{
    for (OrvexEngine::Transform* t = label->get_transform(); t; t = t->get_parent())
    {
        UIInput* input = t->GetComponent<UIInput>();
        if (!Live(input))
            continue;
        if (input->textLabel.Get() != label)
            return false;
        input->set_placeholder(value);
        return true;
    }
    return false;
}

} // namespace

void UILocalizer::set_value(String* value)
{
    if (String::IsNullOrEmpty(value))
        return;
    if (UILabel* label = GetComponent<UILabel>(); Live(label))
    {
        if (!GiveInputPlaceholder(label, value))
            label->set_text(value);
        return;
    }
    if (UIAtlasSprite* sprite = GetComponent<UIAtlasSprite>(); Live(sprite))
    {
        GiveButtonRestSprite(sprite, value);
        sprite->set_spriteName(value);
        sprite->AlignToPixels();
    }
}

void UILocalizer::OnLocalize()
{
    if (String::IsNullOrEmpty(key))
        if (UILabel* label = GetComponent<UILabel>(); Live(label))
            key = label->get_text();
    if (!String::IsNullOrEmpty(key))
        set_value(Localization::Get(key));
}

void UILocalizer::Start()
{
    started = true;
    OnLocalize();
}

void UILocalizer::OnEnable()
{
    if (started)
        OnLocalize();
}

} // namespace Quenmoor
