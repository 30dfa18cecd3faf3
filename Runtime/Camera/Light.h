#pragma once
// Stand-in for the light component until the lights work lands: only what
// the scripting API changes (colour, intensity, bounce intensity) and the
// changed flag the renderer will read. Only the behaviour part is stored;
// the light's own fields join the stored form with the real component.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"

constexpr int kClassIDLight = 108;

class Light : public Behaviour
{
    ORVEX_OBJECT_CLASS(Light, Behaviour, kClassIDLight)
public:
    Light(MemoryLabel label, ObjectCreationMode mode);

    void AddToManager() override {}
    void RemoveFromManager() override {}

    const ColorRGBAf& GetColor() const { return m_Color; }
    // Marks the light changed.
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to 0..8 (NaN gives 0); marks the light changed and recomputes
    // the final colour.
    void SetIntensity(float intensity);
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }

    bool IsChanged() const { return m_Changed; }
    void ClearChanged() { m_Changed = false; }
    // Colour times intensity, as of the last intensity change.
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }

private:
    void Precalc();

    ColorRGBAf m_Color;
    ColorRGBAf m_FinalColor;
    float m_Intensity;
    float m_BounceIntensity;
    bool m_Changed;
};

void RegisterCameraClasses();
