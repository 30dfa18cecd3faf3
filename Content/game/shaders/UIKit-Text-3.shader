// The dynamic-font labels inside 3 soft-clipping panels: as "UIKit/Text",
// with the alpha faded out towards each panel's clip edge (the clip squares
// as in "Hidden/UIKit/Tinted 3"). Without it the labels of a list clipped
// inside a clipped screen fall back to the tinted shader and draw black.
Shader "Hidden/UIKit/Text 3" {
Properties {
 _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" { }
 _ClipRect0 ("Clip rectangle 0", Vector) = (0,0,0,0)
 _ClipParams0 ("Clip edge and rotation 0", Vector) = (1000,1000,0,1)
 _ClipRect1 ("Clip rectangle 1", Vector) = (0,0,0,0)
 _ClipParams1 ("Clip edge and rotation 1", Vector) = (1000,1000,0,1)
 _ClipRect2 ("Clip rectangle 2", Vector) = (0,0,0,0)
 _ClipParams2 ("Clip edge and rotation 2", Vector) = (1000,1000,0,1)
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
uniform highp vec4 _ClipRect1;
uniform highp vec4 _ClipParams1;
uniform highp vec4 _ClipRect2;
uniform highp vec4 _ClipParams2;
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute highp vec4 _glesMultiTexCoord0;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clip0;
varying highp vec2 clip1;
varying highp vec2 clip2;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    c = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    clip0 = vec2(_glesVertex.x * _ClipParams0.w - _glesVertex.y * _ClipParams0.z, _glesVertex.x * _ClipParams0.z + _glesVertex.y * _ClipParams0.w) * _ClipRect0.zw + _ClipRect0.xy;
    clip1 = vec2(_glesVertex.x * _ClipParams1.w - _glesVertex.y * _ClipParams1.z, _glesVertex.x * _ClipParams1.z + _glesVertex.y * _ClipParams1.w) * _ClipRect1.zw + _ClipRect1.xy;
    clip2 = vec2(_glesVertex.x * _ClipParams2.w - _glesVertex.y * _ClipParams2.z, _glesVertex.x * _ClipParams2.z + _glesVertex.y * _ClipParams2.w) * _ClipRect2.zw + _ClipRect2.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _ClipParams0;
uniform highp vec4 _ClipParams1;
uniform highp vec4 _ClipParams2;
varying lowp vec4 c;
varying highp vec2 uv;
varying highp vec2 clip0;
varying highp vec2 clip1;
varying highp vec2 clip2;
void main()
{
    mediump vec4 t = vec4(c.rgb, c.a * texture2D(_MainTex, uv).a);
    highp vec2 edge = (vec2(1.0) - abs(clip0)) * _ClipParams0.xy;
    highp float inside = min(edge.x, edge.y);
    edge = (vec2(1.0) - abs(clip1)) * _ClipParams1.xy;
    inside = min(inside, min(edge.x, edge.y));
    edge = (vec2(1.0) - abs(clip2)) * _ClipParams2.xy;
    inside = min(inside, min(edge.x, edge.y));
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
uniform highp vec4 _ClipRect1;
uniform highp vec4 _ClipParams1;
uniform highp vec4 _ClipRect2;
uniform highp vec4 _ClipParams2;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec4 in_TEXCOORD0;
out lowp vec4 c;
out highp vec2 uv;
out highp vec2 clip0;
out highp vec2 clip1;
out highp vec2 clip2;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    c = in_COLOR0;
    uv = in_TEXCOORD0.xy;
    clip0 = vec2(in_POSITION0.x * _ClipParams0.w - in_POSITION0.y * _ClipParams0.z, in_POSITION0.x * _ClipParams0.z + in_POSITION0.y * _ClipParams0.w) * _ClipRect0.zw + _ClipRect0.xy;
    clip1 = vec2(in_POSITION0.x * _ClipParams1.w - in_POSITION0.y * _ClipParams1.z, in_POSITION0.x * _ClipParams1.z + in_POSITION0.y * _ClipParams1.w) * _ClipRect1.zw + _ClipRect1.xy;
    clip2 = vec2(in_POSITION0.x * _ClipParams2.w - in_POSITION0.y * _ClipParams2.z, in_POSITION0.x * _ClipParams2.z + in_POSITION0.y * _ClipParams2.w) * _ClipRect2.zw + _ClipRect2.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump sampler2D _MainTex;
uniform highp vec4 _ClipParams0;
uniform highp vec4 _ClipParams1;
uniform highp vec4 _ClipParams2;
in lowp vec4 c;
in highp vec2 uv;
in highp vec2 clip0;
in highp vec2 clip1;
in highp vec2 clip2;
out mediump vec4 color;
void main()
{
    mediump vec4 t = vec4(c.rgb, c.a * texture(_MainTex, uv).a);
    highp vec2 edge = (vec2(1.0) - abs(clip0)) * _ClipParams0.xy;
    highp float inside = min(edge.x, edge.y);
    edge = (vec2(1.0) - abs(clip1)) * _ClipParams1.xy;
    inside = min(inside, min(edge.x, edge.y));
    edge = (vec2(1.0) - abs(clip2)) * _ClipParams2.xy;
    inside = min(inside, min(edge.x, edge.y));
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
