/*
 * Translates currency kinds to text and back through the names registered here, so both directions
 * follow one table. A name written by CurrencyKindName can be read by TryParseCurrencyKind in any
 * letter case.
 */
#include "Game/Data/CurrencyKind.h"

#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_ENUM(Quenmoor::CurrencyKind, "", "CurrencyKind", "Game")
{
    // Renaming a registered member makes texts saved under the old name unreadable.
    b.Value("FirstCurrency", Quenmoor::CurrencyKind::FirstCurrency);
    b.Value("SecondCurrency", Quenmoor::CurrencyKind::SecondCurrency);
    b.Value("Store", Quenmoor::CurrencyKind::Store);
    b.Value("Free", Quenmoor::CurrencyKind::Free);
    b.Value("Action", Quenmoor::CurrencyKind::Action);
}

namespace Quenmoor
{

System::String* CurrencyKindName(CurrencyKind kind)
{
    for (const auto& entry : zelkor::ClassOf<CurrencyKind>()->m_EnumValues)
        if (entry.m_Value == static_cast<int64_t>(kind))
            return System::String::New(entry.m_Name);
    // A kind of 7 gives "7", which TryParseCurrencyKind does not accept back.
    return System::Int32::ToString(static_cast<int32_t>(kind));
}

// On failure kind keeps the caller's value, so a default can be set beforehand.
bool TryParseCurrencyKind(System::String* text, CurrencyKind& kind)
{
    if (!text)
        return false;
    for (const auto& entry : zelkor::ClassOf<CurrencyKind>()->m_EnumValues)
        if (System::String::Compare(text, System::String::New(entry.m_Name),
                                    System::StringComparison::OrdinalIgnoreCase) == 0)
        {
            kind = static_cast<CurrencyKind>(entry.m_Value);
            return true;
        }
    return false;
}

} // namespace Quenmoor
