#pragma once
// What the object model asks of persistence, as a table of functions that
// the persistent manager fills when it is created. Until then nothing is
// stored: no object loads or is pending, and destroying an object detaches
// it from no file.
class Object;

struct PersistenceHooks
{
    // The stored object of a positive instance ID, read from its file when
    // it is not live; null when it is not stored or cannot be read.
    Object* (*loadObject)(int instanceID);
    // A reference read on the loading thread: the live object, else the one
    // produced from its file without integrating it.
    Object* (*produceReferencedObject)(int instanceID);
    // An object read but not integrated yet; null when none.
    Object* (*findPendingObject)(int instanceID);
    bool (*canLoadObject)(int instanceID);
    // With recordDeletion the file never gives the object again.
    void (*detachObjectFromFile)(int instanceID, bool recordDeletion);
};

const PersistenceHooks& GetPersistenceHooks();
void SetPersistenceHooks(const PersistenceHooks& hooks);
