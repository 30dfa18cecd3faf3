// lerp(_TexA, _TexB, _value) for one face of level _Level; with the same
// cube twice and _value 1 it copies.
Shader "Hidden/CubeBlend" {
Properties {
 _TexA ("Cube A", Cube) = "grey" { }
 _TexB ("Cube B", Cube) = "grey" { }
 _value ("Value", Range(0, 1)) = 0.5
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
uniform lowp samplerCube _TexA;
uniform lowp samplerCube _TexB;
uniform highp float _value;
uniform highp float _Level;
varying highp vec3 dir;
void main() { gl_FragColor = mix(textureCube(_TexA, dir), textureCube(_TexB, dir), _value); }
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
uniform mediump samplerCube _TexA;
uniform mediump samplerCube _TexB;
uniform highp float _value;
uniform highp float _Level;
in highp vec3 dir;
out mediump vec4 color;
void main() { color = mix(textureLod(_TexA, dir, _Level), textureLod(_TexB, dir, _Level), _value); }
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
