// Immediate-mode GUI backgrounds and images: vertex colour x `_MainTex`
// (under `_MainTex_ST`), alpha blended over everything; alpha also x the clip texture
// `_GUIClipTexture` under `_GUIClipTextureMatrix` (0 outside the clip rect).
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
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clipUV;
void main() { lowp vec4 t = c * texture2D(_MainTex, uv); gl_FragColor = vec4(t.rgb, t.a * texture2D(_GUIClipTexture, clipUV).a); }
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
in lowp vec4 c;
in highp vec2 uv;
in highp vec2 clipUV;
out mediump vec4 color;
void main() { mediump vec4 t = c * texture(_MainTex, uv); color = vec4(t.rgb, t.a * texture(_GUIClipTexture, clipUV).a); }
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
