#include "Game/Seams/InteractionNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIPopupList, "", "UIPopupList", "Game")
{
    using Quenmoor::UIPopupList;
    b.Sealed();
    ZELKOR_FIELD(selection, Public);
    ZELKOR_FIELD(onChange, Public);
}

namespace Quenmoor
{

UIPopupList* UIPopupList::s_Current = nullptr;

void UIPopupList::Ctor()
{
    ZelkorBehaviour::Ctor();
    onChange = EventDelegate::EntryList::New();
}

} // namespace Quenmoor
