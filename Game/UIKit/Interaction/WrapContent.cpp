#include "Game/UIKit/Interaction/WrapContent.h"

#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::WrapContent, "", "WrapContent", "Game")
{
    using Quenmoor::WrapContent;
    ZELKOR_FIELD(itemSpacing, Public);
    ZELKOR_FIELD(cullFarItems, Public);
    ZELKOR_FIELD(lowestIndex, Public);
    ZELKOR_FIELD(highestIndex, Public);
    ZELKOR_FIELD(onInitItem, Public).NotSerialized();
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(ownerPanel, Private).NotSerialized();
    ZELKOR_FIELD(scroller, Private).NotSerialized();
    ZELKOR_FIELD(alongX, Private).NotSerialized();
    ZELKOR_FIELD(firstPass, Private).NotSerialized();
    ZELKOR_FIELD(items, Private).NotSerialized();
    ZELKOR_FIELD(spacingReported, Private).NotSerialized();
    ZELKOR_METHOD(SortByScrollAxis);
    ZELKOR_METHOD(SortByName);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnValidate);
}

namespace Quenmoor
{

void WrapContent::Ctor()
{
    ZelkorBehaviour::Ctor();
    itemSpacing = 100;
    cullFarItems = true;
    firstPass = true;
    items = TransformList::New();
}

void WrapContent::SortByScrollAxis() {}
void WrapContent::SortByName() {}
bool WrapContent::FindScroller()
{
    return false;
}
void WrapContent::ResetItemPositions() {}
void WrapContent::WrapNow() {}
void WrapContent::Start() {}
void WrapContent::OnPanelMoved(UIPanel*) {}
void WrapContent::RefreshItem(OrvexEngine::Transform*, int32_t) {}
void WrapContent::OnValidate() {}
bool WrapContent::HasSpacing()
{
    return itemSpacing != 0;
}
void WrapContent::CollectItems(Comparison) {}

} // namespace Quenmoor
