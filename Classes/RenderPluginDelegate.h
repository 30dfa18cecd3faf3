#pragma once
// The render plug-in delegate the application controller holds: told when
// the main display is initialised, around re-creations of the main display
// surface and after each frame has been resolved. The array delegate fans
// the calls out to any number of delegates. Main thread only.
#include "Classes/LifeCycleListener.h"

#include <vector>

struct OrvexDisplaySurfaceBase;
struct RenderingSurfaceParams;

class RenderPluginDelegate : public LifeCycleListener
{
public:
    // Keeps the surface (not owned) and registers this delegate for the
    // life-cycle handlers it implements.
    virtual void mainDisplayInited(OrvexDisplaySurfaceBase* surface);
    // Valid only during the call.
    virtual void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}

    uint32_t ImplementedEvents() const override { return kListenMainDisplayInited; }
    OrvexDisplaySurfaceBase* mainDisplaySurface() const { return m_MainDisplaySurface; }

private:
    OrvexDisplaySurfaceBase* m_MainDisplaySurface = nullptr;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    // Not owned: the elements must outlive their place in the array.
    void setDelegateArray(std::vector<RenderPluginDelegate*> delegates) { m_Delegates = std::move(delegates); }
    const std::vector<RenderPluginDelegate*>& delegateArray() const { return m_Delegates; }

    void mainDisplayInited(OrvexDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void didBecomeActive(const Notification& notification) override;
    void willResignActive(const Notification& notification) override;
    void didEnterBackground(const Notification& notification) override;
    void willEnterForeground(const Notification& notification) override;
    void willTerminate(const Notification& notification) override;

    uint32_t ImplementedEvents() const override;

private:
    std::vector<RenderPluginDelegate*> m_Delegates;
};
