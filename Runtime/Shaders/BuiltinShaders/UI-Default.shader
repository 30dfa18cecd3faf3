// Canvas graphics: the texture (plus `_TextureSampleAdd`, which whitens an
// alpha-only font texture) times the vertex colour and `_Color`, alpha
// blended. Masks drive the stencil and colour-mask state through the six
// stencil properties; pixels outside `_ClipRect` (canvas space, x min, y min,
// x max, y max) are dropped while `_UseClipRect` is 1, and nearly transparent
// ones while `_UseUIAlphaClip` is 1.
Shader "UI/Default" {
Properties {
 _MainTex ("Sprite Texture", 2D) = "white" { }
 _Color ("Tint", Color) = (1,1,1,1)
 _StencilComp ("Stencil Comparison", Float) = 8
 _Stencil ("Stencil ID", Float) = 0
 _StencilOp ("Stencil Operation", Float) = 0
 _StencilWriteMask ("Stencil Write Mask", Float) = 255
 _StencilReadMask ("Stencil Read Mask", Float) = 255
 _ColorMask ("Color Mask", Float) = 15
 _UseUIAlphaClip ("Use Alpha Clip", Float) = 0
}
SubShader {
 Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" "CanUseSpriteAtlas" = "True" }
 Pass {
  Stencil { Ref [_Stencil] Comp [_StencilComp] Pass [_StencilOp] ReadMask [_StencilReadMask] WriteMask [_StencilWriteMask] }
  ZWrite Off
  Cull Off
  Fog { Mode Off }
  Blend SrcAlpha OneMinusSrcAlpha
  ColorMask [_ColorMask]
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 p;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor * _Color; uv = _glesMultiTexCoord0.xy; p = _glesVertex.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform lowp float _UseClipRect;
uniform lowp float _UseUIAlphaClip;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 p;
void main()
{
    lowp vec4 t = (texture2D(_MainTex, uv) + _TextureSampleAdd) * c;
    bool outside = p.x < _ClipRect.x || p.y < _ClipRect.y || p.x >= _ClipRect.z || p.y >= _ClipRect.w;
    if ((_UseClipRect > 0.5 && outside) || (_UseUIAlphaClip > 0.5 && t.a < 0.001))
        discard;
    gl_FragColor = t;
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 c;
out highp vec2 uv;
out highp vec2 p;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0 * _Color; uv = in_TEXCOORD0.xy; p = in_POSITION0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform lowp float _UseClipRect;
uniform lowp float _UseUIAlphaClip;
in lowp vec4 c;
in highp vec2 uv;
in highp vec2 p;
out mediump vec4 color;
void main()
{
    mediump vec4 t = (texture(_MainTex, uv) + _TextureSampleAdd) * c;
    bool outside = p.x < _ClipRect.x || p.y < _ClipRect.y || p.x >= _ClipRect.z || p.y >= _ClipRect.w;
    if ((_UseClipRect > 0.5 && outside) || (_UseUIAlphaClip > 0.5 && t.a < 0.001))
        discard;
    color = t;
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
   ConstBuffer "$Globals" 32
   Vector 0 [_Color]
   Vector 16 [_TextureSampleAdd]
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
  float4 _TextureSampleAdd;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return (_MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0) + half4(_mtl_u._TextureSampleAdd)) * _mtl_i.xlv_COLOR * half4(_mtl_u._Color);
}
"
  }
  }
 }
}
Fallback Off
}
