/*
 * Holds the single GUI event queue, which a registered callback pair creates and destroys, while
 * other code fills it at the back and takes events from the front or by index.
 */
#include "Runtime/Textures/GUIEventManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

namespace
{
GUIEventManager* s_GUIEventManager = nullptr;

void CreateGUIEventManager(void*)
{
    // A repeated call keeps the queue already there, with its events.
    if (s_GUIEventManager == nullptr)
        s_GUIEventManager = ORVEX_NEW(kMemInput, GUIEventManager);
}

void DestroyGUIEventManager(void*)
{
    if (s_GUIEventManager == nullptr)
        return;
    s_GUIEventManager->Clear();
    ORVEX_DELETE(kMemInput, s_GUIEventManager);
    // With the pointer null again, the getter reports no queue and a later create call can build a
    // new one.
    s_GUIEventManager = nullptr;
}

// "GUIEventManager"
const StartupCallbackRegistration s_GUIEventManagerCallbacks(&CreateGUIEventManager, &DestroyGUIEventManager, 0);
} // namespace

void GUIEventManager::QueueEvent(const Event& event)
{
    if (event.type == kEventTypeNew || event.type == kEventTypeIgnoredInQueue)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(Event& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEvent(int index)
{
    // The negative test comes first, since -1 cast to size_t would be a huge number. A bad index
    // removes nothing.
    if (index < 0 || size_t(index) >= m_Events.size())
        return;
    m_Events.erase(m_Events.begin() + index);
}

void GUIEventManager::Clear()
{
    // Gives the storage back too: an event lives one frame at most.
    std::deque<Event>().swap(m_Events);
}

GUIEventManager* GetGUIEventManager()
{
    return s_GUIEventManager;
}

void ClearGUIEvents()
{
    if (s_GUIEventManager != nullptr)
        s_GUIEventManager->Clear();
}
