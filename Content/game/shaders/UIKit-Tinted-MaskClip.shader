// The UI kit's widgets inside a texture-masked panel: as "UIKit/Tinted",
// with the alpha times the alpha of `_ClipMask`, read where `_ClipRect0`
// maps the panel-space position into the -1..1 clip square (the mask
// spans the square).
Shader "Hidden/UIKit/Tinted (MaskClip)" {
Properties {
 _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" { }
 _ClipRect0 ("Clip rectangle 0", Vector) = (0,0,0,0)
 _ClipMask ("Clip mask", 2D) = "white" { }
}
SubShader {
 Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
 Pass {
  ZWrite Off
  Cull Off
  Fog { Mode Off }
  Blend SrcAlpha OneMinusSrcAlpha
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _ClipRect0;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clip0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    c = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    clip0 = _glesVertex.xy * _ClipRect0.zw + _ClipRect0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _ClipMask;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clip0;
void main()
{
    mediump vec4 t = texture2D(_MainTex, uv) * c;
    t.a *= texture2D(_ClipMask, clip0 * 0.5 + 0.5).a;
    gl_FragColor = t;
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _ClipRect0;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 c;
out highp vec2 uv;
out highp vec2 clip0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    c = in_COLOR0;
    uv = in_TEXCOORD0.xy;
    clip0 = in_POSITION0.xy * _ClipRect0.zw + _ClipRect0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _MainTex;
uniform mediump sampler2D _ClipMask;
in lowp vec4 c;
in highp vec2 uv;
in highp vec2 clip0;
out mediump vec4 color;
void main()
{
    mediump vec4 t = texture(_MainTex, uv) * c;
    t.a *= texture(_ClipMask, clip0 * 0.5 + 0.5).a;
    color = t;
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
