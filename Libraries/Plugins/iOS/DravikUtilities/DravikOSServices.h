#pragma once
// The system services' bridge functions: web view, locale, storage and the vendor identifier, over the project's
// presentation layer (Platform/SystemUI). Strings cross as zero-terminated
// UTF-8; string results are the caller's to free. The alert, the
// activity overlay and the badge are DravikOSAlert.h, DravikOSActivityView.h
// and DravikUtilities.h, included here for the services that call them.
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSActivityView.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSAlert.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikRateApp.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include <cstdint>
#include <string>

extern "C"
{

    // A JSON object: "Cc" (when the locale has a region), "Cc3" (when the
    // country table knows it), "Id" and "La".
    char* DravikLocale_GetAlpha3CountryCode();

    // Bytes of the documents folder's file system (the log line says MiB);
    // -1 with an error line when they cannot be read.
    int64_t DravikUtilities_GetTotalStorageMiB();
    int64_t DravikUtilities_GetFreeStorageMiB();

    // The vendor identifier (UUID text), or "*** Failed to get IDFV ***".
    char* DravikUtilities_GetIdentifierForVendor();
}

namespace DravikPlugins
{
// The storage facts: false with the error's domain and code when they
// cannot be read. Tests put their own in; null restores the system's.
using StorageQuery = bool (*)(int64_t& total, int64_t& free, std::string& errorDomain, long& errorCode);
void SetStorageQueryForTests(StorageQuery query);
} // namespace DravikPlugins
