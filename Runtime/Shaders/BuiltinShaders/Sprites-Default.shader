// Sprites: the texture times the per-vertex tint, blended over what is
// behind. A sprite with a separate alpha texture takes its alpha from that
// texture's red channel.
Shader "Sprites/Default" {
Properties {
 _MainTex ("Sprite Texture", 2D) = "white" { }
 _AlphaTex ("External Alpha", 2D) = "white" { }
 _AlphaSplitEnabled ("Split Alpha", Float) = 0
}
SubShader {
 Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" "CanUseSpriteAtlas" = "True" }
 Pass {
  ZWrite Off
  Cull Off
  Fog { Mode Off }
  Blend One OneMinusSrcAlpha
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
varying lowp vec4 c;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _AlphaTex;
uniform lowp float _AlphaSplitEnabled;
varying lowp vec4 c;
varying highp vec2 uv;
void main()
{
    lowp vec4 t = texture2D(_MainTex, uv);
    t.a = mix(t.a, texture2D(_AlphaTex, uv).r, _AlphaSplitEnabled);
    t = t * c;
    gl_FragColor = vec4(t.rgb * t.a, t.a);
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
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 c;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _AlphaTex;
uniform lowp float _AlphaSplitEnabled;
in lowp vec4 c;
in highp vec2 uv;
out mediump vec4 color;
void main()
{
    mediump vec4 t = texture(_MainTex, uv);
    t.a = mix(t.a, texture(_AlphaTex, uv).r, _AlphaSplitEnabled);
    t = t * c;
    color = vec4(t.rgb * t.a, t.a);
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
   SetTexture 0 [_MainTex] 2D 0
"metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
  float2 xlv_TEXCOORD0;
};
fragment half4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  return _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0) * _mtl_i.xlv_COLOR;
}
"
  }
  }
 }
}
Fallback Off
}
