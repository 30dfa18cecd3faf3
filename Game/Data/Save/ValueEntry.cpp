/*
 * Moves value entries in and out of JSON dictionaries, with WeightedValueEntry layering one more
 * key over what ValueEntry writes and reads. Both directions repeat the same literal key names, so
 * a key renamed on one side has to be renamed on the other. Reading sets the fields one at a time
 * without rolling back, so an entry may be partly updated when the answer is false.
 */
#include "Game/Data/Save/ValueEntry.h"

#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>

ZELKOR_REGISTER_ENUM(Quenmoor::ValueKind, "", "ValueKind", "Game")
{
    b.Value("None", Quenmoor::ValueKind::None);
    b.Value("Coins", Quenmoor::ValueKind::Coins);
    b.Value("Gems", Quenmoor::ValueKind::Gems);
    b.Value("Boost", Quenmoor::ValueKind::Boost);
    b.Value("Item", Quenmoor::ValueKind::Item);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ValueEntry, "", "ValueEntry", "Game")
{
    using Quenmoor::ValueEntry;
    ZELKOR_FIELD(valueKind, Public);
    ZELKOR_FIELD(valueLabel, Public);
    ZELKOR_FIELD(valueAmount, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::WeightedValueEntry, "", "WeightedValueEntry", "Game")
{
    using Quenmoor::WeightedValueEntry;
    ZELKOR_FIELD(valueWeight, Public);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

void ValueEntry::Ctor()
{
    Object::Ctor();
    valueKind = ValueKind::None;
    valueLabel = defaultLabelText();
    valueAmount = 0.0f;
}

JsonObject* ValueEntry::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    d->Set(ZSTR("entryKind"), zelkor::Box(valueKind));
    d->Set(ZSTR("altTitle"), valueLabel);
    d->Set(ZSTR("entryAmount"), zelkor::Box(valueAmount));
    return d;
}

bool ValueEntry::FromDictionary(JsonObject* d)
{
    zelkor::NotNull(d);
    bool result = true;
    System::Object* value = nullptr;
    if (d->TryGetValue(ZSTR("entryKind"), value))
        valueKind = Dravik::GenericJson::ToEnum(value, ValueKind::None);
    else
        result = false;
    if (d->TryGetValue(ZSTR("altTitle"), value))
        valueLabel = zelkor::As<String>(value);
    else
        result = false;
    // The last key can return at once: nothing is left to read, and the answer is false whatever
    // the earlier keys gave.
    if (!d->TryGetValue(ZSTR("entryAmount"), value))
        return false;
    valueAmount = static_cast<float>(JsonDict::ToDouble(value));
    return result;
}

void WeightedValueEntry::Ctor()
{
    ValueEntry::Ctor();
    valueWeight = 100;
}

void WeightedValueEntry::Ctor(JsonObject* dictionary)
{
    // Defaults come first so that a key missing from the dictionary leaves a defined value, such
    // as the weight of 100. The result of the read is dropped here.
    Ctor();
    FromDictionary(dictionary);
}

JsonObject* WeightedValueEntry::ToDictionary()
{
    JsonObject* d = ValueEntry::ToDictionary();
    d->Set(ZSTR("entryWeight"), zelkor::Box(valueWeight));
    return d;
}

bool WeightedValueEntry::FromDictionary(JsonObject* d)
{
    // The base call comes first and raises on a null d, so the lookup below is not reached with
    // one.
    const bool result = ValueEntry::FromDictionary(d);
    System::Object* value = nullptr;
    if (!d->TryGetValue(ZSTR("entryWeight"), value))
        return false;
    // A weight out of range is pulled in without turning the result false: 0 becomes 1 and 250
    // becomes 100.
    valueWeight = std::clamp(JsonDict::ToInt(value), 1, 100);
    return result;
}

} // namespace Quenmoor
