// The UI kit's widgets inside 1 soft-clipping panel: as "UIKit/Tinted",
// with the alpha faded out towards each panel's clip edge. Per level N,
// the panel-space position turned by `_ClipParamsN`.zw (sine, cosine) and
// mapped by `_ClipRectN` (xy offset, zw scale) lands in the -1..1 clip
// square; the distance to its edge times `_ClipParamsN`.xy (edge sharpness)
// is the alpha, 0 outside. The innermost panel is level 0.
Shader "Hidden/UIKit/Tinted 1" {
Properties {
 _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" { }
 _ClipRect0 ("Clip rectangle 0", Vector) = (0,0,0,0)
 _ClipParams0 ("Clip edge and rotation 0", Vector) = (1000,1000,0,1)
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
uniform highp vec4 _ClipParams0;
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
    clip0 = vec2(_glesVertex.x * _ClipParams0.w - _glesVertex.y * _ClipParams0.z, _glesVertex.x * _ClipParams0.z + _glesVertex.y * _ClipParams0.w) * _ClipRect0.zw + _ClipRect0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _ClipParams0;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clip0;
void main()
{
    mediump vec4 t = texture2D(_MainTex, uv) * c;
    highp vec2 edge = (vec2(1.0) - abs(clip0)) * _ClipParams0.xy;
    highp float inside = min(edge.x, edge.y);
    t.a *= clamp(inside, 0.0, 1.0);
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
uniform highp vec4 _ClipParams0;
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
    clip0 = vec2(in_POSITION0.x * _ClipParams0.w - in_POSITION0.y * _ClipParams0.z, in_POSITION0.x * _ClipParams0.z + in_POSITION0.y * _ClipParams0.w) * _ClipRect0.zw + _ClipRect0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _MainTex;
uniform highp vec4 _ClipParams0;
in lowp vec4 c;
in highp vec2 uv;
in highp vec2 clip0;
out mediump vec4 color;
void main()
{
    mediump vec4 t = texture(_MainTex, uv) * c;
    highp vec2 edge = (vec2(1.0) - abs(clip0)) * _ClipParams0.xy;
    highp float inside = min(edge.x, edge.y);
    t.a *= clamp(inside, 0.0, 1.0);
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
