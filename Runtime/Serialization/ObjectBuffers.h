#pragma once
// Objects through memory buffers, in the stream layout: the engine never
// writes whole files, only objects into buffers.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/IDCollector.h"

#include <cstdint>

class Object;

void WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t options);
void ReadObjectFromBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t options);
// Copies every serialized field of source into destination (same class).
void CopyObjectThroughBuffer(Object& source, Object& destination);
// The object and everything it reaches through strong references.
void CollectReferencedIDs(Object& object, InstanceIDSet& ids);
