#pragma once
// The one-time device report: what it holds and how its form body is made.
// Sending it (SendHardwareStatistics) lives with the shell's start-up, which
// has the graphics device and the web request at hand.
#include <cstdint>
#include <functional>
#include <string>

class WWW;

// The endpoint's host, "host[:port]" (the report goes over https) or a base
// with its own scheme ("http://127.0.0.1:8080"). Empty by default (from
// $ORVEX_HWSTATS_HOST when set): then nothing is sent. An empty text restores
// the default.
std::string GetHardwareStatisticsHost();
void SetHardwareStatisticsHost(const std::string& host);
// The report's URL for the host: <base>/HWStats.cgi; empty for no host.
std::string HardwareStatisticsUrl(const std::string& host);

struct HardwareStatisticsFields
{
    std::string uuid, model, os, cpu;
    std::string gfxName, gfxVendor, gfxVersion, gfxDriver;
    int cpuCount = 0;
    int ramMB = 0;
    int vramMB = 0;
    std::string screen;
    int platform = 8;
    int32_t flags = 0;
    std::string appId, engineVersion, build, projectId;
};

// Form-URL encoding: a space becomes '+'; control bytes, bytes above 0x7E and
// @&;:<>=?"'/\!#%+ become "%" and two lower-case hex digits.
std::string UrlEscapeFormValue(const std::string& text);
// The version with the driver text (and the character before it) taken out
// when the driver text first occurs at byte 2 or later.
std::string CleanGraphicsVersion(const std::string& version, const std::string& driver);
// 32 lower-case hex digits: MD5 of salt + uuid + os + cpu + gfxname +
// gfxvendor + gfxversion.
std::string HardwareStatisticsDigest(const HardwareStatisticsFields& fields);
// The POST body; fields.gfxVersion must already be cleaned.
std::string BuildHardwareStatisticsForm(const HardwareStatisticsFields& fields);
// The flag word from the build configuration (bits 0-3) and the device's
// depth-texture and shadow-comparison support.
int32_t HardwareStatisticsFlags(unsigned buildConfigurationBits, bool depthTextures, bool shadowComparison);

// At graphics start-up: sends the report once per installation to the host
// setting and keeps the request in *request. Nothing is sent, set or stored
// for a batch or automated run, with statistics off in the player settings,
// once "StatsDone" reads yes, or with no host. "StatsDone" becomes yes only
// when the endpoint answers 2xx (ReleaseHardwareStatisticsRequest and
// PollHardwareStatisticsRequest look at the answer).
void SendHardwareStatistics(WWW** request);
// The same with the run mode, the player setting and the values given.
void SendHardwareStatisticsWith(bool interactive, bool enabled, const std::function<HardwareStatisticsFields()>& gather,
                                WWW** request);
// Records a 2xx answer once the request is done; true once it is done.
bool PollHardwareStatisticsRequest(WWW* request);
// Polls once more, releases the request and nulls the pointer.
void ReleaseHardwareStatisticsRequest(WWW** request);
// The request the player keeps between graphics start-up and clean-up.
WWW*& PlayerHardwareStatisticsRequest();
