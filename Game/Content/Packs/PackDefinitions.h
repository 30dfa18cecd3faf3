#pragma once
// The downloaded records of the collectible packs: a part (what it grants and
// its two draw weights), a pack (its texts, flags and the parts it lists,
// resolved from ids when read) and the step curve that scales a part's
// weight by how many of it the player owns.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

// What a part grants; the values come with the data, 0 grants nothing.
enum class PartKind : int32_t
{
    None = 0,
};

// The kind of a pack, also the progress stat its parts report; a pack read
// without one is a collection.
enum class PackKind : int32_t
{
    Plain = 0,
    Collection = 19,
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::PartKind);
ZELKOR_ENUM(Quenmoor::PackKind);

namespace Quenmoor
{

class PartDefinition final : public System::Object
{
    ZELKOR_CLASS(PartDefinition, System::Object)

    static constexpr int32_t kNewWeight = 100;

    void Ctor();
    // Keys the data lacks take the read defaults: weights 0, not 100.
    void Ctor(Dravik::JsonObject* dictionary);

    Dravik::JsonObject* ToDictionary();
    bool IsGrantable() { return itemKind != PartKind::None && itemAmount > 0; }

    int32_t partId;
    // The pack that listed the part last when the packs were read; -1 none.
    int32_t packId;
    PartKind itemKind;
    int32_t itemAmount;
    System::String* name;
    System::String* icon;
    System::String* description;
    int32_t weight;
    int32_t featuredWeight;
    // An index into the game's content catalogue; -1 ties to none.
    int32_t drawFilter;
};

class PackDefinition final : public System::Object
{
    ZELKOR_CLASS(PackDefinition, System::Object)

    using IdList = System::Collections::Generic::List<int32_t>;
    using PartList = System::Collections::Generic::List<PartDefinition*>;

    void Ctor();
    // allParts may be null: the pack then keeps its ids and has no parts.
    void Ctor(Dravik::JsonObject* dictionary, PartList* allParts);

    Dravik::JsonObject* ToDictionary();
    int32_t GetDrawFilter() { return packDrawFilter; }
    // The content catalogue's name at packDrawFilter; empty without one.
    System::String* GetDrawFilterName();
    // -1 unless every part shares one draw filter.
    void ConsolidateDrawFilter();

    int32_t packId;
    System::String* name;
    System::String* displayTitle;
    System::String* subtitle;
    System::String* packDescription;
    IdList* partIds;
    PartList* parts;
    PackKind kind;
    bool featured;
    bool drawable;
    int32_t placementSetId;
    System::String* label1;
    System::String* label2;
    System::String* label3;
    System::String* label4;
    int32_t packDrawFilter;
};

class WeightPoint final : public System::Object
{
    ZELKOR_CLASS(WeightPoint, System::Object)

    void Ctor(int32_t pointKey, float pointWeight);

    int32_t key;
    float weight;
};

class WeightCurve final : public System::Object
{
    ZELKOR_CLASS(WeightCurve, System::Object)

    using PointList = System::Collections::Generic::List<WeightPoint*>;

    void Ctor();

    // The weight of the first point whose key is at least the argument, else
    // the last point's; 100 for an empty curve.
    float Evaluate(int32_t key);

    PointList* points;
};

} // namespace Quenmoor
