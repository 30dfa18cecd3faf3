#pragma once
// Process-wide helpers between the engine and the platform: the in-process
// copy buffer (never the system clipboard) and yes/no values in the user
// preferences. Main thread. DateTime.h holds the file timestamp.
#include <string>

std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);

// The preference's text when it is a string, else an empty text.
std::string GetPreferenceString(const char* key);
void SetPreferenceString(const char* key, const std::string& value);
// True for exactly "yes", false for exactly "no", defaultValue otherwise.
bool GetPreferenceYesNo(const char* key, bool defaultValue);
void SetPreferenceYesNo(const char* key, bool value);
