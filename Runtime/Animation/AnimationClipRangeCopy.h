#pragma once
// Copies the curves of a clip over a time range into another clip, cutting
// the segments at the range ends, shifting the range to start at 0 and,
// when asked, closing each curve into a loop one sample past its end.
#include "Runtime/Animation/AnimationCurveRecords.h"

class AnimationClip;

void CopyAnimationClipRange(AnimationClip& source, AnimationClip& destination, float timeA, float timeB,
                            bool addLoopFrame);

template <class T>
bool CopyCurveKeyRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float begin, float end);
template <class T> int FindClosestKey(const AnimationCurveTpl<T>& curve, float time);
template <class T> KeyframeTpl<T> EvaluateKeyOnSegment(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float time);
template <class T> void AddLoopFrame(AnimationCurveTpl<T>& curve, float loopTime);
template <class T> void SmoothLoopTangents(AnimationCurveTpl<T>& curve, int index);
void FixLastQuaternionHemisphere(AnimationCurveQuat& curve);
