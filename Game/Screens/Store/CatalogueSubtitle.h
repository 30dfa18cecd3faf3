#pragma once
// Stand-in for the screens' catalogue subtitle helper: the subtitle label
// gets the subtitle of the data manager's entry for a catalogue id (its
// extra text; empty without an entry); with a subtitle the subtitle and
// title labels show and the single-line title hides, without it the
// reverse. A missing label only logs an error with the id.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class UILabel;

class CatalogueSubtitle final : public System::Object
{
    ZELKOR_CLASS(CatalogueSubtitle, System::Object)

    static void SetCatalogueSubtitle(UILabel* subtitleLabel, int32_t catalogueId, UILabel* titleLabel,
                                     UILabel* singleLineTitleLabel);
    static System::String* LogTag() { return ZSTR("CatalogueSubtitle"); }
};

} // namespace Quenmoor
