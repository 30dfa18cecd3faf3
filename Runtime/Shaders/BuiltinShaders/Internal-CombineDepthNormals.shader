// The camera's depth-normals texture of the deferred paths, made from their
// buffers: the view-space normal (from the normals buffer) in x and y by
// the stereographic projection, the linear 0-1 depth (from the depth
// texture) in z and w as two 8-bit parts. Where nothing was drawn: the far
// plane facing the camera.
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
 Pass {
  ZWrite Off
  ZTest Always
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
varying highp vec2 uv;
void main() {
  highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  mediump vec3 world = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
  // The view looks down -z: the third row of _WorldToCamera points forward.
  highp vec3 n = normalize(vec3(dot(vec3(_WorldToCamera[0][0], _WorldToCamera[1][0], _WorldToCamera[2][0]), world),
                                dot(vec3(_WorldToCamera[0][1], _WorldToCamera[1][1], _WorldToCamera[2][1]), world),
                                -dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), world)));
  highp vec2 encoded = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 parts = fract(vec2(1.0, 255.0) * depth);
  parts.x -= parts.y / 255.0;
  gl_FragColor = depth >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(encoded, parts);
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
out highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
in highp vec2 uv;
out mediump vec4 color;
void main() {
  highp float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  mediump vec3 world = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
  // The view looks down -z: the third row of _WorldToCamera points forward.
  highp vec3 n = normalize(vec3(dot(vec3(_WorldToCamera[0][0], _WorldToCamera[1][0], _WorldToCamera[2][0]), world),
                                dot(vec3(_WorldToCamera[0][1], _WorldToCamera[1][1], _WorldToCamera[2][1]), world),
                                -dot(vec3(_WorldToCamera[0][2], _WorldToCamera[1][2], _WorldToCamera[2][2]), world)));
  highp vec2 encoded = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 parts = fract(vec2(1.0, 255.0) * depth);
  parts.x -= parts.y / 255.0;
  color = depth >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(encoded, parts);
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
