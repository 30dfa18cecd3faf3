// The light pre-pass's lights: pass 0 adds one light's diffuse term from
// the normals buffer at the scene point rebuilt from the depth texture; a
// low-range light buffer holds exp2(-light) and multiplies, so it starts
// at 1 where no light fell.
Shader "Hidden/Internal-PrePassLighting" {
Properties {
 _LightTexture0 ("", 2D) = "white" { }
 _SrcBlend ("", Float) = 1
 _DstBlend ("", Float) = 1
 _ZTest ("", Float) = 8
 _CullMode ("", Float) = 0
 _LightKind ("", Float) = 1
 _LightAsQuad ("", Float) = 1
}
SubShader {
 Pass {
  ZWrite Off
  ZTest [_ZTest]
  Cull [_CullMode]
  Blend [_SrcBlend] [_DstBlend]
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
varying highp vec3 worldPoint;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  gl_FragColor = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
in highp vec3 worldPoint;
out mediump vec4 color;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  color = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_SCREEN" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
varying highp vec3 worldPoint;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // Directional shadows collected in screen space.
  atten *= texture2D(_ShadowMapTexture, uv).r;
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  gl_FragColor = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_SCREEN" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
in highp vec3 worldPoint;
out mediump vec4 color;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // Directional shadows collected in screen space.
  atten *= texture(_ShadowMapTexture, uv).r;
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  color = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
varying highp vec3 worldPoint;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // A spot light's map: strength, then the fade towards the shadow distance.
  highp vec4 shadowCoord = _World2Shadow * vec4(position, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(position, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  gl_FragColor = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_DEPTH" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
in highp vec3 worldPoint;
out mediump vec4 color;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // A spot light's map: strength, then the fade towards the shadow distance.
  highp vec4 shadowCoord = _World2Shadow * vec4(position, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(position, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  color = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
// Without comparison samplers the stored depth is compared here.
#ifdef GL_EXT_shadow_samplers
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
varying highp vec3 worldPoint;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // A spot light's map: strength, then the fade towards the shadow distance.
  highp vec4 shadowCoord = _World2Shadow * vec4(position, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(position, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  gl_FragColor = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) texture(_ShadowMapTexture, coord)
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
in highp vec3 worldPoint;
out mediump vec4 color;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // A spot light's map: strength, then the fade towards the shadow distance.
  highp vec4 shadowCoord = _World2Shadow * vec4(position, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(position, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  color = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_CUBE" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
varying highp vec3 worldPoint;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture2D(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // A point light's cube map holds the distance over the range.
  highp vec3 fromLight = position - _LightPositionRange.xyz;
  highp float stored = textureCube(_ShadowMapTexture, fromLight).r;
  highp float lit = stored < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
  atten *= mix(_LightShadowData.x, 1.0, lit);
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  gl_FragColor = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_CUBE" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _WorldToCamera;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp float _LightKind;
uniform mediump float _DstBlend;
in highp vec3 worldPoint;
out mediump vec4 color;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  // The scene point: along the view ray to the depth buffer's eye depth.
  highp float z = texture(_CameraDepthTexture, uv).r;
  highp float eyeDepth = 1.0 / (_ZBufferParams.z * z + _ZBufferParams.w);
  highp vec3 ray = worldPoint - _WorldSpaceCameraPos.xyz;
  highp float along = dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), ray);
  highp vec3 position = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / along);
  mediump vec3 albedo = vec3(1.0);
  mediump vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
  highp vec3 toLight = -_LightDir.xyz;
  highp float atten = 1.0;
  // Light kinds: 0 spot, 1 directional, 2 point.
  if (_LightKind != 1.0) {
    highp vec3 offset = _LightPos.xyz - position;
    highp float t = dot(offset, offset) * _LightPos.w;
    atten = clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
    toLight = normalize(offset);
    if (_LightKind == 0.0) {
      // The spot matrix puts the light's depth, negated, into w and
      // spans the cone 0 .. 1 in xy / w: outside the circle and behind
      // the light nothing is lit.
      highp vec4 cookie = _LightMatrix0 * vec4(position, 1.0);
      highp vec2 cone = cookie.xy / min(cookie.w, -1e-6) - 0.5;
      atten *= cookie.w < 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
    }
  }
  // A point light's cube map holds the distance over the range.
  highp vec3 fromLight = position - _LightPositionRange.xyz;
  highp float stored = texture(_ShadowMapTexture, fromLight).r;
  highp float lit = stored < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
  atten *= mix(_LightShadowData.x, 1.0, lit);
  mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * atten);
  // A low-range target multiplies (DstColor Zero): lights go in as exp2(-light).
  color = _DstBlend == 0.0 ? vec4(exp2(-light), 1.0) : vec4(light, 0.0);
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
  SubProgram "gles " {
Keywords { "SHADOWS_SCREEN" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_SCREEN" }
"!!GLES3"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_DEPTH" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_DEPTH" }
"!!GLES3"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES3"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_CUBE" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_CUBE" }
"!!GLES3"
  }
  }
 }
}
Fallback Off
}
