// Drawn where a shader cannot be: every pixel the error colour, so what
// failed stands out.
Shader "Hidden/InternalErrorShader" {
SubShader {
 Pass {
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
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
out lowp vec4 color;
void main() { color = vec4(1.0, 0.0, 1.0, 1.0); }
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
