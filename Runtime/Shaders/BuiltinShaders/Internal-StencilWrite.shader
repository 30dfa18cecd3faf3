// The deferred paths' stencil marking: the light or probe volume drawn
// with no colour and no depth writes, both faces, depth tested less-equal;
// the loop sets the stencil state that marks the pixels inside.
Shader "Hidden/Internal-StencilWrite" {
SubShader {
 Pass {
  ColorMask 0
  ZWrite Off
  ZTest LEqual
  Cull Off
  Fog { Mode Off }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.0); }
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
out mediump vec4 color;
void main() { color = vec4(0.0); }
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
