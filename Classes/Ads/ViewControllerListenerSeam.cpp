#include "Classes/Ads/ViewControllerListenerSeam.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<OrvexViewControllerListener*>& Listeners()
{
    static std::vector<OrvexViewControllerListener*> s_Listeners;
    return s_Listeners;
}
} // namespace

void RegisterViewControllerListener(OrvexViewControllerListener* listener)
{
    if (listener != nullptr && !IsViewControllerListenerRegistered(listener))
        Listeners().push_back(listener);
}

void UnregisterViewControllerListener(OrvexViewControllerListener* listener)
{
    std::vector<OrvexViewControllerListener*>& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool IsViewControllerListenerRegistered(const OrvexViewControllerListener* listener)
{
    const std::vector<OrvexViewControllerListener*>& listeners = Listeners();
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

void PostViewControllerEvent(ViewControllerEvent event)
{
    // A snapshot: a listener that unregisters while it hears the event must
    // not shift the others.
    const std::vector<OrvexViewControllerListener*> listeners = Listeners();
    for (OrvexViewControllerListener* listener : listeners)
    {
        if (!IsViewControllerListenerRegistered(listener))
            continue;
        switch (event)
        {
        case ViewControllerEvent::kViewWillAppear:
            listener->ViewWillAppear();
            break;
        case ViewControllerEvent::kViewDidDisappear:
            listener->ViewDidDisappear();
            break;
        case ViewControllerEvent::kInterfaceWillChangeOrientation:
            listener->InterfaceWillChangeOrientation();
            break;
        case ViewControllerEvent::kInterfaceDidChangeOrientation:
            listener->InterfaceDidChangeOrientation();
            break;
        }
    }
}
