#pragma once
// Reference dereference as the containers and transfers name it. Defined
// with the reference resolution (ObjectReferenceResolution.cpp), which
// reaches the persistent manager through PersistenceHooks.h.
class Object;

// 0 gives null, a mapped ID its object, a positive one is left to the
// persistent manager (which never loads run-time IDs).
Object* PPtrDereference(int instanceID);

// Reference reads: with loadingThread set, the loading thread's lookup.
Object* ResolveInstanceIDForRead(int instanceID, bool loadingThread);
