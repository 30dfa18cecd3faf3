// The per-vertex lit surface: colour times texture, lit per vertex by the
// light model's ambient and up to eight lights (the vertex-lit path's
// values), or by the baked lightmap for lightmapped objects. Its
// shadow-caster pass draws the depth of every shader that falls back here,
// into shadow maps and the camera's depth texture.
Shader "Legacy Shaders/VertexLit" {
Properties {
 _Color ("Main Color", Color) = (1, 1, 1, 1)
 _MainTex ("Base (RGB)", 2D) = "white" { }
}
SubShader {
 Tags { "RenderType" = "Opaque" }
 Pass {
  Tags { "LightMode" = "Vertex" }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _MainTex_ST;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform highp vec4 orvex_LightColor0;
uniform highp vec4 orvex_LightPosition0;
uniform highp vec4 orvex_LightAtten0;
uniform highp vec4 orvex_SpotDirection0;
uniform highp vec4 orvex_LightColor1;
uniform highp vec4 orvex_LightPosition1;
uniform highp vec4 orvex_LightAtten1;
uniform highp vec4 orvex_SpotDirection1;
uniform highp vec4 orvex_LightColor2;
uniform highp vec4 orvex_LightPosition2;
uniform highp vec4 orvex_LightAtten2;
uniform highp vec4 orvex_SpotDirection2;
uniform highp vec4 orvex_LightColor3;
uniform highp vec4 orvex_LightPosition3;
uniform highp vec4 orvex_LightAtten3;
uniform highp vec4 orvex_SpotDirection3;
uniform highp vec4 orvex_LightColor4;
uniform highp vec4 orvex_LightPosition4;
uniform highp vec4 orvex_LightAtten4;
uniform highp vec4 orvex_SpotDirection4;
uniform highp vec4 orvex_LightColor5;
uniform highp vec4 orvex_LightPosition5;
uniform highp vec4 orvex_LightAtten5;
uniform highp vec4 orvex_SpotDirection5;
uniform highp vec4 orvex_LightColor6;
uniform highp vec4 orvex_LightPosition6;
uniform highp vec4 orvex_LightAtten6;
uniform highp vec4 orvex_SpotDirection6;
uniform highp vec4 orvex_LightColor7;
uniform highp vec4 orvex_LightPosition7;
uniform highp vec4 orvex_LightAtten7;
uniform highp vec4 orvex_SpotDirection7;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
varying mediump vec3 lighting;
// One light at a view-space point: a direction at w 0, a position at w 1
// attenuated by its quadratic term, cut at its range and narrowed by its cone.
highp vec3 VertexLight(highp vec4 color, highp vec4 position, highp vec4 atten, highp vec4 spotDirection,
                       highp vec3 viewPos, highp vec3 viewNormal) {
  highp vec3 toLight = position.xyz - viewPos * position.w;
  highp float lengthSq = max(dot(toLight, toLight), 0.000001);
  toLight *= inversesqrt(lengthSq);
  highp float attenuation = 1.0 / (1.0 + lengthSq * atten.z);
  if (position.w != 0.0 && lengthSq > atten.w)
    attenuation = 0.0;
  highp float rho = max(dot(toLight, spotDirection.xyz), 0.0);
  attenuation *= clamp((rho - atten.x) * atten.y, 0.0, 1.0);
  return color.rgb * (max(dot(viewNormal, toLight), 0.0) * attenuation);
}
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz;
  highp vec3 viewNormal = normalize((glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz);
  // The light model's ambient is stored at half strength.
  highp vec3 sum = glstate_lightmodel_ambient.rgb * 2.0;
  sum += VertexLight(orvex_LightColor0, orvex_LightPosition0, orvex_LightAtten0, orvex_SpotDirection0, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor1, orvex_LightPosition1, orvex_LightAtten1, orvex_SpotDirection1, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor2, orvex_LightPosition2, orvex_LightAtten2, orvex_SpotDirection2, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor3, orvex_LightPosition3, orvex_LightAtten3, orvex_SpotDirection3, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor4, orvex_LightPosition4, orvex_LightAtten4, orvex_SpotDirection4, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor5, orvex_LightPosition5, orvex_LightAtten5, orvex_SpotDirection5, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor6, orvex_LightPosition6, orvex_LightAtten6, orvex_SpotDirection6, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor7, orvex_LightPosition7, orvex_LightAtten7, orvex_SpotDirection7, viewPos, viewNormal);
  lighting = sum;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
varying highp vec2 uv;
varying mediump vec3 lighting;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  gl_FragColor = vec4(albedo.rgb * lighting, albedo.a);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _MainTex_ST;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform highp vec4 orvex_LightColor0;
uniform highp vec4 orvex_LightPosition0;
uniform highp vec4 orvex_LightAtten0;
uniform highp vec4 orvex_SpotDirection0;
uniform highp vec4 orvex_LightColor1;
uniform highp vec4 orvex_LightPosition1;
uniform highp vec4 orvex_LightAtten1;
uniform highp vec4 orvex_SpotDirection1;
uniform highp vec4 orvex_LightColor2;
uniform highp vec4 orvex_LightPosition2;
uniform highp vec4 orvex_LightAtten2;
uniform highp vec4 orvex_SpotDirection2;
uniform highp vec4 orvex_LightColor3;
uniform highp vec4 orvex_LightPosition3;
uniform highp vec4 orvex_LightAtten3;
uniform highp vec4 orvex_SpotDirection3;
uniform highp vec4 orvex_LightColor4;
uniform highp vec4 orvex_LightPosition4;
uniform highp vec4 orvex_LightAtten4;
uniform highp vec4 orvex_SpotDirection4;
uniform highp vec4 orvex_LightColor5;
uniform highp vec4 orvex_LightPosition5;
uniform highp vec4 orvex_LightAtten5;
uniform highp vec4 orvex_SpotDirection5;
uniform highp vec4 orvex_LightColor6;
uniform highp vec4 orvex_LightPosition6;
uniform highp vec4 orvex_LightAtten6;
uniform highp vec4 orvex_SpotDirection6;
uniform highp vec4 orvex_LightColor7;
uniform highp vec4 orvex_LightPosition7;
uniform highp vec4 orvex_LightAtten7;
uniform highp vec4 orvex_SpotDirection7;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
out mediump vec3 lighting;
// One light at a view-space point: a direction at w 0, a position at w 1
// attenuated by its quadratic term, cut at its range and narrowed by its cone.
highp vec3 VertexLight(highp vec4 color, highp vec4 position, highp vec4 atten, highp vec4 spotDirection,
                       highp vec3 viewPos, highp vec3 viewNormal) {
  highp vec3 toLight = position.xyz - viewPos * position.w;
  highp float lengthSq = max(dot(toLight, toLight), 0.000001);
  toLight *= inversesqrt(lengthSq);
  highp float attenuation = 1.0 / (1.0 + lengthSq * atten.z);
  if (position.w != 0.0 && lengthSq > atten.w)
    attenuation = 0.0;
  highp float rho = max(dot(toLight, spotDirection.xyz), 0.0);
  attenuation *= clamp((rho - atten.x) * atten.y, 0.0, 1.0);
  return color.rgb * (max(dot(viewNormal, toLight), 0.0) * attenuation);
}
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  highp vec3 viewPos = (glstate_matrix_modelview0 * in_POSITION0).xyz;
  highp vec3 viewNormal = normalize((glstate_matrix_invtrans_modelview0 * vec4(in_NORMAL0, 0.0)).xyz);
  // The light model's ambient is stored at half strength.
  highp vec3 sum = glstate_lightmodel_ambient.rgb * 2.0;
  sum += VertexLight(orvex_LightColor0, orvex_LightPosition0, orvex_LightAtten0, orvex_SpotDirection0, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor1, orvex_LightPosition1, orvex_LightAtten1, orvex_SpotDirection1, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor2, orvex_LightPosition2, orvex_LightAtten2, orvex_SpotDirection2, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor3, orvex_LightPosition3, orvex_LightAtten3, orvex_SpotDirection3, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor4, orvex_LightPosition4, orvex_LightAtten4, orvex_SpotDirection4, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor5, orvex_LightPosition5, orvex_LightAtten5, orvex_SpotDirection5, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor6, orvex_LightPosition6, orvex_LightAtten6, orvex_SpotDirection6, viewPos, viewNormal);
  sum += VertexLight(orvex_LightColor7, orvex_LightPosition7, orvex_LightAtten7, orvex_SpotDirection7, viewPos, viewNormal);
  lighting = sum;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
in highp vec2 uv;
in mediump vec3 lighting;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  color = vec4(albedo.rgb * lighting, albedo.a);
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
  Tags { "LightMode" = "VertexLM" }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 orvex_LightmapMatrix;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec4 _glesMultiTexCoord1;
varying highp vec2 uv;
varying highp vec2 lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  lightmapUV = (orvex_LightmapMatrix * vec4(_glesMultiTexCoord1.xy, 0.0, 1.0)).xy;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D orvex_Lightmap;
varying highp vec2 uv;
varying highp vec2 lightmapUV;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump vec4 baked = texture2D(orvex_Lightmap, lightmapUV);
  gl_FragColor = vec4(albedo.rgb * baked.rgb * 2.0, albedo.a);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 orvex_LightmapMatrix;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec4 in_TEXCOORD1;
out highp vec2 uv;
out highp vec2 lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  lightmapUV = (orvex_LightmapMatrix * vec4(in_TEXCOORD1.xy, 0.0, 1.0)).xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D orvex_Lightmap;
in highp vec2 uv;
in highp vec2 lightmapUV;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  mediump vec4 baked = texture(orvex_Lightmap, lightmapUV);
  color = vec4(albedo.rgb * baked.rgb * 2.0, albedo.a);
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
  Tags { "LightMode" = "VertexLMRGBM" }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 orvex_LightmapMatrix;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec4 _glesMultiTexCoord1;
varying highp vec2 uv;
varying highp vec2 lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  lightmapUV = (orvex_LightmapMatrix * vec4(_glesMultiTexCoord1.xy, 0.0, 1.0)).xy;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D orvex_Lightmap;
varying highp vec2 uv;
varying highp vec2 lightmapUV;
void main() {
  mediump vec4 albedo = texture2D(_MainTex, uv) * _Color;
  mediump vec4 baked = texture2D(orvex_Lightmap, lightmapUV);
  gl_FragColor = vec4(albedo.rgb * baked.rgb * (baked.a * 8.0), albedo.a);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 orvex_LightmapMatrix;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec4 in_TEXCOORD1;
out highp vec2 uv;
out highp vec2 lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  lightmapUV = (orvex_LightmapMatrix * vec4(in_TEXCOORD1.xy, 0.0, 1.0)).xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D orvex_Lightmap;
in highp vec2 uv;
in highp vec2 lightmapUV;
out mediump vec4 color;
void main() {
  mediump vec4 albedo = texture(_MainTex, uv) * _Color;
  mediump vec4 baked = texture(orvex_Lightmap, lightmapUV);
  color = vec4(albedo.rgb * baked.rgb * (baked.a * 8.0), albedo.a);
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
  Name "SHADOWCASTER"
  Tags { "LightMode" = "ShadowCaster" }
  ZWrite On ZTest LEqual
  Program "vp" {
  SubProgram "gles " {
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
  highp vec4 objectPos = _glesVertex;
  // Normal bias: in along the normal, the more the surface turns from the light.
  if (orvex_LightShadowBias.z != 0.0) {
    highp vec4 worldPos = _Object2World * _glesVertex;
    highp vec3 worldNormal = normalize((vec4(_glesNormal, 0.0) * _World2Object).xyz);
    highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPos.xyz * _WorldSpaceLightPos0.w);
    highp float cosine = dot(worldNormal, toLight);
    highp float sine = sqrt(max(0.0, 1.0 - cosine * cosine));
    worldPos.xyz -= worldNormal * (orvex_LightShadowBias.z * sine);
    objectPos = _World2Object * worldPos;
  }
  highp vec4 clip = glstate_matrix_mvp * objectPos;
  clip.z += orvex_LightShadowBias.x * clip.w;
  // Directional casters behind the near plane are flattened onto it.
  if (orvex_LightShadowBias.y != 0.0)
    clip.z = max(clip.z, -clip.w);
  gl_Position = clip;
}
#endif
#ifdef FRAGMENT
void main() {
  // The depth packed into colour as well, for targets without depth textures.
  highp vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * gl_FragCoord.z);
  encoded -= encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
  gl_FragColor = encoded;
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
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 orvex_LightShadowBias;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
void main() {
  highp vec4 objectPos = in_POSITION0;
  // Normal bias: in along the normal, the more the surface turns from the light.
  if (orvex_LightShadowBias.z != 0.0) {
    highp vec4 worldPos = _Object2World * in_POSITION0;
    highp vec3 worldNormal = normalize((vec4(in_NORMAL0, 0.0) * _World2Object).xyz);
    highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPos.xyz * _WorldSpaceLightPos0.w);
    highp float cosine = dot(worldNormal, toLight);
    highp float sine = sqrt(max(0.0, 1.0 - cosine * cosine));
    worldPos.xyz -= worldNormal * (orvex_LightShadowBias.z * sine);
    objectPos = _World2Object * worldPos;
  }
  highp vec4 clip = glstate_matrix_mvp * objectPos;
  clip.z += orvex_LightShadowBias.x * clip.w;
  // Directional casters behind the near plane are flattened onto it.
  if (orvex_LightShadowBias.y != 0.0)
    clip.z = max(clip.z, -clip.w);
  gl_Position = clip;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
out mediump vec4 color;
void main() {
  // The depth packed into colour as well, for targets without depth textures.
  highp vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * gl_FragCoord.z);
  encoded -= encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
  color = encoded;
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
}
Fallback Off
}
