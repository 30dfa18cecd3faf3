// Deferred shading's reflections. The G-buffer's specular (RT1) is what
// reflections are weighed by, and the built-in surfaces write none, so pass
// 0 (default reflection and probes) writes no reflection and pass 1
// composites it onto RT3 in the target's encoding.
Shader "Hidden/Internal-DeferredReflections" {
Properties {
 _CameraReflectionsTexture ("", 2D) = "black" { }
 _SrcBlend ("", Float) = 1
 _DstBlend ("", Float) = 0
}
SubShader {
 Pass {
  ZWrite Off
  ZTest Always
  Cull Off
  Blend [_SrcBlend] [_DstBlend]
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraGBufferTexture1;
uniform highp vec4 _ScreenParams;
varying highp vec3 worldPoint;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  gl_FragColor = vec4(texture2D(_CameraGBufferTexture1, uv).rgb * 0.0, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _CameraGBufferTexture1;
uniform highp vec4 _ScreenParams;
in highp vec3 worldPoint;
out mediump vec4 color;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  color = vec4(texture(_CameraGBufferTexture1, uv).rgb * 0.0, 0.0);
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
 Pass {
  ZWrite Off
  ZTest Always
  Cull Off
  Blend [_SrcBlend] [_DstBlend]
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraReflectionsTexture;
uniform highp vec4 _ScreenParams;
uniform mediump float _DstBlend;
varying highp vec3 worldPoint;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  mediump vec3 reflection = texture2D(_CameraReflectionsTexture, uv).rgb;
  gl_FragColor = _DstBlend == 0.0 ? vec4(exp2(-reflection), 1.0) : vec4(reflection, 0.0);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 worldPoint;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  // A quad brings the world point of its corner as its normal; a volume is
  // drawn at its world points.
  worldPoint = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _CameraReflectionsTexture;
uniform highp vec4 _ScreenParams;
uniform mediump float _DstBlend;
in highp vec3 worldPoint;
out mediump vec4 color;
void main() {
  highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  mediump vec3 reflection = texture(_CameraReflectionsTexture, uv).rgb;
  color = _DstBlend == 0.0 ? vec4(exp2(-reflection), 1.0) : vec4(reflection, 0.0);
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
