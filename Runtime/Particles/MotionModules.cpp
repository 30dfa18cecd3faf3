// The motion modules: velocity, force and limit velocity over lifetime.
#include "Runtime/Particles/ParticleModules.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each salt is added to a particle's own seed, so the three modules draw from different seeds for
// the same particle. The stepped and the closed-form update of a module must share one salt, or a
// particle would follow different curves on the two routes.
constexpr std::uint32_t kVelocitySalt = 0xE0FBD834u;
constexpr std::uint32_t kForceSalt = 0x12460F3Bu;
constexpr std::uint32_t kClampVelocitySalt = 0x13371337u;

struct AxisRandoms
{
    float r[3];
};

AxisRandoms DrawRandoms(std::uint32_t seed)
{
    // The generator is made afresh from the seed, so a particle gets the same three numbers on
    // every call and keeps its place between the two bounds for life. The draw order fixes which
    // number belongs to x, y and z.
    Rand random(seed);
    AxisRandoms out;
    out.r[0] = random.GetFloat();
    out.r[1] = random.GetFloat();
    out.r[2] = random.GetFloat();
    return out;
}

bool IsRandom(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMMCTwoCurves || curve.minMaxState == kMMCTwoConstants;
}

// The evaluation path of three axis curves, chosen once per call so the
// per-particle loop tests no modes.
enum class AxisPath
{
    kConstant,
    kOptimizedRandom,
    kOptimizedUpper,
    kCurves,
};

AxisPath ChoosePath(const MinMaxCurve* const curves[3])
{
    bool constant = true, optimized = true, random = true;
    for (int a = 0; a < 3; ++a)
    {
        // The constant and optimized flags must hold on all three axes. One curve with too many
        // keys for the fast form therefore sends the whole set to kCurves, unless all three are
        // plain scalars.
        constant = constant && curves[a]->minMaxState == kMMCScalar;
        optimized = optimized && curves[a]->isOptimized;
        random = random && IsRandom(*curves[a]);
    }
    if (constant)
        return AxisPath::kConstant;
    if (optimized)
        return random ? AxisPath::kOptimizedRandom : AxisPath::kOptimizedUpper;
    return AxisPath::kCurves;
}

float EvaluateCurves(const MinMaxCurve& curve, float t, float r)
{
    // The keys hold unscaled values, so the scalar is applied here, whereas the fast forms already
    // contain it. The cast is needed because the curve's Evaluate is not const.
    float v = const_cast<AnimationCurve&>(curve.maxCurve).Evaluate(t) * curve.scalar;
    if (curve.minMaxState == kMMCTwoCurves)
        v = r * v + (1.0f - r) * (const_cast<AnimationCurve&>(curve.minCurve).Evaluate(t) * curve.scalar);
    return v;
}

// Calls body(i, value) for every particle of [from, to) with the three
// curves' value at its age, along one path.
template <class Body>
void ForEachAxisValue(const MinMaxCurve* const curves[3], const ParticleStorage& storage, int from, int to,
                      std::uint32_t salt, Body body)
{
    switch (ChoosePath(curves))
    {
    case AxisPath::kConstant:
    {
        // Neither age nor seed matters here, so one vector serves the whole range and no random
        // numbers are drawn.
        const Vector3f v(curves[0]->scalar, curves[1]->scalar, curves[2]->scalar);
        for (int i = from; i < to; ++i)
            body(i, v);
        break;
    }
    case AxisPath::kOptimizedRandom:
        for (int i = from; i < to; ++i)
        {
            // agePercent runs from 0 to 100 and the curves from 0 to 1, so an age of 25 is
            // evaluated at 0.25.
            const float t = storage.agePercent[i] * 0.01f;
            const AxisRandoms r = DrawRandoms(storage.randomSeed[i] + salt);
            float v[3];
            // A random number of 0 gives the lower curve and 1 the upper. Each axis has its own
            // number, so the axes vary independently.
            for (int a = 0; a < 3; ++a)
                v[a] = (1.0f - r.r[a]) * curves[a]->optimizedMin.Evaluate(t) +
                       r.r[a] * curves[a]->optimizedMax.Evaluate(t);
            body(i, Vector3f(v[0], v[1], v[2]));
        }
        break;
    case AxisPath::kOptimizedUpper:
        for (int i = from; i < to; ++i)
        {
            const float t = storage.agePercent[i] * 0.01f;
            body(i, Vector3f(curves[0]->optimizedMax.Evaluate(t), curves[1]->optimizedMax.Evaluate(t),
                             curves[2]->optimizedMax.Evaluate(t)));
        }
        break;
    case AxisPath::kCurves:
        for (int i = from; i < to; ++i)
        {
            const float t = storage.agePercent[i] * 0.01f;
            const AxisRandoms r = DrawRandoms(storage.randomSeed[i] + salt);
            body(i, Vector3f(EvaluateCurves(*curves[0], t, r.r[0]), EvaluateCurves(*curves[1], t, r.r[1]),
                             EvaluateCurves(*curves[2], t, r.r[2])));
        }
        break;
    }
}

