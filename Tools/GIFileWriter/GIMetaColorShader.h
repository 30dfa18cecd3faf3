#pragma once
// A shader whose Meta pass places texture coordinate 0 by the lightmap
// scale-offset and colours it with _Color: the meta pass's device tests,
// its benchmark and the GI sample scene draw their albedo with it.
#include <string_view>

namespace GIFileWriter
{
inline constexpr std::string_view kMetaColorShaderText = R"(Shader "Hidden/GI/MetaColor" {
Properties {
 _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
 Pass {
  Tags { "LightMode" = "Meta" }
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 orvex_LightmapST;
attribute highp vec4 _glesMultiTexCoord0;
void main() { gl_Position = glstate_matrix_mvp * vec4(_glesMultiTexCoord0.xy * orvex_LightmapST.xy + orvex_LightmapST.zw, 0.0, 1.0); }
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
in highp vec4 in_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * vec4(in_TEXCOORD0.xy * orvex_LightmapST.xy + orvex_LightmapST.zw, 0.0, 1.0); }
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
})";
} // namespace GIFileWriter
