// Immediate-mode GUI text: vertex colour x `_Color`, its alpha x the alpha of
// the font texture `_MainTex`, alpha blended over everything.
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
uniform lowp vec4 _Color;
varying lowp vec4 c;
varying highp vec2 uv;
void main() { lowp vec4 t = c * _Color; gl_FragColor = vec4(t.rgb, t.a * texture2D(_MainTex, uv).a); }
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
uniform lowp vec4 _Color;
in lowp vec4 c;
in highp vec2 uv;
out mediump vec4 color;
void main() { lowp vec4 t = c * _Color; color = vec4(t.rgb, t.a * texture(_MainTex, uv).a); }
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
