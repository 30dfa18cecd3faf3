#include "Game/Seams/ScreensPartOne.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CategorizedItemStore, "", "CategorizedItemStore", "Game")
{
    using Quenmoor::CategorizedItemStore;
    ZELKOR_METHOD(Initialize);
}

namespace Quenmoor
{

void CategorizedItemStore::Initialize()
{
    ScreensOneJournal().Record("CategorizedItemStore.Initialize");
}

SeamJournal& ScreensOneJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

} // namespace Quenmoor
