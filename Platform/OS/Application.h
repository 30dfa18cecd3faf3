#pragma once
// The application entry: ApplicationMain makes the delegate of the named
// class, sends it the launch callbacks, the first activation on the first
// turn of the main run loop (Platform/OS/RunLoop.h), the replayed
// life-cycle events at their refreshes, and turns the loop until
// TerminateApplication; then willTerminate. Main thread only.
#include <string>
#include <vector>

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool WillFinishLaunching() { return true; }
    virtual bool DidFinishLaunching() { return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
};

using ApplicationDelegateFactory = ApplicationDelegate* (*)();
// The class ApplicationMain instantiates by name.
void RegisterApplicationDelegateClass(const char* name, ApplicationDelegateFactory factory);

// The replay file of life-cycle events (empty: none). Read when
// ApplicationMain starts.
void SetApplicationReplayFile(const std::string& path);
// The replay file's input lines (Platform/OS/ReplayFile.h), in file order,
// once ApplicationMain has read it; the shell delivers them by frame.
struct ReplayInputEvent;
const std::vector<ReplayInputEvent>& GetApplicationReplayInput();
// Windowed runs pace the run loop on the real clock.
void SetApplicationWindowed(bool windowed);

// The status: 2 when the replay file is refused (its error on standard
// error), 1 when no class of the name is registered, else what
// TerminateApplication gave.
int ApplicationMain(int argc, char** argv, const char* delegateClassName);

// The delegate of the running ApplicationMain; null outside it.
ApplicationDelegate* GetApplicationDelegate();
// Ends the run loop after this turn with the status ApplicationMain returns.
void TerminateApplication(int status);
