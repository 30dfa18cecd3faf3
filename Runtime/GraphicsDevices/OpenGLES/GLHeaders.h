/*
 * Brings in the OpenGL ES core and extension types, then fills the gap to desktop GL with missing
 * enums and function-pointer types, so one code base can name both APIs. Everything here is
 * compile-time: no function is loaded, and a pointer type says nothing about whether the running
 * context offers the call. The headers come first because each enum below sits behind #ifndef and
 * must yield to a definition they already made.
 */
#pragma once
// GL types and enums only: no prototypes, so nothing links against GL and
// every call goes through the entry-point table.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl32.h>
// The extension header needs the core types first.
#include <GLES2/gl2ext.h>

// Desktop core names the ES headers lack.
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#ifndef GL_POLYGON_OFFSET_LINE
#define GL_POLYGON_OFFSET_LINE 0x2A02
#endif
#ifndef GL_POLYGON_OFFSET_POINT
#define GL_POLYGON_OFFSET_POINT 0x2A01
#endif
#ifndef GL_LINE_SMOOTH
#define GL_LINE_SMOOTH 0x0B20
#endif
#ifndef GL_POLYGON_SMOOTH
#define GL_POLYGON_SMOOTH 0x0B41
#endif
#ifndef GL_COLOR_LOGIC_OP
#define GL_COLOR_LOGIC_OP 0x0BF2
#endif
#ifndef GL_DEPTH_CLAMP
#define GL_DEPTH_CLAMP 0x864F
#endif
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
#ifndef GL_PRIMITIVE_RESTART
// Unlike the fixed-index variant, the restart value is set by the application rather than being
// the largest value of the index type.
#define GL_PRIMITIVE_RESTART 0x8F9D
#endif
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#ifndef GL_LINE
#define GL_LINE 0x1B01
#endif
#ifndef GL_FILL
#define GL_FILL 0x1B02
#endif
#ifndef GL_STEREO
#define GL_STEREO 0x0C33
#endif
#ifndef GL_QUERY_BUFFER
#define GL_QUERY_BUFFER 0x9192
#endif
#ifndef GL_PARAMETER_BUFFER
#define GL_PARAMETER_BUFFER 0x80EE
#endif
#ifndef GL_TEXTURE_LOD_BIAS
#define GL_TEXTURE_LOD_BIAS 0x8501
#endif
#ifndef GL_RGB32F
#define GL_RGB32F 0x8815
#endif

typedef void(GL_APIENTRYP PFNGLDRAWBUFFERPROC)(GLenum buffer);
typedef void(GL_APIENTRYP PFNGLPOLYGONMODEPROC)(GLenum face, GLenum mode);
// Takes a double, unlike the float of ES glClearDepthf, so the two entry points cannot share a
// pointer type.
typedef void(GL_APIENTRYP PFNGLCLEARDEPTHPROC)(double depth);
// The trailing underscore keeps this name apart from the one gl2ext.h declares. In this extension
// a length of 0 means a null-terminated label, where KHR_debug uses a negative length.
typedef void(GL_APIENTRYP PFNGLLABELOBJECTEXTPROC_)(GLenum type, GLuint object, GLsizei length, const GLchar* label);
typedef void(GL_APIENTRYP PFNGLGETOBJECTLABELEXTPROC_)(GLenum type, GLuint object, GLsizei bufSize, GLsizei* length,
                                                       GLchar* label);
// Source and destination are whatever is bound to the read and draw framebuffer targets, so both
// must be bound first.
typedef void(GL_APIENTRYP PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC_)(void);
// The named (direct-state-access) forms the call layer uses; desktop
// only, so the ES headers do not declare them.
typedef void(GL_APIENTRYP PFNGLCREATEBUFFERSPROC_)(GLsizei n, GLuint* buffers);
typedef void(GL_APIENTRYP PFNGLNAMEDBUFFERDATAPROC_)(GLuint buffer, GLsizeiptr size, const void* data, GLenum usage);
typedef void(GL_APIENTRYP PFNGLNAMEDBUFFERSUBDATAPROC_)(GLuint buffer, GLintptr offset, GLsizeiptr size,
                                                        const void* data);
typedef void*(GL_APIENTRYP PFNGLMAPNAMEDBUFFERRANGEPROC_)(GLuint buffer, GLintptr offset, GLsizeiptr length,
                                                          GLbitfield access);
// GL_FALSE means the contents were lost while mapped and have to be written again.
typedef GLboolean(GL_APIENTRYP PFNGLUNMAPNAMEDBUFFERPROC_)(GLuint buffer);
// The offset counts from the start of the mapped range, not of the buffer: after mapping at 256,
// flushing from byte 300 takes offset 44.
typedef void(GL_APIENTRYP PFNGLFLUSHMAPPEDNAMEDBUFFERRANGEPROC_)(GLuint buffer, GLintptr offset, GLsizeiptr length);
typedef void(GL_APIENTRYP PFNGLCREATETEXTURESPROC_)(GLenum target, GLsizei n, GLuint* textures);
typedef void(GL_APIENTRYP PFNGLCREATERENDERBUFFERSPROC_)(GLsizei n, GLuint* renderbuffers);
typedef void(GL_APIENTRYP PFNGLNAMEDRENDERBUFFERSTORAGEPROC_)(GLuint renderbuffer, GLenum internalformat, GLsizei width,
                                                              GLsizei height);
typedef void(GL_APIENTRYP PFNGLNAMEDRENDERBUFFERSTORAGEMULTISAMPLEPROC_)(GLuint renderbuffer, GLsizei samples,
                                                                         GLenum internalformat, GLsizei width,
                                                                         GLsizei height);
typedef GLenum(GL_APIENTRYP PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC_)(GLuint framebuffer, GLenum target);
typedef void(GL_APIENTRYP PFNGLGETNAMEDFRAMEBUFFERPARAMETERIVPROC_)(GLuint framebuffer, GLenum pname, GLint* param);
typedef void(GL_APIENTRYP PFNGLGETNAMEDFRAMEBUFFERATTACHMENTPARAMETERIVPROC_)(GLuint framebuffer, GLenum attachment,
                                                                              GLenum pname, GLint* params);
typedef void(GL_APIENTRYP PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC_)(GLuint framebuffer, GLenum src);
typedef void(GL_APIENTRYP PFNGLBLITNAMEDFRAMEBUFFERPROC_)(GLuint readFramebuffer, GLuint drawFramebuffer, GLint srcX0,
                                                          GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                                          GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                                          GLenum filter);
#ifndef GL_SCALED_RESOLVE_NICEST_EXT
// Passed as the filter of a framebuffer blit that resolves and scales in one step.
#define GL_SCALED_RESOLVE_NICEST_EXT 0x90BB
#endif
