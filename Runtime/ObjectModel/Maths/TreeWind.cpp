#include "Runtime/ObjectModel/Maths/TreeWind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
struct XorShift128
{
    std::uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
};
XorShift128 g_Random;

float Smoothstep(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

double Sigmoid(double t)
{
    return 1.0 / (1.0 + std::exp(-(12.0 * t - 6.0)));
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f(0, 0, 0);
}

float TransitionFraction(double time, double start, double end)
{
    if (start == end)
        return 1.0f;
    return std::clamp(float((time - start) / (end - start)), 0.0f, 1.0f);
}
} // namespace

float TreeWindRandom()
{
    XorShift128& s = g_Random;
    const std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return float(s.w & 0x7FFFFF) / 8388607.0f;
}

void ResetTreeWindRandom()
{
    g_Random = XorShift128();
}

void TreeWind::SetWind(const Vector3f& d, float s)
{
    const float* P = params.P;
    if (!(d == m_TargetDirection))
    {
        m_TargetDirection = d;
        const float c = (m_Direction.x * d.x + m_Direction.y * d.y + m_Direction.z * d.z + 1.0f) * 0.5f;
        m_DirectionStart = m_LastTime;
        m_DirectionEnd = m_LastTime + double(P[1] * (1.0f - c) + 0.5f * P[1] * c);
        m_DirectionAtStart = m_Direction;
        m_MidDirection = NormalizeOrZero(
            Vector3f((m_Direction.x + d.x) * 0.5f, (m_Direction.y + d.y) * 0.5f, (m_Direction.z + d.z) * 0.5f));
    }
    if (s != m_TargetStrength)
    {
        const float a = std::fabs(s - m_Strength);
        m_StrengthStart = m_LastTime;
        m_StrengthEnd = m_LastTime + double(P[0] * a + 0.5f * P[0] * (1.0f - a));
        m_StrengthAtStart = m_Strength;
        m_TargetStrength = s;
    }
}

float TreeWind::Curve(int k, float total) const
{
    const float* sample = params.P + k;
    const float f = 9.0f * total;
    const int i = int(f);
    if (i >= 9)
        return sample[9];
    if (i < 0)
        return sample[0];
    const float frac = f - float(i);
    return sample[i] * (1.0f - frac) + sample[i + 1] * frac;
}

Vector3f TreeWind::ComputeBranchAnchor() const
{
    const float* P = params.P;
    const Vector3f n = NormalizeOrZero(Vector3f(m_Direction.x, m_Direction.y + P[2], m_Direction.z));
    const float scale = P[336] * P[3];
    return Vector3f(P[333] + n.x * scale, P[334] + n.y * scale, P[335] + n.z * scale);
}

void TreeWind::ResetOutputs()
{
    // Components the advance writes become neutral; the rest stay.
    Vector4f* o = m_Outputs;
    o[kWindVector] = Vector4f(1, 0, 0, 0);
    o[kWindGlobal] = Vector4f(0, 0, 1, 1);
    o[kWindBranch] = Vector4f(0, 0, 0, 0);
    o[kWindBranchTwitch] = Vector4f(0, 0, 0, 0);
    o[kWindBranchWhip].x = o[kWindBranchWhip].y = 0;
    o[kWindBranchAnchor].x = o[kWindBranchAnchor].y = o[kWindBranchAnchor].z = 0;
    o[kWindBranchAdherences].x = o[kWindBranchAdherences].y = o[kWindBranchAdherences].z = 0;
    o[kWindTurbulences].x = o[kWindTurbulences].y = 0;
    o[kWindLeaf1Ripple].x = o[kWindLeaf1Ripple].y = 0;
    o[kWindLeaf1Ripple].z = 1;
    o[kWindLeaf1Tumble] = Vector4f(0, 0, 0, 0);
    o[kWindLeaf1Twitch].x = o[kWindLeaf1Twitch].y = o[kWindLeaf1Twitch].z = 0;
    o[kWindLeaf2Ripple].x = o[kWindLeaf2Ripple].y = 0;
    o[kWindLeaf2Ripple].z = 1;
    o[kWindLeaf2Tumble] = Vector4f(0, 0, 0, 0);
    o[kWindLeaf2Twitch].x = o[kWindLeaf2Twitch].y = o[kWindLeaf2Twitch].z = 0;
    o[kWindFrondRipple] = Vector4f(0, 0, 0, 1);
}

