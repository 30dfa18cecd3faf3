// The plain lit surface: colour times texture, lit by the ambient light
// (spherical harmonics at the world normal) and the main directional light.
// The ambient term is evaluated per vertex, the light's N.L per pixel.
// The shadowed variants of the base pass darken the light's term by the
// directional shadow: sampled from the shadow map with a depth comparison
// where the device does not collect it in screen space, else read from the
// collected screen-space texture.
// The add pass adds one more light per draw: a directional one, or a point
// light through the attenuation curve of its normalised squared distance;
// its "SHADOWS_CUBE" variant darkens a point light by its cube map of
// distances. Its "SPOT" variants bound a spot light by its cone, through
// the light texture; the "SHADOWS_DEPTH" ones darken a spot light or a
// second directional light by a depth map.
// The shadow-caster pass writes depth with the light's bias, or for cube
// maps the distance to the light over its range.
Shader "Legacy Shaders/Diffuse" {
Properties {
 _Color ("Main Color", Color) = (1, 1, 1, 1)
 _MainTex ("Base (RGB)", 2D) = "white" { }
}
SubShader {
 Tags { "RenderType" = "Opaque" }
 Pass {
  Name "FORWARD"
  Tags { "LightMode" = "ForwardBase" }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
  gl_FragColor = vec4(albedo.rgb * (ambient + _LightColor0.rgb * diffuse), albedo.a);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
  color = vec4(albedo.rgb * (ambient + _LightColor0.rgb * diffuse), albedo.a);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldNormal = n;
  worldPos = (_Object2World * _glesVertex).xyz;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
// Without comparison samplers the stored depth is compared here.
#ifdef GL_EXT_shadow_samplers
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
#endif
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  shadow = clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  diffuse *= shadow;
  gl_FragColor = vec4(albedo.rgb * (ambient + _LightColor0.rgb * diffuse), albedo.a);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldNormal = n;
  worldPos = (_Object2World * in_POSITION0).xyz;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = texture(_ShadowMapTexture, shadowCoord.xyz);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  shadow = clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  diffuse *= shadow;
  color = vec4(albedo.rgb * (ambient + _LightColor0.rgb * diffuse), albedo.a);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SHADOWS_SCREEN" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
varying highp vec4 screenPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldNormal = n;
  // Where the pixel lands in the screen-space shadow texture.
  screenPos = vec4((gl_Position.xy + gl_Position.ww) * 0.5, 0.0, gl_Position.w);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
varying highp vec4 screenPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
  // The collected attenuation already holds the strength and the fade.
  diffuse *= texture2D(_ShadowMapTexture, screenPos.xy / screenPos.w).r;
  gl_FragColor = vec4(albedo.rgb * (ambient + _LightColor0.rgb * diffuse), albedo.a);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
out highp vec4 screenPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldNormal = n;
  // Where the pixel lands in the screen-space shadow texture.
  screenPos = vec4((gl_Position.xy + gl_Position.ww) * 0.5, 0.0, gl_Position.w);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp sampler2D _ShadowMapTexture;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
in highp vec4 screenPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
  // The collected attenuation already holds the strength and the fade.
  diffuse *= texture(_ShadowMapTexture, screenPos.xy / screenPos.w).r;
  color = vec4(albedo.rgb * (ambient + _LightColor0.rgb * diffuse), albedo.a);
}
#endif
"
  }
  SubProgram "metal " {
   Bind "vertex" ATTR0
   Bind "color" ATTR1
   Bind "texcoord" ATTR2
   ConstBuffer "$Globals" 64
   Matrix 0 [glstate_matrix_mvp]
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
  float4 _glesMultiTexCoord0 [[attribute(2)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;
  return _mtl_o;
}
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
Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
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
  SubProgram "metal " {
   ConstBuffer "$Globals" 16
   Vector 0 [_Color]
   SetTexture 0 [_MainTex] 2D 0
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return half4(_mtl_u._Color) * _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0);
}
"
  }
  }
 }
 Pass {
  Name "FORWARD"
  Tags { "LightMode" = "ForwardAdd" }
  ZWrite Off
  Blend One One
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec3 lightCoord = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
  highp float t = dot(lightCoord, lightCoord);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec3 lightCoord = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
  highp float t = dot(lightCoord, lightCoord);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec3 lightCoord = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
  highp float t = dot(lightCoord, lightCoord);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // The cube map holds the nearest caster's distance over the range.
  highp vec3 fromLight = worldPos - _LightPositionRange.xyz;
  highp float stored = textureCube(_ShadowMapTexture, fromLight).r;
  highp float lit = stored < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
  atten *= mix(_LightShadowData.x, 1.0, lit);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec3 lightCoord = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
  highp float t = dot(lightCoord, lightCoord);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // The cube map holds the nearest caster's distance over the range.
  highp vec3 fromLight = worldPos - _LightPositionRange.xyz;
  highp float stored = texture(_ShadowMapTexture, fromLight).r;
  highp float lit = stored < length(fromLight) * _LightPositionRange.w * 0.97 ? 0.0 : 1.0;
  atten *= mix(_LightShadowData.x, 1.0, lit);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SPOT" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // The spot matrix leaves x, y and z over the range and puts the cone's
  // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
  highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
  atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SPOT" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // The spot matrix leaves x, y and z over the range and puts the cone's
  // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
  highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
  atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
// Without comparison samplers the stored depth is compared here.
#ifdef GL_EXT_shadow_samplers
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
#endif
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) texture(_ShadowMapTexture, coord)
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
// Without comparison samplers the stored depth is compared here.
#ifdef GL_EXT_shadow_samplers
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) (texture2D(_ShadowMapTexture, (coord).xy).r < (coord).z ? 0.0 : 1.0)
#endif
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture2D(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) texture(_ShadowMapTexture, coord)
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // A shadowed local light here is a spot light (point lights use cube maps).
  if (_WorldSpaceLightPos0.w != 0.0) {
    // The spot matrix leaves x, y and z over the range and puts the cone's
    // tangent into w: xy / w spans -0.5 .. 0.5 across the cone.
    highp vec2 cone = lightCoord.xy / max(lightCoord.w, 1e-6);
    atten *= lightCoord.w > 0.0 && dot(cone, cone) < 0.25 ? texture(_LightTexture0, cone + 0.5).a : 0.0;
  }
  highp vec4 shadowCoord = _World2Shadow * vec4(worldPos, 1.0);
  mediump float lit = SAMPLE_SHADOW(shadowCoord.xyz / shadowCoord.w);
  // Strength, then the fade towards the shadow distance.
  mediump float shadow = mix(_LightShadowData.x, 1.0, lit);
  highp float fade = distance(worldPos, orvex_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w;
  atten *= clamp(shadow + clamp(fade, 0.0, 1.0), 0.0, 1.0);
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying highp vec3 worldPos;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // The collected attenuation already holds the strength and the fade.
  atten *= texture2D(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  gl_FragColor = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out highp vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldPos = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightTexture0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _ShadowMapTexture;
in highp vec2 uv;
in mediump vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // w 0: a direction towards the light; w 1: the light's position.
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec4 lightCoord = _LightMatrix0 * vec4(worldPos, 1.0);
  highp float t = dot(lightCoord.xyz, lightCoord.xyz);
  // The attenuation curve: 1 / (1 + 25 t), faded out between t = 0.64 and 1.
  highp float atten = _WorldSpaceLightPos0.w == 0.0 ? 1.0 : clamp((1.0 - t) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * t);
  // The collected attenuation already holds the strength and the fade.
  atten *= texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
  mediump float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  color = vec4(albedo.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
"
  }
  SubProgram "metal " {
   Bind "vertex" ATTR0
   Bind "color" ATTR1
   Bind "texcoord" ATTR2
   ConstBuffer "$Globals" 64
   Matrix 0 [glstate_matrix_mvp]
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
  float4 _glesMultiTexCoord0 [[attribute(2)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;
  return _mtl_o;
}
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
Keywords { "SHADOWS_CUBE" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_CUBE" }
"!!GLES3"
  }
  SubProgram "gles " {
Keywords { "SPOT" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SPOT" }
"!!GLES3"
  }
  SubProgram "gles " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" }
"!!GLES3"
  }
  SubProgram "gles " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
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
Keywords { "SHADOWS_SCREEN" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_SCREEN" }
"!!GLES3"
  }
  SubProgram "metal " {
   ConstBuffer "$Globals" 16
   Vector 0 [_Color]
   SetTexture 0 [_MainTex] 2D 0
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return half4(_mtl_u._Color) * _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0);
}
"
  }
  }
 }
 Pass {
  Name "SHADOWCASTER"
  Tags { "LightMode" = "ShadowCaster" }
  Program "vp" {
  SubProgram "gles " {
Keywords { "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 orvex_LightShadowBias;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
void main() {
  highp vec4 wPos = _Object2World * _glesVertex;
  // Normal offset: the surface moves in against its normal, more the more
  // it turns away from the light.
  if (orvex_LightShadowBias.z != 0.0) {
    highp vec3 wNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
    highp vec3 wLight = normalize(_WorldSpaceLightPos0.xyz - wPos.xyz * _WorldSpaceLightPos0.w);
    highp float shadowCos = dot(wNormal, wLight);
    highp float shadowSine = sqrt(max(0.0, 1.0 - shadowCos * shadowCos));
    wPos.xyz -= wNormal * (orvex_LightShadowBias.z * shadowSine);
  }
  highp vec4 clip = glstate_matrix_mvp * (_World2Object * wPos);
  // Depth bias in clip space; y 1 keeps casters behind the near plane on it.
  clip.z += clamp(orvex_LightShadowBias.x / clip.w, 0.0, 1.0);
  clip.z = mix(clip.z, max(clip.z, -clip.w), orvex_LightShadowBias.y);
  gl_Position = clip;
}
#endif
#ifdef FRAGMENT
void main() {
  gl_FragColor = vec4(0.0);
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
uniform highp mat4 _World2Object;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 orvex_LightShadowBias;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
void main() {
  highp vec4 wPos = _Object2World * in_POSITION0;
  // Normal offset: the surface moves in against its normal, more the more
  // it turns away from the light.
  if (orvex_LightShadowBias.z != 0.0) {
    highp vec3 wNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    highp vec3 wLight = normalize(_WorldSpaceLightPos0.xyz - wPos.xyz * _WorldSpaceLightPos0.w);
    highp float shadowCos = dot(wNormal, wLight);
    highp float shadowSine = sqrt(max(0.0, 1.0 - shadowCos * shadowCos));
    wPos.xyz -= wNormal * (orvex_LightShadowBias.z * shadowSine);
  }
  highp vec4 clip = glstate_matrix_mvp * (_World2Object * wPos);
  // Depth bias in clip space; y 1 keeps casters behind the near plane on it.
  clip.z += clamp(orvex_LightShadowBias.x / clip.w, 0.0, 1.0);
  clip.z = mix(clip.z, max(clip.z, -clip.w), orvex_LightShadowBias.y);
  gl_Position = clip;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
out highp vec4 color;
void main() {
  color = vec4(0.0);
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
uniform highp mat4 _World2Object;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPos;
void main() {
  highp vec4 wPos = _Object2World * _glesVertex;
  worldPos = wPos.xyz;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
varying highp vec3 worldPos;
void main() {
  // Distance to the light over its range.
  gl_FragColor = vec4(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w);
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
uniform highp mat4 _World2Object;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPos;
void main() {
  highp vec4 wPos = _Object2World * in_POSITION0;
  worldPos = wPos.xyz;
  gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _LightPositionRange;
in highp vec3 worldPos;
out highp vec4 color;
void main() {
  // Distance to the light over its range.
  color = vec4(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w);
}
#endif
"
  }
  SubProgram "metal " {
   Bind "vertex" ATTR0
   Bind "color" ATTR1
   Bind "texcoord" ATTR2
   ConstBuffer "$Globals" 64
   Matrix 0 [glstate_matrix_mvp]
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
  float4 _glesMultiTexCoord0 [[attribute(2)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;
  return _mtl_o;
}
"
  }
  }
  Program "fp" {
  SubProgram "gles " {
Keywords { "SHADOWS_DEPTH" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "SHADOWS_DEPTH" }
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
  SubProgram "metal " {
   ConstBuffer "$Globals" 16
   Vector 0 [_Color]
   SetTexture 0 [_MainTex] 2D 0
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return half4(_mtl_u._Color) * _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0);
}
"
  }
  }
 }
 Pass {
  Name "PREPASS"
  Tags { "LightMode" = "PrePassBase" }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying mediump vec3 worldNormal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
varying mediump vec3 worldNormal;
void main() {
  gl_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 worldNormal;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in mediump vec3 worldNormal;
out mediump vec4 color;
void main() {
  color = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
}
#endif
"
  }
  SubProgram "metal " {
   Bind "vertex" ATTR0
   Bind "color" ATTR1
   Bind "texcoord" ATTR2
   ConstBuffer "$Globals" 64
   Matrix 0 [glstate_matrix_mvp]
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
  float4 _glesMultiTexCoord0 [[attribute(2)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;
  return _mtl_o;
}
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
  SubProgram "metal " {
   ConstBuffer "$Globals" 16
   Vector 0 [_Color]
   SetTexture 0 [_MainTex] 2D 0
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return half4(_mtl_u._Color) * _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0);
}
"
  }
  }
 }
 Pass {
  Name "PREPASS"
  Tags { "LightMode" = "PrePassFinal" }
  ZWrite Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // The light buffer holds exp2(-light).
  mediump vec3 light = -log2(texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb);
  gl_FragColor = vec4(albedo.rgb * (ambient + light), albedo.a);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // The light buffer holds exp2(-light).
  mediump vec3 light = -log2(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb);
  color = vec4(albedo.rgb * (ambient + light), albedo.a);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "ORVEX_HDR_ON" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  // A high-range light buffer holds the light itself.
  mediump vec3 light = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
  gl_FragColor = vec4(albedo.rgb * (ambient + light), albedo.a);
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "ORVEX_HDR_ON" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  // A high-range light buffer holds the light itself.
  mediump vec3 light = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
  color = vec4(albedo.rgb * (ambient + light), albedo.a);
}
#endif
"
  }
  SubProgram "metal " {
   Bind "vertex" ATTR0
   Bind "color" ATTR1
   Bind "texcoord" ATTR2
   ConstBuffer "$Globals" 64
   Matrix 0 [glstate_matrix_mvp]
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
  float4 _glesMultiTexCoord0 [[attribute(2)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;
  return _mtl_o;
}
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
Keywords { "ORVEX_HDR_ON" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "ORVEX_HDR_ON" }
"!!GLES3"
  }
  SubProgram "metal " {
   ConstBuffer "$Globals" 16
   Vector 0 [_Color]
   SetTexture 0 [_MainTex] 2D 0
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return half4(_mtl_u._Color) * _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0);
}
"
  }
  }
 }
 Pass {
  Name "DEFERRED"
  Tags { "LightMode" = "Deferred" }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  // One colour target at this level: the albedo alone.
  gl_FragData[0] = texture2D(_MainTex, uv) * _Color;
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
layout(location = 0) out mediump vec4 gbuffer0;
layout(location = 1) out mediump vec4 gbuffer1;
layout(location = 2) out mediump vec4 gbuffer2;
layout(location = 3) out mediump vec4 gbuffer3;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  gbuffer0 = vec4(albedo.rgb, 1.0);
  gbuffer1 = vec4(0.0);
  gbuffer2 = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
  // The ambient light, encoded as the lights that multiply onto it.
  gbuffer3 = vec4(exp2(-albedo.rgb * ambient), 1.0);
}
#endif
"
  }
  SubProgram "gles " {
Keywords { "ORVEX_HDR_ON" }
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
varying highp vec2 uv;
varying mediump vec3 worldNormal;
varying mediump vec3 ambient;
void main() {
  // One colour target at this level: the albedo alone.
  gl_FragData[0] = texture2D(_MainTex, uv) * _Color;
}
#endif
"
  }
  SubProgram "gles3 " {
Keywords { "ORVEX_HDR_ON" }
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 orvex_SHAr;
uniform highp vec4 orvex_SHAg;
uniform highp vec4 orvex_SHAb;
uniform highp vec4 orvex_SHBr;
uniform highp vec4 orvex_SHBg;
uniform highp vec4 orvex_SHBb;
uniform highp vec4 orvex_SHC;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 worldNormal;
out mediump vec3 ambient;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  // Row-vector product with the inverse: the normal under the inverse transpose.
  highp vec3 n = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
  worldNormal = n;
  highp vec4 n1 = vec4(n, 1.0);
  highp vec3 linearTerms = vec3(dot(orvex_SHAr, n1), dot(orvex_SHAg, n1), dot(orvex_SHAb, n1));
  highp vec4 products = n.xyzz * n.yzzx;
  highp vec3 quadraticTerms = vec3(dot(orvex_SHBr, products), dot(orvex_SHBg, products), dot(orvex_SHBb, products));
  highp vec3 lastTerm = orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
  ambient = max(linearTerms + quadraticTerms + lastTerm, vec3(0.0));
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
in highp vec2 uv;
in mediump vec3 worldNormal;
in mediump vec3 ambient;
layout(location = 0) out mediump vec4 gbuffer0;
layout(location = 1) out mediump vec4 gbuffer1;
layout(location = 2) out mediump vec4 gbuffer2;
layout(location = 3) out mediump vec4 gbuffer3;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  gbuffer0 = vec4(albedo.rgb, 1.0);
  gbuffer1 = vec4(0.0);
  gbuffer2 = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
  // The high-range target takes the ambient light as it is.
  gbuffer3 = vec4(albedo.rgb * ambient, 1.0);
}
#endif
"
  }
  SubProgram "metal " {
   Bind "vertex" ATTR0
   Bind "color" ATTR1
   Bind "texcoord" ATTR2
   ConstBuffer "$Globals" 64
   Matrix 0 [glstate_matrix_mvp]
"metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
  float4 _glesMultiTexCoord0 [[attribute(2)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;
  return _mtl_o;
}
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
Keywords { "ORVEX_HDR_ON" }
"!!GLES"
  }
  SubProgram "gles3 " {
Keywords { "ORVEX_HDR_ON" }
"!!GLES3"
  }
  SubProgram "metal " {
   ConstBuffer "$Globals" 16
   Vector 0 [_Color]
   SetTexture 0 [_MainTex] 2D 0
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return half4(_mtl_u._Color) * _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0);
}
"
  }
  }
 }
}
Fallback "Legacy Shaders/VertexLit"
}
