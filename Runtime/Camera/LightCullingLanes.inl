// The light cull's lane templates, L being FourLanes or EightLanes (their
// vector types, count, loads, selections, stores and one-light paths).
// Included by LightCulling.cpp once per width, each time in a namespace of
// its own and in that width's instruction set, so every width is compiled
// as its callers are. Nothing is included here: it reads LightCulling.cpp's
// own declarations.

// The planes in lanes, set up once per range.
template <class L> struct PlaneLanes
{
    typename L::F nx[6], ny[6], nz[6], nd[6];
    int count = 0;

    [[gnu::always_inline]] explicit PlaneLanes(const LightCullParameters& parameters)
        : count(std::min(parameters.planeCount, 6))
    {
        for (int k = 0; k < count; ++k)
        {
            const Plane& plane = parameters.planes[k];
            nx[k] = L::Splat(plane.normal.x);
            ny[k] = L::Splat(plane.normal.y);
            nz[k] = L::Splat(plane.normal.z);
            nd[k] = L::Splat(plane.distance);
        }
    }
};

// One group of lights from i against the planes. How far a light's centre
// lies outside them (0 inside all) is the largest negated plane distance,
// summed and compared per lane in plane order exactly as one light alone
// would be; the classification is written without branches. Lanes past
// the range are left out by the lanes mask.
template <class L>
[[gnu::always_inline]] inline void ClassifyGroup(const LightCullParameters& parameters, const PlaneLanes<L>& planes,
                                                 const LaneSource& source, int i, unsigned lanes, RangeLists& lists)
{
    using F = typename L::F;
    using I = typename L::I;
    const F zero = L::Splat(0.0f), one = L::Splat(1.0f), two = L::Splat(2.0f);
    const I layers = I{} + std::int32_t(parameters.cullingMask);
    const I spot = I{} + std::int32_t(kLightSpot), point = I{} + std::int32_t(kLightPoint), none = I{};
    const F x = L::Load(source.x), y = L::Load(source.y), z = L::Load(source.z);
    const F radius = L::Load(source.radius);
    const I type = L::LoadInt(source.type);
    const I isSpot = type == spot, isPoint = type == point;
    // Valid for the camera (the registry's mask is 0 for a light that may
    // never be), and a spot or point light.
    const I kept = ((L::LoadInt(source.mask) & layers) != none) & (isSpot | isPoint);
    F outside = zero;
    // outside < negated ? negated : outside, plane by plane. No lambda: its
    // body would be compiled apart, in this file's narrower set.
    if (planes.count == 6)
    {
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k)
            outside =
                L::SelectGreater(-(planes.nx[k] * x + planes.ny[k] * y + planes.nz[k] * z + planes.nd[k]), outside);
    }
    else
        for (int k = 0; k < planes.count; ++k)
            outside =
                L::SelectGreater(-(planes.nx[k] * x + planes.ny[k] * y + planes.nz[k] * z + planes.nd[k]), outside);
    const I inRadius = outside < radius;
    const unsigned spotsInView = L::LaneBits(kept & inRadius & isSpot) & lanes;
    const unsigned pointsInView = L::LaneBits(kept & inRadius & isPoint) & lanes;
    unsigned near = L::LaneBits(kept & ~inRadius & (outside < two * radius)) & lanes;
    L::StorePacked(pointsInView, i, lists.points, lists.pointCount);
    if (spotsInView != 0)
        L::StorePacked(spotsInView, i, lists.spots, lists.spotCount);
    if (near != 0)
    {
        const F fade = one - (outside - radius) / radius;
        for (; near != 0; near &= near - 1)
        {
            const int k = __builtin_ctz(near);
            lists.nearMiss[lists.nearMissCount++] = {i + k, fade[k]};
        }
    }
}

