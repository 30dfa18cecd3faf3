// Clears part of a target with a quad: pass (flags & 7) writes the colour
// (1), the depth (2) and the stencil (4) of what it covers.
Shader "Hidden/Internal-Clear" {
SubShader {
 // Pass 0: colour off, depth off, stencil off.
 Pass {
  ColorMask 0
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
 // Pass 1: colour on, depth off, stencil off.
 Pass {
  ColorMask RGBA
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
 // Pass 2: colour off, depth on, stencil off.
 Pass {
  ColorMask 0
  ZTest Always
  ZWrite On
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
 // Pass 3: colour on, depth on, stencil off.
 Pass {
  ColorMask RGBA
  ZTest Always
  ZWrite On
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
 // Pass 4: colour off, depth off, stencil on.
 Pass {
  ColorMask 0
  ZTest Always
  ZWrite Off
  Cull Off
  Stencil { Ref 0 Comp Always Pass Replace }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
 // Pass 5: colour on, depth off, stencil on.
 Pass {
  ColorMask RGBA
  ZTest Always
  ZWrite Off
  Cull Off
  Stencil { Ref 0 Comp Always Pass Replace }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
 // Pass 6: colour off, depth on, stencil on.
 Pass {
  ColorMask 0
  ZTest Always
  ZWrite On
  Cull Off
  Stencil { Ref 0 Comp Always Pass Replace }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
 // Pass 7: colour on, depth on, stencil on.
 Pass {
  ColorMask RGBA
  ZTest Always
  ZWrite On
  Cull Off
  Stencil { Ref 0 Comp Always Pass Replace }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
varying lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; c = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main() { gl_FragColor = c; }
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
out lowp vec4 c;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }
#endif
#ifdef FRAGMENT
#version 300 es
in lowp vec4 c;
out lowp vec4 color;
void main() { color = c; }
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
