/*
 * Keeps the kind, edge and second label of the latest Setup and journals each Setup and Clear;
 * nothing is drawn.
 */
#include "Game/Seams/ItemIcon.h"

#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ItemIcon, "", "ItemIcon", "Game")
{
    using Quenmoor::ItemIcon;
    ZELKOR_FIELD(kind, Public).NotSerialized();
    ZELKOR_FIELD(size, Public).NotSerialized();
    ZELKOR_FIELD(secondLabel, Public).NotSerialized();
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(Clear);
}

namespace Quenmoor
{

SeamJournal& ItemIconJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ItemIcon::Setup(int32_t itemKind, int32_t id, int32_t edge, System::String* text, int32_t, int32_t, float,
                     OrvexEngine::Transform*, UILabel* nameLabel)
{
    kind = itemKind;
    size = edge;
    secondLabel = nameLabel;
    // A null text is written as a dash, so kind 2, id 7, edge 64 and no text give "ItemIcon.Setup
    // 2 7 64 -".
    ItemIconJournal().Record("ItemIcon.Setup " + std::to_string(itemKind) + " " + std::to_string(id) + " " +
                             std::to_string(edge) + " " + (text ? text->ToUtf8() : std::string("-")));
}

void ItemIcon::Clear()
{
    // Only the journal changes: kind, size and secondLabel keep what the last Setup stored.
    ItemIconJournal().Record("ItemIcon.Clear");
}

} // namespace Quenmoor
