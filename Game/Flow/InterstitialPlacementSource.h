#pragma once
// What the run asks of the screens above it when a run with results ends:
// the placement the card sequence between runs shows its interstitial
// under, so the run loads that one ahead, and the card sequence's
// interstitial event, which the run logs with its own result when none is
// ready yet. The game installs its source at registration; without one the
// run loads none.
namespace System
{
class String;
}

namespace Quenmoor
{

class InterstitialPlacementSource
{
public:
    virtual System::String* GetInterstitialPlacement() const = 0;
    virtual void LogAdEvent(System::String* result) const = 0;

protected:
    ~InterstitialPlacementSource() = default;
};

// The source the run asks from now on (null: none).
void SetInterstitialPlacementSource(const InterstitialPlacementSource* source);
const InterstitialPlacementSource* GetInterstitialPlacementSource();

} // namespace Quenmoor
