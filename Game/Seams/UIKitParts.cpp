/*
 * Holds the kit's journal and records strength changes in it.
 */
#include "Game/Seams/UIKitParts.h"

#include "Game/Seams/ContentAndSound.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

namespace Quenmoor
{

SeamJournal& UIKitJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

// The element is ignored, so null is accepted and only the value, formatted by JournalNumber,
// reaches the journal.
void SetWidgetStrength(UIElement*, float value)
{
    UIKitJournal().Record("UIElement.SetStrength " + JournalNumber(value));
}

} // namespace Quenmoor
