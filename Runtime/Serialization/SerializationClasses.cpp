#include "Runtime/Serialization/SerializationClasses.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/ResourceManager.h"

void RegisterSerializationClasses()
{
    ORVEX_CLASS_ENTRY(BuildSettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(ResourceManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(AssetBundle, nullptr, nullptr, nullptr);
}
