#pragma once
// Value entries: a kind, a label and an amount; the weighted one adds a
// weight kept within 1..100. Configuration rows build lists of weighted
// entries; a screen sets a few plain ones.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

// What an entry's amount is of; None for no kind.
enum class ValueKind : int32_t
{
    None = -1,
    Coins = 0,
    Gems = 1,
    Boost = 2,
    Item = 3,
};

class ValueEntry : public System::Object
{
    ZELKOR_CLASS(ValueEntry, System::Object)

    void Ctor();

    virtual Dravik::JsonObject* ToDictionary();
    // False when a key is missing; the keys present are read all the same.
    // A null dictionary raises.
    virtual bool FromDictionary(Dravik::JsonObject* dictionary);

    static System::String* defaultLabelText() { return ZSTR("entry"); }

    ValueKind valueKind;
    System::String* valueLabel;
    float valueAmount;
};

class WeightedValueEntry : public ValueEntry
{
    ZELKOR_CLASS(WeightedValueEntry, ValueEntry)

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);

    Dravik::JsonObject* ToDictionary() override;
    bool FromDictionary(Dravik::JsonObject* dictionary) override;

    int32_t valueWeight;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ValueKind);
