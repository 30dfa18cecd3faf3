#pragma once
#include <cstdint>

constexpr int kMaxCallback = 32;

// Reports a full list.
void ReportCallbackRegistrationFailed();

// A fixed list of up to kMaxCallback functions; its owner runs them in
// registration order. A function may be registered more than once.
template <class Callback> class CallbackList
{
public:
    bool Register(Callback callback)
    {
        if (m_Count >= uint32_t(kMaxCallback))
        {
            ReportCallbackRegistrationFailed();
            return false;
        }
        m_Callbacks[m_Count++] = callback;
        return true;
    }

    // Removes the first entry equal to callback.
    void Unregister(Callback callback)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (m_Callbacks[i] == callback)
            {
                for (uint32_t j = i + 1; j < m_Count; ++j)
                    m_Callbacks[j - 1] = m_Callbacks[j];
                --m_Count;
                return;
            }
        }
    }

    // Runs over a copy: a function that unregisters itself (a module's
    // clean-up does) must not shift the next one past the loop, and one
    // registered meanwhile waits for the next run. One that an earlier
    // function of this run unregistered is not called: its owner may be gone.
    template <class... Arguments> void Invoke(Arguments... arguments) const
    {
        Callback callbacks[kMaxCallback];
        const uint32_t count = m_Count;
        for (uint32_t i = 0; i < count; ++i)
            callbacks[i] = m_Callbacks[i];
        for (uint32_t i = 0; i < count; ++i)
            if (Contains(callbacks[i]))
                callbacks[i](arguments...);
    }

    uint32_t GetCount() const { return m_Count; }
    Callback operator[](uint32_t index) const { return m_Callbacks[index]; }

private:
    bool Contains(Callback callback) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (m_Callbacks[i] == callback)
                return true;
        return false;
    }

    Callback m_Callbacks[kMaxCallback] = {};
    uint32_t m_Count = 0;
};
