// A sky of six textures, one cube face per pass in the order the skybox
// draws them: front (+z), back (-z), left (-x), right (+x), up (+y), down
// (-y), each texture upright as seen from inside; every pixel is the
// texture times the tint.
Shader "Skybox/6 Sided" {
Properties {
 _Tint ("Tint Color", Color) = (1, 1, 1, 1)
 _FrontTex ("Front [+z]", 2D) = "white" { }
 _BackTex ("Back [-z]", 2D) = "white" { }
 _LeftTex ("Left [-x]", 2D) = "white" { }
 _RightTex ("Right [+x]", 2D) = "white" { }
 _UpTex ("Up [+y]", 2D) = "white" { }
 _DownTex ("Down [-y]", 2D) = "white" { }
}
SubShader {
 Tags { "Queue" = "Background" "RenderType" = "Background" }
 // Pass 0: the front face (+z).
 Pass {
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
uniform sampler2D _FrontTex;
varying highp vec2 uv;
void main() { gl_FragColor = texture2D(_FrontTex, uv) * _Tint; }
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
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Tint;
uniform mediump sampler2D _FrontTex;
in highp vec2 uv;
out mediump vec4 color;
void main() { color = texture(_FrontTex, uv) * _Tint; }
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
 // Pass 1: the back face (-z).
 Pass {
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
uniform sampler2D _BackTex;
varying highp vec2 uv;
void main() { gl_FragColor = texture2D(_BackTex, uv) * _Tint; }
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
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Tint;
uniform mediump sampler2D _BackTex;
in highp vec2 uv;
out mediump vec4 color;
void main() { color = texture(_BackTex, uv) * _Tint; }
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
 // Pass 2: the left face (-x).
 Pass {
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
uniform sampler2D _LeftTex;
varying highp vec2 uv;
void main() { gl_FragColor = texture2D(_LeftTex, uv) * _Tint; }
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
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Tint;
uniform mediump sampler2D _LeftTex;
in highp vec2 uv;
out mediump vec4 color;
void main() { color = texture(_LeftTex, uv) * _Tint; }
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
 // Pass 3: the right face (+x).
 Pass {
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
uniform sampler2D _RightTex;
varying highp vec2 uv;
void main() { gl_FragColor = texture2D(_RightTex, uv) * _Tint; }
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
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Tint;
uniform mediump sampler2D _RightTex;
in highp vec2 uv;
out mediump vec4 color;
void main() { color = texture(_RightTex, uv) * _Tint; }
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
 // Pass 4: the up face (+y).
 Pass {
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
uniform sampler2D _UpTex;
varying highp vec2 uv;
void main() { gl_FragColor = texture2D(_UpTex, uv) * _Tint; }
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
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Tint;
uniform mediump sampler2D _UpTex;
in highp vec2 uv;
out mediump vec4 color;
void main() { color = texture(_UpTex, uv) * _Tint; }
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
 // Pass 5: the down face (-y).
 Pass {
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Tint;
uniform sampler2D _DownTex;
varying highp vec2 uv;
void main() { gl_FragColor = texture2D(_DownTex, uv) * _Tint; }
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
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Tint;
uniform mediump sampler2D _DownTex;
in highp vec2 uv;
out mediump vec4 color;
void main() { color = texture(_DownTex, uv) * _Tint; }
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
