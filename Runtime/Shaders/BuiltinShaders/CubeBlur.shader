// One level of a reflection cube's blur chain: a 7 x 7 Gaussian over the
// face's tangent plane, _Texel * _Scale apart, out to _Radius taps, read at
// level _Level of _MainTex (level 1 reads the base level: it has no
// explicit level-of-detail sampling).
Shader "Hidden/CubeBlur" {
Properties {
 _MainTex ("Cube", Cube) = "grey" { }
 _Texel ("Texel", Float) = 0.0078125
 _Scale ("Scale", Float) = 1
 _Radius ("Radius", Float) = 3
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
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
uniform highp float _Level;
varying highp vec3 dir;
#define SAMPLE(s, d) textureCube(s, d)
void main() {
  highp vec3 n = normalize(dir);
  highp vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  highp vec3 t = normalize(cross(up, n));
  highp vec3 b = cross(n, t);
  highp float spacing = _Texel * _Scale;
  mediump vec4 sum = vec4(0.0);
  mediump float total = 0.0;
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) {
      highp float x = float(i), y = float(j);
      if (abs(x) > _Radius || abs(y) > _Radius) continue;
      mediump float w = exp(-(x * x + y * y) / (0.5 * _Radius * _Radius + 0.0001));
      sum += SAMPLE(_MainTex, n + (t * x + b * y) * spacing) * w;
      total += w;
    }
  }
  gl_FragColor = sum / total;
}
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
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
uniform highp float _Level;
in highp vec3 dir;
out mediump vec4 color;
#define SAMPLE(s, d) textureLod(s, d, _Level)
void main() {
  highp vec3 n = normalize(dir);
  highp vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  highp vec3 t = normalize(cross(up, n));
  highp vec3 b = cross(n, t);
  highp float spacing = _Texel * _Scale;
  mediump vec4 sum = vec4(0.0);
  mediump float total = 0.0;
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) {
      highp float x = float(i), y = float(j);
      if (abs(x) > _Radius || abs(y) > _Radius) continue;
      mediump float w = exp(-(x * x + y * y) / (0.5 * _Radius * _Radius + 0.0001));
      sum += SAMPLE(_MainTex, n + (t * x + b * y) * spacing) * w;
      total += w;
    }
  }
  color = sum / total;
}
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
