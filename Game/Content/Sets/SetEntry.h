#pragma once
// SetEntry: an item worn on a character model at one of four attach points,
// belonging to a placement set. Its placement differs per character (each
// model has its own proportions); the game-wide table of placements is
// SetPlacementTable, and an entry may also keep placements of its own.
#include "Game/Content/Catalogue/CatalogueItem.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

// Where an entry is worn; points 0 and 1 share one child of the model.
enum class AttachPoint : int32_t
{
    PointA = 0,
    PointB = 1,
    PointC = 2,
    PointD = 3,
};

// One entry's placement on one character: a uniform scale (0: not shown on
// that character), a local position and local Euler angles in degrees.
class SetPlacement final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(SetPlacement, System::Object)

    void Ctor();
    void Ctor(int32_t character);

    // Always true: missing or mistyped keys keep their defaults.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    // The vectors only when the scale is above 0 and they are not zero.
    Dravik::JsonObject* ToDictionary() override;

    static System::String* numberKey();
    static System::String* scaleKey();
    static System::String* positionKey();
    static System::String* rotationKey();

    int32_t characterId;
    float scale;
    OrvexEngine::Vector3 position;
    OrvexEngine::Vector3 rotation;
};

class SetEntry : public CatalogueItem
{
    ZELKOR_CLASS(SetEntry, CatalogueItem)

    using PlacementList = System::Collections::Generic::List<SetPlacement*>;

    void Ctor();

    // -1: no placement set (what other records store for none).
    static int32_t GetSlotDefault() { return kNoSet; }
    static System::String* GetAttachPointName(AttachPoint point);
    static System::String* GetAttachPointNameOrEmpty(AttachPoint point);
    static int32_t CompareByCharacterId(SetPlacement* a, SetPlacement* b);

    // True for no set; otherwise the table's answer.
    bool Matches(int32_t characterId);
    // The table's placement; with create, a blank one is stored when none.
    SetPlacement* Resolve(int32_t characterId, bool create);
    SetPlacement* GetOrCreateLocalPlacement(int32_t characterId, bool create);
    // Sorted by character id, with blank placements filling the gaps.
    void SortLocalPlacements();

    static System::String* setEntryTag();

    static constexpr int32_t kNoSet = -1;
    static constexpr int32_t kAttachPointCount = 4;
    // The widest gap between two ids that sorting fills with blanks.
    static constexpr int32_t kMaxFilledGap = 1024;

    System::String* entryName;
    int32_t placementSetId;
    zelkor::EngineRef<OrvexEngine::Component> model;
    zelkor::EngineRef<OrvexEngine::Object> entryArt;
    AttachPoint attachPoint;
    PlacementList* localPlacements;
    bool hidden;
    bool loading;
    bool notCached;
    bool loadFailed;
    float loadProgress;

    // ---- stand-in: the second part the reward equip reads ----
    // Whether equipping the entry keeps a second part and which, until the
    // owned items keep their slot entries.
    bool hasSecondPart;
    int32_t secondPartId;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::AttachPoint);
