#pragma once
// Per-tree wind: smooths direction and strength changes, adds random gusts,
// advances ten oscillation phases and fills the shader vectors in the order
// the renderers register them ("_ST_WindVector" .. "_ST_WindAnimation").
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"

struct TreeWindParams
{
    static constexpr int kFloatCount = 337;
    float P[kFloatCount] = {};
    bool adherenceOptionA = false; // scales the second adherence by P[336]
    bool adherenceOptionB = false; // scales the third adherence by P[336]
};

enum TreeWindOutput
{
    kWindVector,
    kWindGlobal,
    kWindBranch,
    kWindBranchTwitch,
    kWindBranchWhip,
    kWindBranchAnchor,
    kWindBranchAdherences,
    kWindTurbulences,
    kWindLeaf1Ripple,
    kWindLeaf1Tumble,
    kWindLeaf1Twitch,
    kWindLeaf2Ripple,
    kWindLeaf2Tumble,
    kWindLeaf2Twitch,
    kWindFrondRipple,
    kWindAnimation,
    kTreeWindOutputCount
};

class TreeWind
{
public:
    TreeWindParams params;
    bool gustsEnabled = false;

    void SetWind(const Vector3f& direction, float strength);
    void Advance(bool enabled, double time);
    void SetLastTime(double time) { m_LastTime = time; }
    Vector3f ComputeBranchAnchor() const;

    const Vector4f* GetOutputs() const { return m_Outputs; }
    const Vector4f& GetOutput(int which) const { return m_Outputs[which]; }
    float GetPhase(int j) const { return m_Phases[j]; }
    float GetCurrentStrength() const { return m_Strength; }
    float GetCurrentGust() const { return m_Gust; }
    const Vector3f& GetCurrentDirection() const { return m_Direction; }
    double GetLastTime() const { return m_LastTime; }

private:
    float Curve(int k, float total) const;
    void GustStep(double time, double dt);
    void ResetOutputs();

    float m_Strength = 0.0f;
    Vector3f m_Direction{1.0f, 0.0f, 0.0f};
    double m_LastTime = -1.0;
    float m_Gust = 0.0f;
    double m_GustTarget = 0.0;
    double m_GustRiseEnd = 0.0, m_GustFallEnd = 0.0, m_GustStart = 0.0;
    double m_GustStartValue = 0.0;
    double m_GustHoldEnd = 0.0;
    float m_TargetStrength = 0.0f;
    double m_StrengthStart = 0.0, m_StrengthEnd = 0.0;
    float m_StrengthAtStart = 0.0f;
    Vector3f m_TargetDirection{1.0f, 0.0f, 0.0f};
    Vector3f m_MidDirection{1.0f, 0.0f, 0.0f};
    double m_DirectionStart = 0.0, m_DirectionEnd = 0.0;
    Vector3f m_DirectionAtStart{1.0f, 0.0f, 0.0f};
    float m_Drift[2] = {};
    float m_Phases[10] = {};
    Vector4f m_Outputs[kTreeWindOutputCount] = {};
};

// The gust generator shared by every wind object.
float TreeWindRandom();
void ResetTreeWindRandom();
