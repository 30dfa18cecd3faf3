/*
 * Passes class-wide calls on to the manager held in Instance; when none is alive, SetCatalog does
 * nothing, LoadRegion logs an error and FindRegionById returns null.
 */
#include "Game/Content/Downloads/RegionManagerBase.h"

#include "Game/Content/Track/TrackManagerBase.h"

namespace Quenmoor
{

zelkor::EngineRef<RegionManagerBase> RegionManagerBase::Instance;
zelkor::EngineRef<TrackManagerBase> RegionManagerBase::trackManager;

RegionManagerBase* RegionManagerBase::Live()
{
    // The slot can still hold a pointer after the engine has destroyed the object, so the engine's
    // own conversion decides here instead of a null test.
    RegionManagerBase* instance = Instance.Get();
    return OrvexEngine::Object::op_Implicit(instance) ? instance : nullptr;
}

void RegionManagerBase::SetCatalog(ContentCatalog* catalog)
{
    if (RegionManagerBase* instance = Live())
        instance->TakeCatalog(catalog);
}

void RegionManagerBase::LoadRegion(System::String* name)
{
    if (RegionManagerBase* instance = Live())
        instance->LoadNamedRegion(name);
    else
        LogError(ZSTR("There is no region manager to load {0}"), name);
}

RegionContentDescriptor* RegionManagerBase::FindRegionById(int32_t id)
{
    RegionManagerBase* instance = Live();
    return instance ? instance->FindRegion(id) : nullptr;
}

} // namespace Quenmoor
