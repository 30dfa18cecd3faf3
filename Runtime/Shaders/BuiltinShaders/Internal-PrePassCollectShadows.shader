// Directional shadows gathered in screen space: each pixel's world position
// from the camera's depth texture along the view ray of its far-plane
// corner, the cascade by its view depth, the cascaded map compared there,
// darkened by the strength and faded towards the shadow distance. The
// second pass, for soft shadows, averages a 5 x 5 block of comparisons. The
// third is the first for at most two cascades, where the matrices of
// cascades 2 and 3 repeat cascade 0's: two products a pixel instead of four.
Shader "Hidden/Internal-PrePassCollectShadows" {
SubShader {
 Pass {
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  // The view-space far-plane corner: scaled by the linear depth it is the point.
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform highp sampler2D _CameraDepthTexture;
// Without comparison samplers the stored depth is compared here.
#ifdef GL_EXT_shadow_samplers
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
#endif
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 viewPos = vec4(ray * linearDepth, 1.0);
  highp vec4 worldPos = _CameraToWorld * viewPos;
  // The cascade whose split range holds the view depth.
  highp vec4 z = vec4(viewPos.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * worldPos) * weights.x + (_World2Shadow1 * worldPos) * weights.y +
                     (_World2Shadow2 * worldPos) * weights.z + (_World2Shadow3 * worldPos) * weights.w;
  highp float lit = SAMPLE_SHADOW(coord.xyz);
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos.xyz, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  // Beyond every split the point is unshadowed.
  highp float inside = clamp(dot(weights, vec4(1.0)), 0.0, 1.0);
  shadow = mix(1.0, clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0), inside);
  gl_FragColor = vec4(shadow);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy;
  // The view-space far-plane corner: scaled by the linear depth it is the point.
  ray = in_NORMAL0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) texture(_ShadowMapTexture, coord)
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
in highp vec2 uv;
in highp vec3 ray;
out highp vec4 color;
void main() {
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 viewPos = vec4(ray * linearDepth, 1.0);
  highp vec4 worldPos = _CameraToWorld * viewPos;
  // The cascade whose split range holds the view depth.
  highp vec4 z = vec4(viewPos.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * worldPos) * weights.x + (_World2Shadow1 * worldPos) * weights.y +
                     (_World2Shadow2 * worldPos) * weights.z + (_World2Shadow3 * worldPos) * weights.w;
  highp float lit = SAMPLE_SHADOW(coord.xyz);
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos.xyz, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  // Beyond every split the point is unshadowed.
  highp float inside = clamp(dot(weights, vec4(1.0)), 0.0, 1.0);
  shadow = mix(1.0, clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0), inside);
  color = vec4(shadow);
}
#endif
"
  }
  }
  Program "fp" {
  SubProgram "gles " {
"!!GLES"
  }
  SubProgram "gles3 " {
"!!GLES3"
  }
  }
 }
 Pass {
  Tags { "ShadowmapFilter" = "PCF_5x5" }
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  // The view-space far-plane corner: scaled by the linear depth it is the point.
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform highp sampler2D _CameraDepthTexture;
// Without comparison samplers the stored depth is compared here.
#ifdef GL_EXT_shadow_samplers
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
#endif
uniform highp vec4 _ShadowMapTexture_TexelSize;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 viewPos = vec4(ray * linearDepth, 1.0);
  highp vec4 worldPos = _CameraToWorld * viewPos;
  // The cascade whose split range holds the view depth.
  highp vec4 z = vec4(viewPos.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * worldPos) * weights.x + (_World2Shadow1 * worldPos) * weights.y +
                     (_World2Shadow2 * worldPos) * weights.z + (_World2Shadow3 * worldPos) * weights.w;
  // 25 comparisons a texel apart around the point, averaged.
  highp float lit = 0.0;
  for (int y = -2; y <= 2; ++y) {
    for (int x = -2; x <= 2; ++x) {
      highp vec2 offset = vec2(float(x), float(y)) * _ShadowMapTexture_TexelSize.xy;
      lit += SAMPLE_SHADOW(vec3(coord.xy + offset, coord.z));
    }
  }
  lit *= 1.0 / 25.0;
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos.xyz, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  // Beyond every split the point is unshadowed.
  highp float inside = clamp(dot(weights, vec4(1.0)), 0.0, 1.0);
  shadow = mix(1.0, clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0), inside);
  gl_FragColor = vec4(shadow);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy;
  // The view-space far-plane corner: scaled by the linear depth it is the point.
  ray = in_NORMAL0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) texture(_ShadowMapTexture, coord)
