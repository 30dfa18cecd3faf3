#pragma once
// The shell's web-request connection as the engine request sees it: seven
// entry functions over an opaque handle (defined by the shell,
// Classes/Orvex/WWWConnection.cpp) and the six reports the connection makes
// back with the engine request's udata (defined by iPhoneWWW.cpp). Reports
// arrive on the thread that pumps the URL layer.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Header name and value pairs, in the order given.
using WWWHeaderDictionary = std::vector<std::pair<std::string, std::string>>;

void* WWWCreateGetRequest(void* udata, const WWWHeaderDictionary& headers, const char* url);
void* WWWCreatePostRequest(void* udata, const WWWHeaderDictionary& headers, const char* url, const void* data,
                           int32_t length);
void WWWDestroyConnection(void* connection);
// Null and 0 before the first data chunk.
const void* WWWGetData(void* connection);
int32_t WWWGetDataLength(void* connection);
// The URL without user name and password.
const char* WWWGetUrl(void* connection);
void WWWAbort(void* connection);
// For readers on another thread than the pumping one: holds the body still.
void WWWLockData(void* connection);
void WWWUnlockData(void* connection);

void WWWReportStatusError(void* udata, int status, const char* reason);
void WWWReportResponse(void* udata, int status, uint32_t expectedLength, const char* headerText);
void WWWReportDataReceived(void* udata, uint32_t received, uint32_t expected);
void WWWReportUploadProgress(void* udata, uint32_t written, uint32_t expected);
void WWWReportFailed(void* udata, const char* message);
void WWWReportFinished(void* udata);