// PointLightScreenBounds for four or eight lights at once, a light to a
// lane: every lane takes the same products, sums, divisions and
// corner-order minima and maxima as the one-light path, so the rectangles
// are bit for bit the same. A light whose box reaches behind the clip plane
// goes the one-light way. The
// one-light path is L's.
// The eight-lane form is only ever inlined into the wider set's code, so
// no eight-lane vector is passed by value without that set.
template <class L>
[[gnu::always_inline]] inline void PointLightScreenBoundsLanes(const LocalLightCullingJob& job, const int* indices)
{
    using F = typename L::F;
    using I = typename L::I;
    const LightCullParameters& parameters = *job.parameters;
    const NearClip& nearClip = *job.nearClip;
    const F cx = L::Gather(job.xs, indices), cy = L::Gather(job.ys, indices), cz = L::Gather(job.zs, indices);
    const F range = L::Gather(job.radii, indices);
    const F xs[2] = {cx + -range, cx + range}, ys[2] = {cy + -range, cy + range}, zs[2] = {cz + -range, cz + range};
    const Vector3f& n = nearClip.forward;
    const F distance = L::Splat(-nearClip.along) - 0.0001f * (range + nearClip.absAlong);
    const F zero = L::Splat(0.0f);
    const F cxs[2] = {n.x * xs[0], n.x * xs[1]}, cys[2] = {n.y * ys[0], n.y * ys[1]},
            czs[2] = {n.z * zs[0], n.z * zs[1]};
    // Every corner's sum at least 0 is the sum of the smaller term per axis
    // at least 0: rounded sums keep the order of their terms. An axis whose
    // two terms sum to NaN (a NaN term, or infinities of both signs) has a
    // corner whose sum fails the test, as it fails here.
    const F lowX = L::SelectLess(cxs[0], cxs[1]), lowY = L::SelectLess(cys[0], cys[1]),
            lowZ = L::SelectLess(czs[0], czs[1]);
    const F sumX = cxs[0] + cxs[1], sumY = cys[0] + cys[1], sumZ = czs[0] + czs[1];
    const I inFront = (lowX + lowY + lowZ + distance >= zero) & (sumX == sumX) & (sumY == sumY) & (sumZ == sumZ);
    const Matrix4x4f& m = parameters.worldToClip;
    const F m0[2] = {m[0] * xs[0], m[0] * xs[1]}, m1[2] = {m[1] * xs[0], m[1] * xs[1]},
            m3[2] = {m[3] * xs[0], m[3] * xs[1]};
    const F m4[2] = {m[4] * ys[0], m[4] * ys[1]}, m5[2] = {m[5] * ys[0], m[5] * ys[1]},
            m7[2] = {m[7] * ys[0], m[7] * ys[1]};
    const F m8[2] = {m[8] * zs[0], m[8] * zs[1]}, m9[2] = {m[9] * zs[0], m[9] * zs[1]},
            m11[2] = {m[11] * zs[0], m[11] * zs[1]};
    const F one = L::Splat(1.0f), tiny = L::Splat(1e-7f);
    const float inf = std::numeric_limits<float>::infinity();
    F minX = L::Splat(inf), minY = L::Splat(inf), maxX = L::Splat(-inf), maxY = L::Splat(-inf);
    F ws[8];
    I allFinite = I{} - 1;
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
    {
        ws[i] = m3[i & 1] + m7[(i >> 1) & 1] + m11[i >> 2] + m[15];
        allFinite &= (ws[i] > tiny) | (ws[i] < -tiny);
    }
    if (L::LaneBits(allFinite) == (1u << L::kCount) - 1u)
    {
        // No corner is dropped: the plain divisions.
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
        {
            const int a = i & 1, b = (i >> 1) & 1, c = i >> 2;
            const F x = (m0[a] + m4[b] + m8[c] + m[12]) / ws[i];
            const F y = (m1[a] + m5[b] + m9[c] + m[13]) / ws[i];
            minX = L::SelectLess(x, minX);
            minY = L::SelectLess(y, minY);
            maxX = L::SelectGreater(x, maxX);
            maxY = L::SelectGreater(y, maxY);
        }
    }
    else
        for (int i = 0; i < 8; ++i)
        {
            const int a = i & 1, b = (i >> 1) & 1, c = i >> 2;
            const F w = ws[i];
            const I finite = (w > tiny) | (w < -tiny);
            // Divide by 1 where the corner is dropped, then drop it.
            const F divisor = F((finite & I(w)) | (~finite & I(one)));
            const F x = F(finite & I((m0[a] + m4[b] + m8[c] + m[12]) / divisor));
            const F y = F(finite & I((m1[a] + m5[b] + m9[c] + m[13]) / divisor));
            minX = L::SelectLess(x, minX);
            minY = L::SelectLess(y, minY);
            maxX = L::SelectGreater(x, maxX);
            maxY = L::SelectGreater(y, maxY);
        }
    // Clamped to the clip square as ClampToClipSquare does (min < -1 is
    // -1 > min).
    const F minusOne = L::Splat(-1.0f);
    minX = L::SelectGreater(minusOne, minX);
    minY = L::SelectGreater(minusOne, minY);
    maxX = L::SelectLess(one, maxX);
    maxY = L::SelectLess(one, maxY);
    const I valid = (maxX > minX) | (maxY > minY);
    const F half = L::Splat(0.5f);
    const F rx = (minX + one) * half, ry = (minY + one) * half, rw = (maxX - minX) * half, rh = (maxY - minY) * half;
    for (int k = 0; k < L::kCount; ++k)
    {
        LocalLightResult& result = job.results[indices[k]];
        if (inFront[k] == 0)
            result.rectValid =
                L::ScreenBounds(parameters, nearClip, Vector3f(cx[k], cy[k], cz[k]), range[k], result.rect);
        else if (valid[k] != 0)
        {
            result.rect = Rectf(rx[k], ry[k], rw[k], rh[k]);
            result.rectValid = true;
        }
        else
        {
            result.rect = Rectf(0, 0, 0, 0);
            result.rectValid = false;
        }
    }
}
