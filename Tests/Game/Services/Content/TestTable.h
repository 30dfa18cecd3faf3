#pragma once
// A concrete data table as the game would derive one: type folder "packs",
// format version 2, minimum version 1.0.
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/VersionNumber.h"

namespace contenttest
{

class TestTable final : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(TestTable, Dravik::RemoteDataTable)

    void Ctor() { RemoteDataTable::Ctor(); }
    System::String* GetTypeFolder() override { return ZSTR("packs"); }
    int32_t GetFormatVersion() override { return 2; }
    Dravik::VersionNumber* GetMinimumVersion() override
    {
        return zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
    }
};

} // namespace contenttest
