#pragma once
// Stands in for the shell's view-controller listeners until the
// application-event listeners exist: objects register for the root
// controller's appear and disappear and the interface's orientation
// changes, and the shell (or a test) posts them. Main thread only.

class OrvexViewControllerListener
{
public:
    virtual ~OrvexViewControllerListener() = default;
    virtual void ViewWillAppear() {}
    virtual void ViewDidDisappear() {}
    virtual void InterfaceWillChangeOrientation() {}
    virtual void InterfaceDidChangeOrientation() {}
};

enum class ViewControllerEvent
{
    kViewWillAppear,
    kViewDidDisappear,
    kInterfaceWillChangeOrientation,
    kInterfaceDidChangeOrientation,
};

// Registering twice keeps one registration.
void RegisterViewControllerListener(OrvexViewControllerListener* listener);
void UnregisterViewControllerListener(OrvexViewControllerListener* listener);
// Every registered listener, in registration order; a listener may
// unregister itself while it hears the event.
void PostViewControllerEvent(ViewControllerEvent event);
bool IsViewControllerListenerRegistered(const OrvexViewControllerListener* listener);
