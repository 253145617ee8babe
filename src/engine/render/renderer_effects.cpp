// Tyre marks and dust, drawn blended over the finished opaque picture: marks as strips just above
// the ground, puffs as camera-facing discs. Their buffers grow to the largest pools seen and are
// reused, so a steady frame allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/renderer.h"
#include "engine/render/shaders.h"

namespace bg {
namespace {

constexpr float kMarkLift = 0.012f;   // m above the ground, over the flat cover laid on it
constexpr int kMarkFloats = 5;        // position, strength, across
constexpr int kPuffFloats = 8;        // centre, size, colour
constexpr float kPuffFadeIn = 0.12f;  // of a puff's life

void SetVec3(GLint location, Vec3 v) {
  glUniform3f(location, v.x, v.y, v.z);
}

// How dark a segment end still is: full for most of its life, fading over the last fifth.
float Aged(float strength, float age, float lifetime) {
  // A mark with a lifetime of 20 s keeps full strength until 16 s. At 18 s left is 0.1, so it
  // shows at half strength, and at 20 s it reaches 0.
  const float left = 1 - age / lifetime;
  return strength * Clamp01(left * 5);
}

}  // namespace

bool Renderer::InitEffects(std::string& error) {
  // Both programs are built before any GL object is created, so a failed build returns with no
  // buffers or vertex arrays left behind.
  if (!markProgram_.Build("tyre marks", shaders::kMarkVertex, shaders::kMarkFragment, error) ||
      !puffProgram_.Build("dust", shaders::kPuffVertex, shaders::kPuffFragment, error)) {
    return false;
  }
  glGenVertexArrays(1, &markVao_);
  glGenBuffers(1, &markBuffer_);
  glGenBuffers(1, &markIndices_);
  // The vertex array records each attribute together with the buffer bound when its pointer is
  // set, so buffer and layout must be given in this order.
  glBindVertexArray(markVao_);
  glBindBuffer(GL_ARRAY_BUFFER, markBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kMarkFloats * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kMarkFloats * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  // The index buffer binding belongs to the vertex array, so it has to be made while markVao_ is
  // bound. DrawTyreMarks relies on it when it fills and reads the indices without binding them
  // again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, markIndices_);

  // The corners run round the square, as the four-vertex triangle fan in DrawPuffs needs.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &puffVao_);
  glGenBuffers(1, &puffCorners_);
  glGenBuffers(1, &puffBuffer_);
  glBindVertexArray(puffVao_);
  glBindBuffer(GL_ARRAY_BUFFER, puffCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, puffBuffer_);
  // Both attributes read the same eight-float record: location 1 takes centre and size from byte
  // 0, location 2 the colour from byte 16. The divisor of 1 steps them once per puff instead of
  // once per corner.
  for (GLuint location = 1; location <= 2; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kPuffFloats * sizeof(float),
                          reinterpret_cast<const void*>((location - 1) * 4 * sizeof(float)));
  }
  glBindVertexArray(0);
  return true;
}

void Renderer::DeleteEffects() {
  for (GLuint* vao : {&markVao_, &puffVao_})
    if (*vao) glDeleteVertexArrays(1, vao);
  for (GLuint* buffer : {&markBuffer_, &markIndices_, &puffCorners_, &puffBuffer_})
    if (*buffer) glDeleteBuffers(1, buffer);
  // Zeroed names make a second call do nothing.
  markVao_ = puffVao_ = markBuffer_ = markIndices_ = puffCorners_ = puffBuffer_ = 0;
}

void Renderer::EffectsPass(const View& view, const Sun& sun, const SkyMaterial& sky) {
  // With nothing registered, the pass leaves before touching any GL state.
  if (tyreMarks_.empty() && particles_.empty()) return;
  glEnable(GL_BLEND);
  // Colour blends by source alpha, while the target's own alpha is kept as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  // Without depth writes, overlapping puffs, which are not sorted, cannot cut pieces out of one
  // another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // Marks come first so that dust blends over them.
  DrawTyreMarks(view, sky);
  DrawPuffs(view, sun, sky);
  // State goes back to fixed values, not saved ones: whatever draws next gets culling and depth
  // writes on and blending off.
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::DrawTyreMarks(const View& view, const SkyMaterial& sky) {
  markVertices_.clear();
  std::size_t segments = 0;
  for (const TyreMarks* marks : tyreMarks_) {
    const float now = static_cast<float>(marks->engine().time().time());
    for (const TyreMarks::Segment& s : marks->segments()) {
      const float age = now - s.laidAt;
      // Expired segments may still be in the list; skipping them here also keeps Aged from
      // dividing by a lifetime of 0 for any age from 0 up.
      if (age >= marks->lifetime) continue;
      const Vec3 along = s.to - s.from;
      // Half the width to either side, square to both the ground normal and the direction of
      // travel, so the strip lies flat on a slope too.
      const Vec3 side = Cross(s.normal, along).Normalized() * (0.5f * s.width);
      const Vec3 lift = s.normal * kMarkLift;
      // Each end has its own strength, and interpolation grades the strip between them; the age is
      // shared by the whole segment.
      const float a = Aged(s.strengthFrom, age, marks->lifetime);
      const float b = Aged(s.strengthTo, age, marks->lifetime);
      // The corners go round the quad, which the index pattern 0 1 2, 0 2 3 below depends on. The
      // last value is the side of the strip, from which the shader softens the edges.
      for (const auto& [at, strength, across] :
           {std::tuple{s.from - side, a, -1.0f}, std::tuple{s.from + side, a, 1.0f},
            std::tuple{s.to + side, b, 1.0f}, std::tuple{s.to - side, b, -1.0f}}) {
        const Vec3 p = at + lift;
        markVertices_.insert(markVertices_.end(), {p.x, p.y, p.z, strength, across});
      }
      ++segments;
    }
  }
  if (segments == 0) return;
  glBindVertexArray(markVao_);
  glBindBuffer(GL_ARRAY_BUFFER, markBuffer_);
  // Growth reserves twice the need: 100 segments over capacity reserve 200, that is 800 vertices
  // of 20 bytes. Later frames up to 200 segments reuse the storage.
  if (segments > markCapacity_) {
    markCapacity_ = segments * 2;
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(markCapacity_ * 4 * kMarkFloats * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    std::vector<uint32_t> quads;
    // Indices depend only on the quad's number, so they are written once for the whole capacity;
    // quad 1 gives 4 5 6, 4 6 7.
    for (uint32_t q = 0; q < markCapacity_; ++q)
      for (uint32_t v : {0u, 1u, 2u, 0u, 2u, 3u})
        quads.push_back(q * 4 + v);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(uint32_t)),
                 quads.data(), GL_STATIC_DRAW);
  }
  // Only this frame's vertices are replaced. Whatever lies behind them is stale, and the index
  // count of the draw keeps it from being read.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(markVertices_.size() * sizeof(float)),
                  markVertices_.data());
  glUseProgram(markProgram_.id());
  glUniformMatrix4fv(markProgram_.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
  const Vec2 fog = FogRange(view, sky);
  glUniform2f(markProgram_.Uniform("uFogRange"), fog.x, fog.y);
  // Besides the lift in metres, the offset pulls marks towards the eye in depth, so they do not
  // flicker against the ground where depth steps are coarse.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -2);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(segments * 6), GL_UNSIGNED_INT, nullptr);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void Renderer::DrawPuffs(const View& view, const Sun& sun, const SkyMaterial& sky) {
  puffInstances_.clear();
  for (const Particles* pool : particles_) {
    for (const Particles::Puff& p : pool->puffs()) {
      const float t = p.age / p.life;
      // Opacity rises over the first 12% of life, then falls with the square of what is left:
      // about 0.44 at t = 0.06, 0.77 at 0.12 and 0.25 at 0.5.
      const float fade = Clamp01(t / kPuffFadeIn) * (1 - t) * (1 - t);
      puffInstances_.insert(puffInstances_.end(),
                            {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                             p.color.b, p.color.a * fade});
    }
  }
  const std::size_t count = puffInstances_.size() / kPuffFloats;
  if (count == 0) return;
  glBindVertexArray(puffVao_);
  glBindBuffer(GL_ARRAY_BUFFER, puffBuffer_);
  // Same growth rule as for the marks; the corners never change, so only the instance buffer is
  // resized.
  if (count > puffCapacity_) {
    puffCapacity_ = count * 2;
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(puffCapacity_ * kPuffFloats * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(puffInstances_.size() * sizeof(float)),
                  puffInstances_.data());
  glUseProgram(puffProgram_.id());
  glUniformMatrix4fv(puffProgram_.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
  // The camera's own axes in world space: the vertex shader spreads the corners along them, which
  // turns each disc to the view.
  SetVec3(puffProgram_.Uniform("uRight"), view.rotation * Vec3::Right());
  SetVec3(puffProgram_.Uniform("uUp"), view.rotation * Vec3::Up());
  // Dust scatters the light it stands in: the sky's, and half the sun's whatever way it faces.
  SetVec3(puffProgram_.Uniform("uLight"), SkyLight(sky) * sky.ambient + sun.color * 0.6f);
  // Far dust fades into whatever the view was cleared to, so it does not stand out against the
  // background.
  const Color fogColor = view.clearToSky ? sky.horizon : view.clear;
  SetVec3(puffProgram_.Uniform("uFogColor"), Vec3{fogColor.r, fogColor.g, fogColor.b});
  const Vec2 fog = FogRange(view, sky);
  glUniform2f(puffProgram_.Uniform("uFogRange"), fog.x, fog.y);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(count));
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

}  // namespace bg
