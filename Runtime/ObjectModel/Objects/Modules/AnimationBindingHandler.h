#pragma once
// A custom animation binding as other modules implement it (blend shapes,
// renderer materials, ...): the animator's generic bindings hand a curve of
// a registered (class, custom type) to its handler, which binds it on the
// target component and reads and writes the value.
#include <cstdint>

class Object;

namespace animation
{

class CustomBindingHandler;

// One bound value of the animator. A custom handler may keep what it needs
// in m_Field.
struct BoundValue
{
    void* m_Field = nullptr; // the field's storage; null for kinds 7 and custom
    int32_t m_Kind = 0;
    CustomBindingHandler* m_Handler = nullptr;
    Object* m_TargetObject = nullptr;
};

// What a custom handler reads of the curve's binding.
struct CustomBindingRequest
{
    uint32_t attribute = 0; // the handler's own code for the property
    bool isObjectReference = false;
};

// The animator's binding result of a float property.
constexpr int32_t kCustomBindFloat = 100002;
constexpr int32_t kCustomBindNone = -1;

class CustomBindingHandler
{
public:
    virtual ~CustomBindingHandler() = default;
    // Binds the request on bound.m_TargetObject: kCustomBindFloat, the class
    // ID of an object-reference value, or kCustomBindNone.
    virtual int32_t Bind(const CustomBindingRequest& request, BoundValue& bound) = 0;
    virtual float GetFloat(const BoundValue& bound) = 0;
    virtual void SetFloat(const BoundValue& bound, float value) = 0;
    virtual int32_t GetObject(const BoundValue&) { return 0; }
    virtual void SetObject(const BoundValue&, int32_t) {}
};

} // namespace animation
