// Copies a cube face, reading _MainTex at the (fractional) level _Level
// (level 1 reads the base level: it has no explicit level-of-detail
// sampling).
Shader "Hidden/CubeCopy" {
Properties {
 _MainTex ("Cube", Cube) = "grey" { }
 _Level ("Level", Float) = 0
}
SubShader {
 Pass {
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec3 dir;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; dir = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
uniform lowp samplerCube _MainTex;
uniform highp float _Level;
varying highp vec3 dir;
void main() { gl_FragColor = textureCube(_MainTex, dir); }
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out highp vec3 dir;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; dir = in_TEXCOORD0.xyz; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump samplerCube _MainTex;
uniform highp float _Level;
in highp vec3 dir;
out mediump vec4 color;
void main() { color = textureLod(_MainTex, dir, _Level); }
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
}
