/*
 * Hands out plain shared objects through a lazily made service component. The static Create finds
 * the component with GetInstance and passes the request on to the virtual CreateShared.
 */
#include "Game/Services/Platform/SharedResourceProvider.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::SharedResourceProvider, "Dravik", "SharedResourceProvider", "Game")
{
    using Dravik::SharedResourceProvider;
    ZELKOR_FIELD(created, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(Create);
}

namespace Dravik
{

zelkor::EngineRef<SharedResourceProvider> SharedResourceProvider::instance;
zelkor::EngineRef<OrvexEngine::GameObject> SharedResourceProvider::instanceObject;

SharedResourceProvider* SharedResourceProvider::GetInstance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikSharedResource");
    return GetServiceInstance<SharedResourceProvider, SharedResourceProvider>(instance, &instanceObject, steps);
}

System::Object* SharedResourceProvider::Create(int32_t kind)
{
    // Held as an engine reference so that a component that is missing or destroyed tests false,
    // and Create answers null.
    zelkor::EngineRef<SharedResourceProvider> provider = GetInstance();
    if (!provider)
        return nullptr;
    return provider->CreateShared(kind);
}

// The kind is ignored here, so two calls with the same kind still give two different objects; a
// subclass may tell kinds apart.
System::Object* SharedResourceProvider::CreateShared(int32_t)
{
    // The count lives on the component, so it starts again when a destroyed provider is replaced.
    ++created;
    return zelkor::New<System::Object>();
}

void SharedResourceProvider::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
}

} // namespace Dravik
