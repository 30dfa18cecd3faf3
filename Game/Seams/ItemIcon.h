#pragma once
// Stands in for the item icon until it is built: the one widget that draws
// an item of any kind. The reward list reveal screen draws each reward
// through it. Journaled (ItemIconJournal()): "ItemIcon.Setup <kind> <id>
// <size> <text>" and "ItemIcon.Clear".
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class UILabel;

SeamJournal& ItemIconJournal();

class ItemIcon : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ItemIcon, OrvexEngine::ZelkorBehaviour)

    // The kind and id of the item, its edge, the text of its label (null
    // for none), depth (-1 keeps), model layer and scale, a new parent or
    // null, and the label a model's name goes to (or null).
    void Setup(int32_t kind, int32_t id, int32_t size, System::String* text, int32_t depth, int32_t layer, float scale,
               OrvexEngine::Transform* parent, UILabel* secondLabel);
    void Clear();

    int32_t kind;
    int32_t size;
    zelkor::EngineRef<UILabel> secondLabel;
};

} // namespace Quenmoor
