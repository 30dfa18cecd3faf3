#pragma once
// The device the process runs as. There is no handset here: the system
// name is fixed, the system version and the hardware model identifier are
// settings (defaults below, ORVEX_SYSTEM_VERSION and ORVEX_DEVICE_MODEL at
// start, the shell's command line or a test after that). Thread-safe.
#include <string>

// "iOS".
const std::string& OSDeviceSystemName();

// "9.3" unless set. An empty text restores the default.
std::string OSDeviceSystemVersion();
void OSDeviceSetSystemVersion(const std::string& version);

// The hardware model identifier ("iPhone8,1" unless set). An empty text
// restores the default.
std::string OSDeviceModelIdentifier();
void OSDeviceSetModelIdentifier(const std::string& model);

// The memory the device reports, in megabytes, read at each call: 0 (the
// default; a negative value is taken as 0) gives the machine's own.
int OSDevicePhysicalMemoryMB();
void OSDeviceSetPhysicalMemoryMB(int megabytes);

constexpr const char* kOSDeviceDefaultSystemVersion = "9.3";
constexpr const char* kOSDeviceDefaultModelIdentifier = "iPhone8,1";
