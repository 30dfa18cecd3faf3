// Immediate-mode GUI text: vertex colour x `_Color`, its alpha x the alpha of
// the font texture `_MainTex`, alpha blended over everything; alpha also x the clip texture
// `_GUIClipTexture` under `_GUIClipTextureMatrix` (0 outside the clip rect).
Shader "Hidden/Internal-GUITextureClipText" {
Properties {
 _MainTex ("Font Texture", 2D) = "white" {}
 _Color ("Text Color", Color) = (1,1,1,1)
}
SubShader {
 Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
 Pass {
  ZWrite Off
  Cull Off
  Fog { Mode Off }
  ZTest Always
  Blend SrcAlpha OneMinusSrcAlpha
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clipUV;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw; clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
uniform lowp vec4 _Color;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clipUV;
void main() { lowp vec4 t = c * _Color; gl_FragColor = vec4(t.rgb, t.a * texture2D(_MainTex, uv).a * texture2D(_GUIClipTexture, clipUV).a); }
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 c;
out highp vec2 uv;
out highp vec2 clipUV;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw; clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _GUIClipTexture;
uniform lowp vec4 _Color;
in lowp vec4 c;
in highp vec2 uv;
in highp vec2 clipUV;
out mediump vec4 color;
void main() { lowp vec4 t = c * _Color; color = vec4(t.rgb, t.a * texture(_MainTex, uv).a * texture(_GUIClipTexture, clipUV).a); }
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
  return half4(half3(_mtl_i.xlv_COLOR.xyz * half3(_mtl_u._Color.xyz)), _mtl_i.xlv_COLOR.w * half(_mtl_u._Color.w) * _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0).w);
}
"
  }
  }
 }
}
Fallback Off
}
