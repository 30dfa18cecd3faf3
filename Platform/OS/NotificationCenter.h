#pragma once
// The default notification centre: observers by notification name and,
// optionally, by sender; a post reaches the matching observers in the order
// they were added, synchronously, on the posting (main) thread. An observer
// added during a post hears the next post, not this one; one removed during
// a post is not called again. Main thread only.
#include <any>
#include <memory>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A user-info dictionary, for the posts whose payload is one.
using NotificationDictionary = std::map<std::string, std::any>;

struct Notification
{
    std::string_view name;
    // The sender (null: none given).
    const void* object = nullptr;
    // What the notification carries: a NotificationDictionary, or a single
    // value (a device token, an error, a local notification).
    const std::any* userInfo = nullptr;
};

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& Default();

    // `observer` identifies the registration for RemoveObserver; `object`
    // null hears every sender of the name. The same observer may be added
    // more than once and then hears every post once per registration.
    void AddObserver(const void* observer, std::string_view name, const void* object, Handler handler);
    // Every registration of the observer; or those of one name (and sender,
    // null: any sender).
    void RemoveObserver(const void* observer);
    void RemoveObserver(const void* observer, std::string_view name, const void* object);

    void Post(std::string_view name, const void* object = nullptr, const std::any* userInfo = nullptr);

    // Registrations of the observer (all names), for tests.
    size_t CountObservations(const void* observer) const;
    // Tests: every observer goes.
    void Reset();

private:
    struct Observation
    {
        const void* observer = nullptr;
        const void* object = nullptr;
        // On the heap: a handler that adds observers (which can move the
        // vector) keeps running where it is.
        std::unique_ptr<Handler> handler;
        bool removed = false;
    };
    struct Channel
    {
        std::vector<Observation> observations;
    };
    void Compact();

    std::map<std::string, Channel, std::less<>> m_Channels;
    int m_PostDepth = 0;
    bool m_NeedsCompact = false;
};
