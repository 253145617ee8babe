/*
 * Builds, resizes and frees the OpenGL objects the renderer draws with, and turns driver errors
 * into text. A program is compiled, then linked, and replaces the previous one only when both
 * succeed. The framebuffer and the shadow map are asked for a size through Ensure, which keeps
 * what already fits and otherwise frees and builds anew, leaving no object behind on failure.
 * Allocation changes GL bindings without restoring the earlier ones, so callers bind what they
 * need afterwards.
 */
#include "engine/render/gl_objects.h"

#include <vector>

namespace bg {
namespace {

// The reported length includes the terminating zero, and at least one zeroed byte is kept, so a
// missing log gives an empty string. Trailing newlines and spaces are cut and inner newlines
// become spaces, which keeps the error on one line.
std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  std::string log(text.data());
  while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
    log.pop_back();
  for (char& c : log)
    c = c == '\n' ? ' ' : c;
  return log;
}

// Returns 0 on failure, a name GL never gives to a shader; otherwise the caller has to delete the
// result.
GLuint Compile(GLenum stage, const char* source, const char* name, std::string& error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader: " + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away with the program, so neither
  // outcome of the link has to free it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + " program: " + InfoLog(program, true);
    glDeleteProgram(program);
    return false;
  }
  // The old program is dropped only now, so a failed rebuild keeps the previous id. Uniform
  // locations belong to one program and must be looked up again after a rebuild.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

void GlFramebuffer::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = samples_ = 0;
}

bool GlFramebuffer::Ensure(int width, int height, int samples) {
  if (fbo_ && width == width_ && height == height_ && samples == samples_) return true;
  Release();
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  // A count of 0 gives plain single-sampled storage. Colour and depth take the same count, because
  // GL calls a framebuffer with mixed counts incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  samples_ = samples;
  return true;
}

void GlShadowMap::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  fbo_ = texture_ = 0;
  width_ = height_ = 0;
  // -1 matches neither setting, so SetFiltered reaches GL for the next texture instead of
  // returning early.
  filtered_ = -1;
}

bool GlShadowMap::Ensure(int width, int height) {
  if (fbo_ && width == width_ && height == height_) return true;
  Release();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Lookups beyond the map read depth 1, and the less-or-equal comparison passes for references up
  // to 1, so points outside the map count as lit.
  const GLfloat farthest[4] = {1, 1, 1, 1};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // There is no colour attachment; with a colour buffer still selected, GL 3.3 would report the
  // framebuffer incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  SetFiltered(true);
  return true;
}

void GlShadowMap::SetFiltered(bool filtered) {
  if (filtered_ == static_cast<int>(filtered)) return;
  filtered_ = filtered;
  const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace bg

namespace bg {

GlTextureArray::~GlTextureArray() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void GlTextureArray::Create(int size, const std::vector<std::vector<uint8_t>>& layers) {
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  // Rows are tightly packed bytes; under GL's default alignment of 4, a row of 6 texels would be
  // read as 8 bytes and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, size, size, static_cast<GLsizei>(layers.size()), 0,
               GL_RED, GL_UNSIGNED_BYTE, nullptr);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i), size, size, 1, GL_RED,
                    GL_UNSIGNED_BYTE, layers[i].data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The smaller levels are computed from level 0, so this has to follow the uploads.
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // One texel of one mipmap level per pixel where the texture is shrunk (no blend between texels
  // or levels): a quarter of the reads of bilinear filtering, and the detail is faint grain whose
  // steps do not show. Close up, where texels grow over several pixels, they blend.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

}  // namespace bg
