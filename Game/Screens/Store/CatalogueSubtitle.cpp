/*
 * Fills a store row's subtitle from the data manager's entry for a catalogue id, then switches
 * between the layout with a subtitle and the single-line title.
 */
#include "Game/Screens/Store/CatalogueSubtitle.h"

#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueSubtitle, "", "CatalogueSubtitle", "Game")
{
    using Quenmoor::CatalogueSubtitle;
    b.Sealed();
}

namespace Quenmoor
{

using System::String;

void CatalogueSubtitle::SetCatalogueSubtitle(UILabel* subtitleLabel, int32_t catalogueId, UILabel* titleLabel,
                                             UILabel* singleLineTitleLabel)
{
    using OrvexEngine::Object;
    // All three labels are tested before the first write, so one missing label leaves the other
    // two as they were.
    if (!Object::op_Implicit(subtitleLabel) || !Object::op_Implicit(titleLabel) ||
        !Object::op_Implicit(singleLineTitleLabel))
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("A subtitle label of catalogue id {0} is missing"), catalogueId);
        return;
    }
    // Emptied first, so a missing manager or entry cannot leave an earlier subtitle in the label.
    subtitleLabel->set_text(String::Empty());
    GameDataManager* manager = GameDataManager::GetInstance();
    if (ContentItem* entry = manager ? manager->FindEntryByKey(catalogueId) : nullptr)
        subtitleLabel->set_text(entry->extraText ? entry->extraText : String::Empty());
    // Read back from the label, so no entry, null extra text and empty extra text all end in the
    // single-line layout.
    const bool hasSubtitle = !String::IsNullOrEmpty(subtitleLabel->get_text());
    subtitleLabel->get_gameObject()->SetActive(hasSubtitle);
    titleLabel->get_gameObject()->SetActive(hasSubtitle);
    singleLineTitleLabel->get_gameObject()->SetActive(!hasSubtitle);
}

} // namespace Quenmoor