// The integrable forms of one axis: [0] the upper, [1] the lower bound.
struct IntegratedAxis
{
    // Tells which of the two arrays Build filled. The evaluators go by it, since the other array
    // holds no usable curve.
    bool optimized;
    OptimizedCurve fast[2];
    SegmentedCurve segmented[2];

    // Prepares one axis for either the single or the double integral, never both, because
    // integrating overwrites the coefficients. After twice = true only DoubleIntegrated may be
    // called, otherwise only Integrated. Passing allOptimized = false requires that the curve fits
    // the segmented form.
    void Build(const MinMaxCurve& curve, bool allOptimized, bool twice)
    {
        optimized = allOptimized;
        if (optimized)
        {
            // The module's own fast forms must stay unintegrated for Evaluate, so the work is done
            // on copies.
            fast[0] = curve.optimizedMax;
            fast[1] = curve.optimizedMin;
            for (OptimizedCurve& form : fast)
                twice ? form.DoubleIntegrate() : form.Integrate();
        }
        else
        {
            curve.BuildSegmentedCurves(segmented, curve.scalar, curve.minMaxState);
            for (SegmentedCurve& form : segmented)
                twice ? form.DoubleIntegrate() : form.Integrate();
        }
    }
    // Blending the two integrals equals integrating the blended curve, because r is fixed for the
    // particle's whole life.
    float Integrated(float t, float r) const
    {
        if (optimized)
            return (1.0f - r) * fast[1].EvaluateIntegrated(t) + r * fast[0].EvaluateIntegrated(t);
        return (1.0f - r) * segmented[1].EvaluateIntegrated(t) + r * segmented[0].EvaluateIntegrated(t);
    }
    float DoubleIntegrated(float t, float r) const
    {
        if (optimized)
            return (1.0f - r) * fast[1].EvaluateDoubleIntegrated(t) + r * fast[0].EvaluateDoubleIntegrated(t);
        return (1.0f - r) * segmented[1].EvaluateDoubleIntegrated(t) + r * segmented[0].EvaluateDoubleIntegrated(t);
    }
};

bool AllOptimized(const MinMaxCurve* const curves[3])
{
    // The choice is made for the three axes together, so a single axis without a fast form moves
    // all of them to the segmented one.
    return curves[0]->isOptimized && curves[1]->isOptimized && curves[2]->isOptimized;
}

bool AllSegmentable(const MinMaxCurve* const curves[3])
{
    // Curves with a fast form pass as well: at most three keys make two segments, plus at most one
    // flat piece at either end, well within eight.
    return curves[0]->CanUseSegmentedCurves() && curves[1]->CanUseSegmentedCurves() &&
           curves[2]->CanUseSegmentedCurves();
}

void BoxFromRanges(MinMaxAABB& out, const FloatRange ranges[3], float factor, bool inWorldSpace,
                   const Matrix4x4f& localToWorld)
{
    // The factor turns a range over normalised age into one over real time: the lifetime for a
    // single integral, its square for a double one.
    const Vector3f lo(ranges[0].first * factor, ranges[1].first * factor, ranges[2].first * factor);
    const Vector3f hi(ranges[0].second * factor, ranges[1].second * factor, ranges[2].second * factor);
    out = MinMaxAABB(lo, hi);
    if (!inWorldSpace)
        return;
    Matrix4x4f worldToLocal;
    Matrix4x4f::InvertAffine(localToWorld, worldToLocal);
    // The box still holds the untransformed corners, so it is reset before the transformed ones
    // are gathered.
    out.Init();
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of corner pick low or high per axis; corner 5, for instance, is high x,
        // low y and high z. All eight are needed because under a rotation any of them may become
        // an extreme.
        const Vector3f p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        out.Encapsulate(worldToLocal.MultiplyPoint3(p));
    }
}

