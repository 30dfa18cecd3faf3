#pragma once
// The engine maker's ad client: initialise with a game identifier, ask a
// placement's readiness, show it (an empty placement is the client's
// default one), metadata records by category, a debug switch and the
// version text. Nothing reaches a network: the test control scripts the
// support answer, readiness, and the shown ad's start and finish; every
// notification comes on the layer's worker thread and the call returns once
// it was delivered. The game identifier never reaches the journal.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace adclients::engineads
{

// A metadata value as the client keeps it. Numbers keep their text.
struct Value
{
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        List,
        Object,
    };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text; // a number's or a string's
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    bool operator==(const Value& other) const = default;
};
using Entries = std::vector<std::pair<std::string, Value>>;

// Finish states the client reports.
constexpr int64_t kFinishError = 0;
constexpr int64_t kFinishSkipped = 1;
constexpr int64_t kFinishCompleted = 2;

// The player setting (user defaults, text "fill,complete") that turns on the
// stand-in network: from the initialisation every placement fills after
// `fill` frames of 60 Hz, a shown ad starts at once and completes `complete`
// frames later, and the network fills again `fill` frames after that.
// Absent: off; a text of another form is refused (journaled) and leaves it
// off. While it is on, the journal's lines also go to standard error.
constexpr const char* kStandInSetting = "AdStandInVideo";
constexpr int kMaximumStandInFrames = 36000;

// Error codes of the error notification.
constexpr int64_t kErrorNotInitialized = 1;
constexpr int64_t kErrorNotReady = 2;

class Listener
{
public:
    virtual ~Listener() = default;
    virtual void Ready(const std::string& /*placement*/) {}
    virtual void Error(int64_t /*code*/, const std::string& /*message*/) {}
    virtual void Started(const std::string& /*placement*/) {}
    virtual void Finished(const std::string& /*placement*/, int64_t /*state*/) {}
};

// The listener hears every later notification; a second call changes
// nothing but the listener.
void Initialize(const std::string& gameId, bool testMode, Listener* listener);
bool IsInitialized();
bool IsSupported();
std::string Version();
void SetDebugMode(bool on);
bool DebugMode();
std::string DefaultPlacement();
bool IsReady(const std::string& placement);
// An ad the client cannot show (not initialised, placement not ready) is
// answered with an error and a finish as failed.
void Show(const std::string& placement, const std::string& presenter);
// The entries join the category's, a key given again replacing its value.
void SetMetadata(const std::string& category, const Entries& entries);

// "engineads initialize gameId=*** test=1", "engineads show video over root", ...
std::vector<std::string> Journal();
void Reset();

namespace control
{
void SetSupported(bool supported);
void SetReady(const std::string& placement, bool ready);
void SetDefaultPlacement(const std::string& placement);
// The client's notifications, as it sends them.
void NotifyReady(const std::string& placement);
void NotifyError(int64_t code, const std::string& message);
void NotifyStarted(const std::string& placement);
void NotifyFinished(const std::string& placement, int64_t state);
// The shown ad plays to its end: started, then finished with the state.
void Play(int64_t state);
int Initializations();
std::string InitializedGameId();
bool InitializedTestMode();
// Placements shown, the default resolved.
std::vector<std::string> Shows();
// Records received, and a category's entries in first-given order.
int MetadataRecords();
Entries Metadata(const std::string& category);
} // namespace control

} // namespace adclients::engineads
