// Small owners of GL objects: programs, framebuffers, the shadow map. Each needs a current
// context when it is created, resized or destroyed.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bg {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();
  // `name` labels compile and link errors.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  GLuint id() const { return id_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// A colour + depth framebuffer, multisampled when samples > 0.
class GlFramebuffer {
 public:
  GlFramebuffer() = default;
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;
  ~GlFramebuffer() { Release(); }
  // (Re)allocates when the size or sample count changed. False when the driver refuses.
  bool Ensure(int width, int height, int samples);
  GLuint id() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
};

// Depth texture the sun renders into, sampled with hardware depth comparison; the cascades' maps
// lie side by side in it.
class GlShadowMap {
 public:
  GlShadowMap() = default;
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;
  ~GlShadowMap() { Release(); }
  bool Ensure(int width, int height);
  // Bilinear comparison gives soft edges for almost nothing; hard shadows sample nearest.
  void SetFiltered(bool filtered);
  GLuint fbo() const { return fbo_; }
  GLuint texture() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  GLuint fbo_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
  int filtered_ = -1;
};

// A mipmapped array of RGB layers, all of one square size, repeating, filtered.
class GlTextureArray {
 public:
  GlTextureArray() = default;
  GlTextureArray(const GlTextureArray&) = delete;
  GlTextureArray& operator=(const GlTextureArray&) = delete;
  ~GlTextureArray();
  // `layers` holds size * size * 3 bytes per layer.
  void Create(int size, const std::vector<std::vector<uint8_t>>& layers);
  GLuint id() const { return texture_; }

 private:
  GLuint texture_ = 0;
};

}  // namespace bg