// One value against its limit, pulled towards it by the damping fraction.
float LimitValue(float s, float limit, float d)
{
    // The sign is taken off first so that the limit acts alike in both directions. With s = -10,
    // limit 4 and d = 0.25 the size becomes 0.75 * 10 + 0.25 * 4 = 8.5, and the result is -8.5.
    // Sizes within the limit pass unchanged.
    float sign = 1.0f;
    if (s < 0.0f)
    {
        sign = -1.0f;
        s = -s;
    }
    if (s > limit)
        s = (1.0f - d) * s + d * limit;
    return sign * s;
}
} // namespace

bool GetTransformationMatrix(Matrix4x4f& out, bool systemInWorld, bool curvesInWorld, const Matrix4x4f& localToWorld)
{
    // When both sides use the same space the result is false and the matrix is the identity, so
    // callers can skip the multiplication.
    if (systemInWorld == curvesInWorld)
    {
        out.SetIdentity();
        return false;
    }
    // The matrix leads from the space of the curves to that of the system: local curves in a
    // world-space system need localToWorld, and world-space curves in a local system its inverse.
    if (systemInWorld)
        out = localToWorld;
    else
        Matrix4x4f::InvertAffine(localToWorld, out);
    return true;
}

bool GetTransformationMatrices(Matrix4x4f& forward, Matrix4x4f& backward, bool systemInWorld, bool curvesInWorld,
                               const Matrix4x4f& localToWorld)
{
    if (systemInWorld == curvesInWorld)
    {
        forward.SetIdentity();
        backward.SetIdentity();
        return false;
    }
    // One inversion serves both outputs, since each matrix is the inverse of the other.
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(localToWorld, inverse);
    forward = systemInWorld ? localToWorld : inverse;
    backward = systemInWorld ? inverse : localToWorld;
    return true;
}

// ---- VelocityModule ---------------------------------------------------------

bool VelocityModule::AllowsClosedForm() const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // UpdateClosedForm falls back to the segmented form when any axis lacks a fast one, so every
    // axis has to fit into it.
    return AllSegmentable(curves);
}

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                            ParticleStorage& storage, int from, int to) const
{
    Matrix4x4f m;
    const bool transform = GetTransformationMatrix(m, !settings.moveWithTransform, inWorldSpace, state.localToWorld);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // The test for a transform stays outside the loop, so the common space case does no matrix
    // work per particle. Results are added to stepVelocity, and velocity itself is left alone.
    if (transform)
        ForEachAxisValue(curves, storage, from, to, kVelocitySalt,
                         [&](int i, const Vector3f& v) { storage.stepVelocity[i] += m.MultiplyVector3(v); });
    else
        ForEachAxisValue(curves, storage, from, to, kVelocitySalt,
                         [&](int i, const Vector3f& v) { storage.stepVelocity[i] += v; });
}

void VelocityModule::UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                      ParticleStorage& storage) const
{
    Matrix4x4f m;
    const bool transform = GetTransformationMatrix(m, !settings.moveWithTransform, inWorldSpace, state.localToWorld);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const bool optimized = AllOptimized(curves);
    IntegratedAxis axes[3];
    for (int a = 0; a < 3; ++a)
        axes[a].Build(*curves[a], optimized, false);
    for (int i = 0; i < storage.Count(); ++i)
    {
        const float t = storage.agePercent[i] * 0.01f;
        // The same salt as in Update gives the particle the same place between the bounds on both
        // routes.
        const AxisRandoms r = DrawRandoms(storage.randomSeed[i] + kVelocitySalt);
        Vector3f d, v;
        float* dv[3] = {&d.x, &d.y, &d.z};
        float* vv[3] = {&v.x, &v.y, &v.z};
        // The integral runs over normalised age, so dividing by the inverse lifetime turns it into
        // a distance. For a curve flat at 2, a lifetime of 4 and half the life gone, the integral
        // is 1 and the distance 4, which is speed 2 over time 2. The current value v is a rate and
        // needs no such factor.
        for (int a = 0; a < 3; ++a)
        {
            *dv[a] = axes[a].Integrated(t, r.r[a]) / storage.inverseLifetime[i];
            *vv[a] = curves[a]->Evaluate(t, r.r[a]);
        }
        if (transform)
        {
            d = m.MultiplyVector3(d);
            v = m.MultiplyVector3(v);
        }
        // This adds the whole displacement since birth, not that of one step, so the position
        // passed in must not yet contain it; a second call would add it again.
        storage.position[i] += d;
        storage.stepVelocity[i] += v;
    }
}

