#pragma once
// The platform user preferences as the engine sees them: string values over
// the standard user defaults of the OS layer. The iOS layer installs no
// console handler of its own (SetConsoleHandler stays null by default).
#include <string>

// The value's text when it is a string, else defaultValue (a null key too).
std::string GetUserDefaultString(const char* key, const std::string& defaultValue = std::string());
// Stores and writes the value at once; a null key is ignored.
void SetUserDefaultString(const char* key, const std::string& value);
