#pragma once
// The cloud key-value store's bridge functions over the project's cloud
// layer (Platform/Cloud). Strings cross as zero-terminated UTF-8; string
// results are the caller's to free.
extern "C"
{

    // Whether the account gives the application a cloud container, asked
    // at every call.
    bool DravikCloud_IsAvailable();
    // False when unavailable; else whether a string is stored under the key.
    bool DravikCloud_HasKey(const char* key);
    // The stored string, or the empty text when unavailable or absent.
    char* DravikCloud_GetString(const char* key);
    // False when unavailable; else stores, asks the store to synchronise and
    // answers true.
    bool DravikCloud_SetString(const char* key, const char* value);
    // True when available and the key held a string that was removed (no
    // synchronisation).
    bool DravikCloud_RemoveKey(const char* key);
}
