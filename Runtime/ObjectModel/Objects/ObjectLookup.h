#pragma once
// Reference dereference as the containers and transfers name it. Defined
// with the serialization layer's reference resolution
// (Runtime/Serialization/ObjectReferenceResolution.cpp), which may ask the
// persistent manager; the containers themselves know no files.
class Object;

// 0 gives null, a mapped ID its object, a positive one is left to the
// persistent manager (which never loads run-time IDs).
Object* PPtrDereference(int instanceID);

// Reference reads: with loadingThread set, the loading thread's lookup.
Object* ResolveInstanceIDForRead(int instanceID, bool loadingThread);