void TreeWind::GustStep(double time, double dt)
{
    const float* P = params.P;
    const bool mayStart = time > m_GustFallEnd || (time > m_GustRiseEnd && time < m_GustHoldEnd);
    if (mayStart)
    {
        double r = TreeWindRandom();
        if (dt * (1.0 - r) < double(P[326]) * dt * 0.01)
        {
            m_GustStart = time;
            m_GustStartValue = m_Gust;
            r = TreeWindRandom();
            m_GustTarget = std::min(double(P[327]) * r + double(P[328]) * (1.0 - r), 1.0 - double(m_Strength));
            const double a = std::fabs(m_GustTarget - double(m_Strength));
            const double x = double(P[0]) * a + 0.5 * double(P[0]) * (1.0 - a);
            r = TreeWindRandom();
            const double rise = m_GustTarget <= double(m_Gust) ? double(P[332]) : double(P[331]);
            m_GustRiseEnd = time + (x * r + 2.0 * x * (1.0 - r)) * rise;
            r = TreeWindRandom();
            m_GustHoldEnd = m_GustRiseEnd + double(P[329]) * r + double(P[330]) * (1.0 - r);
            r = TreeWindRandom();
            m_GustFallEnd = m_GustHoldEnd + (2.0 * x * r + 3.0 * x * (1.0 - r)) * double(P[332]);
        }
    }

    double gust = m_Gust;
    if (time < m_GustRiseEnd)
    {
        const double u = (time - m_GustStart) / (m_GustRiseEnd - m_GustStart);
        gust = m_GustStartValue + (m_GustTarget - m_GustStartValue) * Sigmoid(u);
    }
    else if (time > m_GustHoldEnd && m_GustFallEnd > 0.0)
    {
        // A fall of no length has ended at once.
        const double span = m_GustFallEnd - m_GustHoldEnd;
        const double u = span > 0.0 ? (time - m_GustHoldEnd) / span : 1.0;
        gust = m_GustTarget * (1.0 - (0.5 * u + 0.5 * Sigmoid(u)));
    }
    m_Gust = float(std::clamp(gust, 0.0, 1.0));
}

void TreeWind::Advance(bool enabled, double time)
{
    const double dtDouble = m_LastTime == -1.0 ? 0.0 : time - m_LastTime;
    m_LastTime = time;
    if (!enabled)
    {
        ResetOutputs();
        return;
    }
    if (gustsEnabled)
        GustStep(time, dtDouble);
    const float dt = float(dtDouble);
    const float* P = params.P;

    const float td = TransitionFraction(time, m_DirectionStart, m_DirectionEnd);
    const float b = 0.5f * td + 0.5f * Smoothstep(td);
    const Vector3f blended = b < 0.5f ? Lerp(m_DirectionAtStart, m_MidDirection, 2.0f * b)
                                      : Lerp(m_MidDirection, m_TargetDirection, 2.0f * b - 1.0f);
    m_Direction = NormalizeOrZero(blended);

    const float ts = TransitionFraction(time, m_StrengthStart, m_StrengthEnd);
    m_Strength = m_StrengthAtStart + (m_TargetStrength - m_StrengthAtStart) * Smoothstep(ts);

    const float T = std::clamp(m_Strength + m_Gust, 0.0f, 1.0f);
    m_Drift[0] += dt * P[320] * T * m_Direction.x;
    m_Drift[1] += dt * P[320] * T * m_Direction.y;

    for (int j = 0; j < 10; ++j)
        m_Phases[j] += dt * Curve(4 + 10 * j, T);

    const auto C = [&](int k) { return Curve(k, T); };
    const float* ph = m_Phases;
    Vector4f* o = m_Outputs;
    o[kWindVector] = Vector4f(m_Direction.x, m_Direction.y, m_Direction.z, T);
    o[kWindGlobal] = Vector4f(ph[0], C(106), P[104] != 0.0f ? 1.0f / P[104] : 1.0f, P[105]);
    o[kWindBranch] = Vector4f(ph[1], C(126), ph[2], C(159));
    o[kWindBranchTwitch] = Vector4f(P[157], P[158], P[190], P[191]);
    o[kWindBranchWhip].x = C(146);
    o[kWindBranchWhip].y = C(179);
    const Vector3f anchor = ComputeBranchAnchor();
    const Vector3f unit = NormalizeOrZero(anchor);
    o[kWindBranchAnchor] =
        Vector4f(unit.x, unit.y, unit.z, std::sqrt(anchor.x * anchor.x + anchor.y * anchor.y + anchor.z * anchor.z));
    o[kWindBranchAdherences].x = C(116);
    o[kWindBranchAdherences].y = C(136) * (params.adherenceOptionA ? P[336] : 1.0f);
    o[kWindBranchAdherences].z = C(169) * (params.adherenceOptionB ? P[336] : 1.0f);
    o[kWindTurbulences].x = P[156];
    o[kWindTurbulences].y = P[189];
    o[kWindLeaf1Ripple].x = ph[3];
    o[kWindLeaf1Ripple].y = C(192);
    o[kWindLeaf1Ripple].z = P[247];
    o[kWindLeaf1Tumble] = Vector4f(ph[4], C(202), C(212), C(222));
    const float twitch1 = C(54);
    o[kWindLeaf1Twitch].x = C(232);
    o[kWindLeaf1Twitch].y = twitch1 < 1.1920929e-07f ? 0.0f : 10.0f * P[242] / twitch1;
    o[kWindLeaf1Twitch].z = ph[5];
    o[kWindLeaf2Ripple].x = ph[6];
    o[kWindLeaf2Ripple].y = C(248);
    o[kWindLeaf2Ripple].z = P[303];
    o[kWindLeaf2Tumble] = Vector4f(ph[7], C(258), C(268), C(278));
    const float twitch2 = C(84);
    o[kWindLeaf2Twitch].x = C(288);
    o[kWindLeaf2Twitch].y = twitch2 < 1.1920929e-07f ? 0.0f : 10.0f * P[298] / twitch2;
    o[kWindLeaf2Twitch].z = ph[8];
    o[kWindFrondRipple] = Vector4f(ph[9], C(304), P[314], P[315]);
}
