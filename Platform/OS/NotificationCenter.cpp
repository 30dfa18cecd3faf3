/*
 * Keeps observers in one list per notification name and calls the matching ones synchronously from
 * Post. Removal only flags an entry, and Compact erases flagged entries once no post is running,
 * so the indexes of a running post stay valid. The post depth and the compact flag carry this
 * between the methods.
 */
#include "Platform/OS/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::AddObserver(const void* observer, std::string_view name, const void* object, Handler handler)
{
    auto it = m_Channels.find(name);
    // The lookup works on the view directly; a string is built only for a name not seen before.
    if (it == m_Channels.end())
        it = m_Channels.emplace(std::string(name), Channel{}).first;
    it->second.observations.push_back(
        Observation{observer, object, std::make_unique<Handler>(std::move(handler)), false});
}

void NotificationCenter::RemoveObserver(const void* observer)
{
    for (auto& [name, channel] : m_Channels)
        for (Observation& observation : channel.observations)
            if (observation.observer == observer)
                observation.removed = true;
    m_NeedsCompact = true;
    Compact();
}

void NotificationCenter::RemoveObserver(const void* observer, std::string_view name, const void* object)
{
    auto it = m_Channels.find(name);
    if (it == m_Channels.end())
        return;
    // A given sender removes only registrations made for that sender; one made with a null object,
    // which hears all senders, stays.
    for (Observation& observation : it->second.observations)
        if (observation.observer == observer && (object == nullptr || observation.object == object))
            observation.removed = true;
    m_NeedsCompact = true;
    Compact();
}

void NotificationCenter::Post(std::string_view name, const void* object, const std::any* userInfo)
{
    auto it = m_Channels.find(name);
    if (it == m_Channels.end())
        return;
    const Notification notification{name, object, userInfo};
    // A counter rather than a flag, since a handler may post again: the inner post ends at depth 1
    // and its Compact does nothing, leaving the erasing to the outer one.
    ++m_PostDepth;
    // By index and up to the count at the start: handlers may add (heard
    // from the next post) or remove (flagged, compacted once no post runs).
    std::vector<Observation>& observations = it->second.observations;
    const size_t count = observations.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Observation& observation = observations[i];
        if (observation.removed || (observation.object != nullptr && observation.object != object))
            continue;
        // The handler's own storage: the vector may move under it.
        const Handler& handler = *observation.handler;
        handler(notification);
    }
    --m_PostDepth;
    Compact();
}

size_t NotificationCenter::CountObservations(const void* observer) const
{
    size_t count = 0;
    // Flagged entries can still be in the lists during a post, so they are skipped.
    for (const auto& [name, channel] : m_Channels)
        for (const Observation& observation : channel.observations)
            count += (!observation.removed && observation.observer == observer) ? 1 : 0;
    return count;
}

void NotificationCenter::Reset()
{
    // Clearing the map here would destroy the list, and the handler, that a running post is using.
    if (m_PostDepth > 0)
    {
        for (auto& [name, channel] : m_Channels)
            for (Observation& observation : channel.observations)
                observation.removed = true;
        m_NeedsCompact = true;
        return;
    }
    m_Channels.clear();
}

void NotificationCenter::Compact()
{
    if (m_NeedsCompact == false || m_PostDepth > 0)
        return;
    m_NeedsCompact = false;
    for (auto& [name, channel] : m_Channels)
        std::erase_if(channel.observations, [](const Observation& observation) { return observation.removed; });
}
