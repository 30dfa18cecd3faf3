#pragma once
// What the network harnesses share: the object model with the network
// classes over the loopback kit, silent, and managers made as the player
// makes them (debug level 2, so refusals are logged and exercised).
#include "Kits/NetKit/LoopbackPeer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <cstdarg>

namespace networkfuzzing
{
inline int Silent(int, const char*, va_list)
{
    return 0;
}

inline void IgnoreMessage(const MessageIdentifier&, bool, int) {}

inline void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    netkit::SetDefaultKit(netkit::KitKind::kLoopback);
    BringUpObjectModel({ExtraClass{kClassIDNetworkManager, &NetworkManager::RegisterClassWithBases,
                                   &NetworkManager::InitializeClass, &NetworkManager::CleanupClass},
                        ExtraClass{kClassIDNetworkView, &NetworkView::RegisterClassWithBases, nullptr, nullptr}});
    SetNetworkScriptMessageSink(&IgnoreMessage);
    SetConsoleHandler(&Silent);
}

inline NetworkManager* NewManager()
{
    NetworkManager* manager =
        static_cast<NetworkManager*>(Produce(kClassIDNetworkManager, 0, kMemBaseObject, kCreateObjectInsertLocked));
    manager->Reset();
    manager->m_DebugLevel = 2;
    return manager;
}
} // namespace networkfuzzing
