#pragma once
// What the widget kit asks of the game above it for the interface sound
// (UITools::PlayUiSound): the player's saved effects volume. The game
// installs its source at registration; without one the kit plays at
// UITools::kDefaultEffectsVolume.
namespace Quenmoor
{

class EffectsVolumeSource
{
public:
    // The saved volume into `volume`; false while there is none (no data
    // manager, or no save loaded yet).
    virtual bool GetSavedEffectsVolume(float& volume) const = 0;

protected:
    ~EffectsVolumeSource() = default;
};

// The source the kit asks from now on (null: none).
void SetEffectsVolumeSource(const EffectsVolumeSource* source);

} // namespace Quenmoor