void VelocityModule::GetClosedFormBounds(MinMaxAABB& out, const Matrix4x4f& localToWorld, float maxLifetime) const
{
    // Each range includes 0, the displacement at birth, so before any transform the box contains
    // the starting point. Distance grows in proportion to lifetime, which makes the longest one
    // the bound.
    const FloatRange ranges[3] = {x.GetIntegratedRange(), y.GetIntegratedRange(), z.GetIntegratedRange()};
    BoxFromRanges(out, ranges, maxLifetime, inWorldSpace, localToWorld);
}

// ---- ForceModule ------------------------------------------------------------

bool ForceModule::AllowsClosedForm() const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // A closed form needs one random number per axis that holds for the whole life. With fresh
    // numbers every frame there is no fixed curve to integrate.
    return !randomizePerFrame && AllSegmentable(curves);
}

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                         ParticleStorage& storage, int from, int to, float dt)
{
    Matrix4x4f m;
    const bool transform = GetTransformationMatrix(m, !settings.moveWithTransform, inWorldSpace, state.localToWorld);
    auto add = [&](int i, Vector3f f)
    {
        if (transform)
            f = m.MultiplyVector3(f);
        // The force acts directly as an acceleration, with no mass involved, and is accumulated in
        // velocity, so its effect outlasts the step.
        storage.velocity[i] += f * dt;
    };
    if (randomizePerFrame)
    {
        for (int i = from; i < to; ++i)
        {
            const float t = storage.agePercent[i] * 0.01f;
            // The draws go into named locals because the order in which function arguments are
            // evaluated is not fixed, which could hand the numbers to different axes. Each
            // particle consumes three in any mode. Drawing advances m_Random, which is why this
            // method is not const.
            const float rx = m_Random.GetFloat();
            const float ry = m_Random.GetFloat();
            const float rz = m_Random.GetFloat();
            add(i, Vector3f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz)));
        }
        return;
    }
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    ForEachAxisValue(curves, storage, from, to, kForceSalt, add);
}

void ForceModule::UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                   ParticleStorage& storage) const
{
    Matrix4x4f m;
    const bool transform = GetTransformationMatrix(m, !settings.moveWithTransform, inWorldSpace, state.localToWorld);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const bool optimized = AllOptimized(curves);
    // Two sets are needed: the single integral gives the velocity gained and the double integral
    // the distance covered, and one form cannot hold both.
    IntegratedAxis once[3], twice[3];
    for (int a = 0; a < 3; ++a)
    {
        once[a].Build(*curves[a], optimized, false);
        twice[a].Build(*curves[a], optimized, true);
    }
    for (int i = 0; i < storage.Count(); ++i)
    {
        const float t = storage.agePercent[i] * 0.01f;
        const float life = 1.0f / storage.inverseLifetime[i];
        const AxisRandoms r = DrawRandoms(storage.randomSeed[i] + kForceSalt);
        Vector3f p, v;
        float* pv[3] = {&p.x, &p.y, &p.z};
        float* vv[3] = {&v.x, &v.y, &v.z};
        // Distance scales with the square of the lifetime and velocity with the lifetime. For a
        // force flat at 2, a lifetime of 4 and half the life gone, the double integral is 0.25 and
        // the distance 0.25 * 16 = 4, equal to half of 2 * 2^2. The velocity is 1 * 4 = 4.
        for (int a = 0; a < 3; ++a)
        {
            *pv[a] = twice[a].DoubleIntegrated(t, r.r[a]) * life * life;
            *vv[a] = once[a].Integrated(t, r.r[a]) * life;
        }
        if (transform)
        {
            p = m.MultiplyVector3(p);
            v = m.MultiplyVector3(v);
        }
        // Both are totals since birth, so position and velocity must come in without this force's
        // share.
        storage.position[i] += p;
        storage.velocity[i] += v;
    }
}

