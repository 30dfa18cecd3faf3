#pragma once
// A shader whose Meta pass places texture coordinate 0 by the lightmap
// scale-offset and colours it with _Color, and a material of it: what the
// meta pass's device tests and benchmarks draw.
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"

#include <string>

namespace gitest
{
inline Material* MakeMetaColorMaterial(const ColorRGBAf& colour)
{
    const std::string text = R"(Shader "Hidden/GITest/MetaColor" {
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
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    shader->Reset();
    shader->SetScriptText(text.data(), text.size());
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), colour);
    return material;
}
} // namespace gitest
