#include "Runtime/ObjectModel/Containers/CallbackList.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

void ReportCallbackRegistrationFailed()
{
    LogMessage("Callback registration failed. Increase kMaxCallback.", 0, "", 0, kLogModeFatal | kLogModeError);
}
