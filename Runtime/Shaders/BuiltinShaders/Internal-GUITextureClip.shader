// Immediate-mode GUI backgrounds and images: vertex colour x `_MainTex`
// (under `_MainTex_ST`), alpha blended over everything.
Shader "Hidden/Internal-GUITextureClip" {
Properties {
 _MainTex ("Texture", 2D) = "white" {}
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
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
varying lowp vec4 c;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 c;
varying highp vec2 uv;
void main() { gl_FragColor = c * texture2D(_MainTex, uv); }
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 c;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; uv = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _MainTex;
in lowp vec4 c;
in highp vec2 uv;
out mediump vec4 color;
void main() { color = c * texture(_MainTex, uv); }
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
