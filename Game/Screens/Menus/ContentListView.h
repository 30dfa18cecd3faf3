#pragma once
// ContentListView: the content a content screen shows for a key: one row a
// message waiting in the popup queue (its title and its text), in the
// queue's category order. The empty key lists every category's messages,
// a category's number only its own. Rows are made on demand and kept; a
// caption says when nothing waits.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class KeyValueRow;
class UIGridLayout;
class UILabel;

class ContentListView : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ContentListView, OrvexEngine::ZelkorBehaviour)

    using Rows = System::Collections::Generic::List<zelkor::EngineRef<KeyValueRow>>;

    static System::String* EmptyText() { return ZSTR("No messages"); }

    void Ctor();

    void ShowFor(System::String* contentKey);
    void Refresh();
    // The rows showing now.
    int32_t CountShown() const { return shownCount; }

    zelkor::EngineRef<UIGridLayout> rowGrid;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    zelkor::EngineRef<UILabel> emptyLabel;
    Rows* rows;
    System::String* shownKey;
    int32_t shownCount;

private:
    KeyValueRow* RowAt(int32_t index);
};

} // namespace Quenmoor
