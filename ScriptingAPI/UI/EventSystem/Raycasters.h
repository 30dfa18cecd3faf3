#pragma once
// Raycasters turn a pointer position into hits on one kind of target.
// Enabled ones register in RaycasterList; the event system asks each for
// hits and sorts the union. The canvas graphics' raycaster derives from
// RaycasterBase as the physics ones here do.
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"

#include <cstdint>
#include <limits>

namespace OrvexEngine
{
class Camera;

using UIRaycastHitList = System::Collections::Generic::List<UIRaycastHit>;

class RaycasterBase : public UIComponentBase
{
    ZELKOR_CLASS(RaycasterBase, UIComponentBase)

    // Appends this raycaster's hits under the record's pointer.
    virtual void RaycastPass(PointerEventRecord* record, UIRaycastHitList* results) = 0;
    // The camera rays are cast from, or null.
    virtual Camera* get_eventCamera() = 0;
    // Obsolete: sortOrderPriority and renderOrderPriority replace it.
    virtual int32_t get_legacyPriority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    virtual int32_t get_renderOrderPriority() { return std::numeric_limits<int32_t>::min(); }

    void OnEnable() override;
    void OnDisable() override;
    System::String* ToString() override;
};

// The enabled raycasters, in the order they were enabled.
class RaycasterList final : public System::Object
{
    ZELKOR_CLASS(RaycasterList, System::Object)

    static void AddRaycaster(RaycasterBase* raycaster);
    static void RemoveRaycaster(RaycasterBase* raycaster);
    static System::Collections::Generic::List<RaycasterBase*>* GetRaycasters();

    static System::Collections::Generic::List<RaycasterBase*>* s_Raycasters;
    static void Cctor();
};

// Hits on 3D colliders along the event camera's ray, nearest first.
class PhysicsRaycaster : public RaycasterBase
{
    ZELKOR_CLASS(PhysicsRaycaster, RaycasterBase)

    void Ctor();

    Camera* get_eventCamera() override;
    // The event camera's depth, or 16777215 without one.
    virtual int32_t get_cameraDepth();
    // The event camera's culling mask within eventMask; -1 without a camera.
    int32_t EffectiveMask();
    int32_t get_eventMask() const { return m_EventMask; }
    void set_eventMask(int32_t value) { m_EventMask = value; }
    void RaycastPass(PointerEventRecord* record, UIRaycastHitList* results) override;

protected:
    zelkor::EngineRef<Camera> m_EventCamera;
    int32_t m_EventMask;
};

// Hits on 2D colliders along the same ray, in the order the query gives.
class Physics2DRaycaster : public PhysicsRaycaster
{
    ZELKOR_CLASS(Physics2DRaycaster, PhysicsRaycaster)

    void Ctor() { PhysicsRaycaster::Ctor(); }
    void RaycastPass(PointerEventRecord* record, UIRaycastHitList* results) override;
};

} // namespace OrvexEngine
