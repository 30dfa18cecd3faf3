// The camera's depth-normals texture: drawn as a replacement shader whose
// subshaders are matched by the objects' "RenderType".
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
 Tags { "RenderType" = "Opaque" }
 Pass {
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec4 normalAndDepth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  normalAndDepth.xyz = (glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz;
  normalAndDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 normalAndDepth;
void main() {
  // The view normal by stereographic projection in xy, the 0-1 depth in two
  // bytes in zw: a normal facing the camera at the far plane is (0.5, 0.5, 1, 1).
  highp vec3 n = normalize(normalAndDepth.xyz);
  highp vec2 encoded = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
  highp float depth = clamp(normalAndDepth.w, 0.0, 1.0);
  highp vec2 depthBytes = fract(vec2(1.0, 255.0) * depth);
  depthBytes.x -= depthBytes.y / 255.0;
  if (depth >= 1.0)
    depthBytes = vec2(1.0, 1.0);
  gl_FragColor = vec4(encoded, depthBytes);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec4 normalAndDepth;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  normalAndDepth.xyz = (glstate_matrix_invtrans_modelview0 * vec4(in_NORMAL0, 0.0)).xyz;
  normalAndDepth.w = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in highp vec4 normalAndDepth;
out mediump vec4 color;
void main() {
  // The view normal by stereographic projection in xy, the 0-1 depth in two
  // bytes in zw: a normal facing the camera at the far plane is (0.5, 0.5, 1, 1).
  highp vec3 n = normalize(normalAndDepth.xyz);
  highp vec2 encoded = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
  highp float depth = clamp(normalAndDepth.w, 0.0, 1.0);
  highp vec2 depthBytes = fract(vec2(1.0, 255.0) * depth);
  depthBytes.x -= depthBytes.y / 255.0;
  if (depth >= 1.0)
    depthBytes = vec2(1.0, 1.0);
  color = vec4(encoded, depthBytes);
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
Fallback Off
}
