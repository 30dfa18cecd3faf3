#pragma once
// RegionManagerBase: what the game's data asks of the scene's region manager
// (the track's RegionManager, the one class that derives from it): the
// catalogue its region list is built from, a region by its id, a region
// loaded by name, and the load's events. The class-wide slot Instance holds
// the manager by this base, and the class-wide operations are this base's
// (the region manager inherits them, so scripts find them on it). The
// class-wide slot trackManager holds the scene's track by the face the data
// sees (TrackManagerBase).
//
// A C++ base only: the script runtime sees RegionManager derive from
// ZelkorBehaviour, and the slots as ones of that class.
#include "Game/Services/Core/DravikLog.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class ContentCatalog;
class RegionContentDescriptor;
class TrackManagerBase;

class RegionManagerBase : public OrvexEngine::ZelkorBehaviour
{
public:
    using ZelkorSelf = RegionManagerBase;
    static ::ZelkorClass* ZelkorStaticClass() { return OrvexEngine::ZelkorBehaviour::ZelkorStaticClass(); }

    // True when the chosen region's content must be downloaded first.
    using DownloadRequiredHandler = System::Delegate<void(bool)>;
    using ProgressHandler = System::Delegate<void(float)>;
    using LoadedHandler = System::Delegate<void(bool, int32_t)>;
    using FailedHandler = System::Delegate<void(int32_t)>;

    // The manager in the slot while it lives, else null.
    static RegionManagerBase* Live();
    // The list is rebuilt from the catalogue (after the loading under way).
    static void SetCatalog(ContentCatalog* catalog);
    static void LoadRegion(System::String* name);
    static RegionContentDescriptor* FindRegionById(int32_t id);

    virtual void AddListeners(DownloadRequiredHandler* downloadRequired, ProgressHandler* progress,
                              LoadedHandler* loaded, FailedHandler* failed) = 0;
    virtual void RemoveListeners(DownloadRequiredHandler* downloadRequired, ProgressHandler* progress,
                                 LoadedHandler* loaded, FailedHandler* failed) = 0;

    template <class... Args> static void LogError(System::String* format, Args... args)
    {
        Dravik::DravikLog::LogError(LogTag(), format, args...);
    }
    // The tag the track's errors are logged under; also the resources folder
    // of the default pacing prefab.
    static System::String* LogTag() { return ZSTR("Region"); }

    static zelkor::EngineRef<RegionManagerBase> Instance;
    static zelkor::EngineRef<TrackManagerBase> trackManager;

protected:
    // What the class-wide operations ask of the live manager.
    virtual void TakeCatalog(ContentCatalog* catalog) = 0;
    virtual void LoadNamedRegion(System::String* name) = 0;
    virtual RegionContentDescriptor* FindRegion(int32_t id) = 0;
};

} // namespace Quenmoor
