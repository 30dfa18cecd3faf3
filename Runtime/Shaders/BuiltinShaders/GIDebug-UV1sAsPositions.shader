// A renderer's lightmap UV layout: each vertex placed at its lightmap
// coordinate (1 for the static layout when `_StaticUV1` is 1, else 2) under
// the lightmap scale-offset, in `_Color`, alpha blended; no depth test or
// write, culling off.
Shader "Hidden/GIDebug/UV1sAsPositions" {
Properties {
 _Color ("Color", Color) = (1,1,1,1)
 _StaticUV1 ("Static UV1", Float) = 0
}
SubShader {
 Pass {
  ZTest Always
  ZWrite Off
  Cull Off
  Blend SrcAlpha OneMinusSrcAlpha
  Fog { Mode Off }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 orvex_LightmapST;
uniform highp vec4 orvex_DynamicLightmapST;
uniform highp float _StaticUV1;
attribute highp vec4 _glesMultiTexCoord1;
attribute highp vec4 _glesMultiTexCoord2;
void main() {
  highp vec2 uv = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy * orvex_LightmapST.xy + orvex_LightmapST.zw
                                   : _glesMultiTexCoord2.xy * orvex_DynamicLightmapST.xy + orvex_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 orvex_LightmapST;
uniform highp vec4 orvex_DynamicLightmapST;
uniform highp float _StaticUV1;
in highp vec4 in_TEXCOORD1;
in highp vec4 in_TEXCOORD2;
void main() {
  highp vec2 uv = _StaticUV1 > 0.5 ? in_TEXCOORD1.xy * orvex_LightmapST.xy + orvex_LightmapST.zw
                                   : in_TEXCOORD2.xy * orvex_DynamicLightmapST.xy + orvex_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform lowp vec4 _Color;
out highp vec4 color;
void main() { color = _Color; }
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
