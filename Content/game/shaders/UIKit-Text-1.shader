// The dynamic-font labels inside 1 soft-clipping panel: as "UIKit/Text",
// with the alpha faded out towards the panel's clip edge (the clip square
// as in "Hidden/UIKit/Tinted 1"). Without it a clipped list's labels fall
// back to the default shader.
Shader "Hidden/UIKit/Text 1" {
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
    mediump vec4 t = vec4(c.rgb, c.a * texture2D(_MainTex, uv).a);
    highp vec2 edge = (vec2(1.0) - abs(clip0)) * _ClipParams0.xy;
    t.a *= clamp(min(edge.x, edge.y), 0.0, 1.0);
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
    mediump vec4 t = vec4(c.rgb, c.a * texture(_MainTex, uv).a);
    highp vec2 edge = (vec2(1.0) - abs(clip0)) * _ClipParams0.xy;
    t.a *= clamp(min(edge.x, edge.y), 0.0, 1.0);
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
