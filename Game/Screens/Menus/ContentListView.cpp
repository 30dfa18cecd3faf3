/*
 * Fills a grid with one row for each waiting popup message and reuses the row objects between
 * refreshes. ShowFor stores the key and calls Refresh, which walks the store's categories in
 * order, asks RowAt for the next row and writes the item's texts into it. Rows left over from a
 * longer list are hidden, not destroyed, so the row list only grows. The key stays in shownKey, so
 * Refresh can be called alone to read the queue again.
 */
#include "Game/Screens/Menus/ContentListView.h"

#include "Game/Screens/Debug/InspectorPages.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ContentListView, "", "ContentListView", "Game")
{
    using Quenmoor::ContentListView;
    ZELKOR_FIELD(rowGrid, Public);
    ZELKOR_FIELD(rowPrefab, Public);
    ZELKOR_FIELD(emptyLabel, Public);
    ZELKOR_FIELD(rows, Private).NotSerialized();
    ZELKOR_FIELD(shownKey, Public).NotSerialized();
    ZELKOR_FIELD(shownCount, Public).NotSerialized();
    ZELKOR_METHOD(ShowFor);
    ZELKOR_METHOD(Refresh);
}

namespace Quenmoor
{

using System::String;

namespace
{
template <class T> bool Alive(T* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// The comparison is on text: key "2" matches position 2 alone, while "02" matches no position.
bool ListsCategory(String* key, int32_t position)
{
    return String::IsNullOrEmpty(key) || String::Equals(key, System::Int32::ToString(position));
}
} // namespace

void ContentListView::Ctor()
{
    ZelkorBehaviour::Ctor();
    rows = zelkor::New<Rows>();
    shownKey = String::Empty();
    shownCount = 0;
}

void ContentListView::ShowFor(String* contentKey)
{
    // A null key becomes the empty one, so it lists every category.
    shownKey = contentKey ? contentKey : String::Empty();
    Refresh();
}

KeyValueRow* ContentListView::RowAt(int32_t index)
{
    // Refresh asks for indexes in order, so an index past the end is the next free one and Add
    // puts the new row exactly there.
    if (index < rows->Count())
        return (*rows)[index].Get();
    if (!Alive(rowPrefab.Get()) || !Alive(rowGrid.Get()))
        return nullptr;
    OrvexEngine::GameObject* object = UITools::AddChild(rowGrid->get_gameObject(), rowPrefab.Get());
    KeyValueRow* row = Alive(object) ? object->GetComponent<KeyValueRow>() : nullptr;
    if (!Alive(row))
    {
        // Not a row: it would pile up under the grid on every refresh.
        if (Alive(object))
            OrvexEngine::Object::DestroyNow(object);
        return nullptr;
    }
    rows->Add(row);
    return row;
}

void ContentListView::Refresh()
{
    int32_t count = 0;
    CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get();
    if (Alive(store) && store->categories)
        for (int32_t position = 0; position < store->categories->Length(); ++position)
        {
            if (!ListsCategory(shownKey, position))
                continue;
            for (QueuedPopupItem* item : *store->ListAt(position))
            {
                KeyValueRow* row = item ? RowAt(count) : nullptr;
                // A null item or a row that could not be made does not advance the count, so the
                // filled rows have no gaps.
                if (!row)
                    continue;
                row->SetTexts(item->title, item->DisplayText());
                UITools::SetActive(row->get_gameObject(), true);
                ++count;
            }
        }
    // With five rows kept and three messages, rows 3 and 4 are hidden here.
    for (int32_t index = count; index < rows->Count(); ++index)
        if (KeyValueRow* row = (*rows)[index].Get())
            UITools::SetActive(row->get_gameObject(), false);
    shownCount = count;
    if (emptyLabel)
    {
        emptyLabel->set_text(EmptyText());
        UITools::SetActive(emptyLabel->get_gameObject(), count == 0);
    }
    if (rowGrid)
        rowGrid->LayOut();
}

} // namespace Quenmoor