uniform highp vec4 _ShadowMapTexture_TexelSize;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
in highp vec2 uv;
in highp vec3 ray;
out highp vec4 color;
void main() {
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 viewPos = vec4(ray * linearDepth, 1.0);
  highp vec4 worldPos = _CameraToWorld * viewPos;
  // The cascade whose split range holds the view depth.
  highp vec4 z = vec4(viewPos.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * worldPos) * weights.x + (_World2Shadow1 * worldPos) * weights.y +
                     (_World2Shadow2 * worldPos) * weights.z + (_World2Shadow3 * worldPos) * weights.w;
  // 25 comparisons a texel apart around the point, averaged.
  highp float lit = 0.0;
  for (int y = -2; y <= 2; ++y) {
    for (int x = -2; x <= 2; ++x) {
      highp vec2 offset = vec2(float(x), float(y)) * _ShadowMapTexture_TexelSize.xy;
      lit += SAMPLE_SHADOW(vec3(coord.xy + offset, coord.z));
    }
  }
  lit *= 1.0 / 25.0;
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos.xyz, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  // Beyond every split the point is unshadowed.
  highp float inside = clamp(dot(weights, vec4(1.0)), 0.0, 1.0);
  shadow = mix(1.0, clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0), inside);
  color = vec4(shadow);
}
#endif
"
  }
  }
  Program "fp" {
  SubProgram "gles " {
"!!GLES"
  }
  SubProgram "gles3 " {
"!!GLES3"
  }
  }
 }
 Pass {
  Tags { "ShadowmapCascades" = "RepeatFirst" }
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  // The view-space far-plane corner: scaled by the linear depth it is the point.
  ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform highp sampler2D _CameraDepthTexture;
// Without comparison samplers the stored depth is compared here.
#ifdef GL_EXT_shadow_samplers
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
#endif
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
varying highp vec2 uv;
varying highp vec3 ray;
void main() {
  highp float depth = texture2D(_CameraDepthTexture, uv).r;
  highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 viewPos = vec4(ray * linearDepth, 1.0);
  highp vec4 worldPos = _CameraToWorld * viewPos;
  // The cascade whose split range holds the view depth.
  highp vec4 z = vec4(viewPos.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  // Cascades 2 and 3 hold cascade 0's matrix: its product serves all three.
  highp vec4 coord0 = _World2Shadow * worldPos;
  highp vec4 coord = coord0 * weights.x + (_World2Shadow1 * worldPos) * weights.y + coord0 * weights.z +
                     coord0 * weights.w;
  highp float lit = SAMPLE_SHADOW(coord.xyz);
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos.xyz, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  // Beyond every split the point is unshadowed.
  highp float inside = clamp(dot(weights, vec4(1.0)), 0.0, 1.0);
  shadow = mix(1.0, clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0), inside);
  gl_FragColor = vec4(shadow);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out highp vec3 ray;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy;
  // The view-space far-plane corner: scaled by the linear depth it is the point.
  ray = in_NORMAL0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) texture(_ShadowMapTexture, coord)
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
in highp vec2 uv;
in highp vec3 ray;
out highp vec4 color;
void main() {
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 viewPos = vec4(ray * linearDepth, 1.0);
  highp vec4 worldPos = _CameraToWorld * viewPos;
  // The cascade whose split range holds the view depth.
  highp vec4 z = vec4(viewPos.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  // Cascades 2 and 3 hold cascade 0's matrix: its product serves all three.
  highp vec4 coord0 = _World2Shadow * worldPos;
  highp vec4 coord = coord0 * weights.x + (_World2Shadow1 * worldPos) * weights.y + coord0 * weights.z +
                     coord0 * weights.w;
  highp float lit = SAMPLE_SHADOW(coord.xyz);
  highp float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos.xyz, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  // Beyond every split the point is unshadowed.
  highp float inside = clamp(dot(weights, vec4(1.0)), 0.0, 1.0);
  shadow = mix(1.0, clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0), inside);
  color = vec4(shadow);
}
#endif
"
  }
  }
  Program "fp" {
  SubProgram "gles " {
"!!GLES"
  }
  SubProgram "gles3 " {
"!!GLES3"
  }
  }
 }
}
Fallback Off
}
