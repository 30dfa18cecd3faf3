// The runner's blob shadow, drawn by a projector looking down at the track:
// a round spot of `_Color` multiplied onto what is below, darkest at the
// centre of the projector's square and gone at its rim, so the square's
// corners leave the track as it was; nothing outside the projector's near
// and far planes (`_ProjectorClip`'s x out of 0..1), so the runner's body
// above the ground stays as it is. Needs no texture.
Shader "Projector/Blob Shadow" {
Properties {
 _Color ("Shadow colour", Color) = (0.5,0.5,0.5,1)
}
SubShader {
 Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" }
 Pass {
  ZWrite Off
  Fog { Mode Off }
  Offset -1, -1
  Blend DstColor Zero
  Program "vp" {
  SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
uniform highp mat4 _ProjectorClip;
attribute highp vec4 _glesVertex;
varying highp vec4 uv;
varying highp float depth;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _Projector * _glesVertex; depth = (_ProjectorClip * _glesVertex).x; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
varying highp vec4 uv;
varying highp float depth;
void main()
{
    highp float d = length(uv.xy / uv.w - vec2(0.5)) * 2.0;
    if (depth < 0.0 || depth > 1.0)
        d = 1.0;
    gl_FragColor = mix(_Color, vec4(1.0), clamp((d - 0.35) / 0.65, 0.0, 1.0));
}
#endif
"
  }
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Projector;
uniform highp mat4 _ProjectorClip;
in highp vec4 in_POSITION0;
out highp vec4 uv;
out highp float depth;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = _Projector * in_POSITION0; depth = (_ProjectorClip * in_POSITION0).x; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp vec4 _Color;
in highp vec4 uv;
in highp float depth;
out mediump vec4 color;
void main()
{
    highp float d = length(uv.xy / uv.w - vec2(0.5)) * 2.0;
    if (depth < 0.0 || depth > 1.0)
        d = 1.0;
    color = mix(_Color, vec4(1.0), clamp((d - 0.35) / 0.65, 0.0, 1.0));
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