void ForceModule::GetClosedFormBounds(MinMaxAABB& out, const Matrix4x4f& localToWorld, float maxLifetime) const
{
    const FloatRange ranges[3] = {x.GetDoubleIntegratedRange(), y.GetDoubleIntegratedRange(),
                                  z.GetDoubleIntegratedRange()};
    // The double integral is over normalised age twice, hence the squared lifetime.
    BoxFromRanges(out, ranges, maxLifetime * maxLifetime, inWorldSpace, localToWorld);
}

// ---- ClampVelocityModule ----------------------------------------------------

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                 ParticleStorage& storage, int from, int to, float dt) const
{
    // dampen is the share of the excess removed per 1/30 of a second, and the power adapts it to
    // the step. With dampen 0.36 and a step of 1/60, d is 1 - sqrt(0.64) = 0.2; two such steps
    // leave 0.8 * 0.8 = 0.64 of the excess, the same as one step of 1/30.
    const float d = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
    if (separateAxis)
    {
        Matrix4x4f forward, backward;
        const bool transform =
            GetTransformationMatrices(forward, backward, !settings.moveWithTransform, inWorldSpace, state.localToWorld);
        for (int i = from; i < to; ++i)
        {
            const float t = storage.agePercent[i] * 0.01f;
            const AxisRandoms r = DrawRandoms(storage.randomSeed[i] + kClampVelocitySalt);
            // The limit applies to the total motion, so the velocity set by curves for this step
            // is counted in.
            Vector3f v = storage.velocity[i] + storage.stepVelocity[i];
            if (transform)
                v = forward.MultiplyVector3(v);
            v.x = LimitValue(v.x, x.Evaluate(t, r.r[0]), d);
            v.y = LimitValue(v.y, y.Evaluate(t, r.r[1]), d);
            v.z = LimitValue(v.z, z.Evaluate(t, r.r[2]), d);
            Vector3f w = v - storage.stepVelocity[i];
            if (transform)
                w = backward.MultiplyVector3(w);
            storage.velocity[i] = w;
        }
        return;
    }
    auto limit = [&](int i, float l)
    {
        const Vector3f v = storage.velocity[i] + storage.stepVelocity[i];
        const float speed = Magnitude(v);
        // A particle nearly at rest has no usable direction, and dividing by its speed could
        // divide by zero.
        const Vector3f direction = speed > 0.00001f ? v / speed : Vector3f(0.0f, 0.0f, 0.0f);
        // Only velocity is stored, so the step velocity is taken off again and the sum of both
        // meets the limit. With velocity 6 and step velocity 4 along x, limit 5 and d = 1, the
        // total of 10 becomes 5 and velocity becomes 1.
        storage.velocity[i] = direction * LimitValue(speed, l, d) - storage.stepVelocity[i];
    };
    const MinMaxCurve& curve = magnitude;
    if (curve.minMaxState == kMMCScalar)
    {
        for (int i = from; i < to; ++i)
            limit(i, curve.scalar);
        return;
    }
    for (int i = from; i < to; ++i)
    {
        const float t = storage.agePercent[i] * 0.01f;
        // One magnitude needs one number, the first that this seed yields. It is the same each
        // frame, so a particle's limit does not flicker between the bounds.
        const float rx = Rand(storage.randomSeed[i] + kClampVelocitySalt).GetFloat();
        float l;
        // The fast forms already contain the scalar, while EvaluateCurves applies it itself, so no
        // branch may scale the result again.
        if (curve.isOptimized && IsRandom(curve))
            l = (1.0f - rx) * curve.optimizedMin.Evaluate(t) + rx * curve.optimizedMax.Evaluate(t);
        else if (curve.isOptimized)
            l = curve.optimizedMax.Evaluate(t);
        else
            l = EvaluateCurves(curve, t, rx);
        limit(i, l);
    }
}
