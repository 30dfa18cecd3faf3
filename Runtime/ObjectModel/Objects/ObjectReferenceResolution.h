#pragma once
// Turning an instance ID into its object, loading it on demand. The other
// shared operation on references, their type-tree entry, is
// TypeTreeTransfer::TransferObjectReference (PPtr<T>::Transfer calls it).
class Object;

// 0 gives null without any lookup; a live object from the instance-ID map
// is returned as it is; otherwise a negative (run-time) ID gives null and a
// positive one goes to the persistent manager (PersistenceHooks.h), which
// may read the object from its file. The map is read without a lock of its own.
Object* LookupObjectByInstanceID(int instanceID);
