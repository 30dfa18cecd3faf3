#pragma once
// Resolving instance IDs to objects: the global instance-ID map first, then
// the persistent manager.
class Object;

// Reference dereference: 0 gives null, a mapped ID its object, anything else
// is left to the persistent manager (which never loads run-time IDs).
Object* PPtrDereference(int instanceID);

// Reference reads: with loadingThread set, the loading thread's lookup.
Object* ResolveInstanceIDForRead(int instanceID, bool loadingThread);
