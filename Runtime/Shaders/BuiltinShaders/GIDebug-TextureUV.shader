// A GI debug texture over the quad: `_MainTex` at texture coordinate 0 (or
// the static lightmap coordinate 1 when `_StaticUV1` is 1) under the
// lightmap scale-offset, decoded as RGBM by `_Decode_HDR`.x when that is
// positive (value rgb x a x x), and sRGB-decoded when `_ConvertToLinearSpace`
// is 1; opaque, no depth test or write, culling off.
Shader "Hidden/GIDebug/TextureUV" {
Properties {
 _MainTex ("Texture", 2D) = "white" { }
 _StaticUV1 ("Static UV1", Float) = 0
 _Decode_HDR ("Decode HDR", Vector) = (-1,1,0,0)
 _ConvertToLinearSpace ("Convert", Float) = 0
}
SubShader {
 Pass {
  ZTest Always
  ZWrite Off
  Cull Off
  Fog { Mode Off }
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 orvex_LightmapST;
uniform highp float _StaticUV1;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute highp vec4 _glesMultiTexCoord1;
varying highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec2 source = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy : _glesMultiTexCoord0.xy;
  uv = source * orvex_LightmapST.xy + orvex_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
varying highp vec2 uv;
void main() {
  highp vec4 c = texture2D(_MainTex, uv);
  if (_Decode_HDR.x > 0.0) c.rgb = c.rgb * c.a * _Decode_HDR.x;
  if (_ConvertToLinearSpace > 0.5) c.rgb = c.rgb * (c.rgb * (c.rgb * 0.305306011 + 0.682171111) + 0.012522878);
  gl_FragColor = vec4(c.rgb, 1.0);
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 orvex_LightmapST;
uniform highp float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
in highp vec4 in_TEXCOORD1;
out highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * in_POSITION0;
  highp vec2 source = _StaticUV1 > 0.5 ? in_TEXCOORD1.xy : in_TEXCOORD0.xy;
  uv = source * orvex_LightmapST.xy + orvex_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
in highp vec2 uv;
out highp vec4 color;
void main() {
  highp vec4 c = texture(_MainTex, uv);
  if (_Decode_HDR.x > 0.0) c.rgb = c.rgb * c.a * _Decode_HDR.x;
  if (_ConvertToLinearSpace > 0.5) c.rgb = c.rgb * (c.rgb * (c.rgb * 0.305306011 + 0.682171111) + 0.012522878);
  color = vec4(c.rgb, 1.0);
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
