// Projectors: `_ShadowTex` through the projector's matrix multiplied onto
// what is behind, fading to white towards the far plane (`_ProjectorClip`).
Shader "Projector/Multiply" {
SubShader {
 Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" }
 Pass {
  ZWrite Off
  Fog { Mode Off }
  Offset -1, -1
  Blend DstColor Zero
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
uniform highp mat4 _ProjectorClip;
attribute highp vec4 _glesVertex;
varying highp vec4 uv;
varying highp float fade;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _Projector * _glesVertex; fade = (_ProjectorClip * _glesVertex).x; }
#endif
#ifdef FRAGMENT
uniform sampler2D _ShadowTex;
varying highp vec4 uv;
varying highp float fade;
void main() { gl_FragColor = mix(vec4(1.0), texture2D(_ShadowTex, uv.xy / uv.w), clamp(1.0 - fade, 0.0, 1.0)); }
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
uniform highp mat4 _ProjectorClip;
in highp vec4 in_POSITION0;
out highp vec4 uv;
out highp float fade;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = _Projector * in_POSITION0; fade = (_ProjectorClip * in_POSITION0).x; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _ShadowTex;
in highp vec4 uv;
in highp float fade;
out mediump vec4 color;
void main() { color = mix(vec4(1.0), texture(_ShadowTex, uv.xy / uv.w), clamp(1.0 - fade, 0.0, 1.0)); }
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
