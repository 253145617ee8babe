// The procedural detail textures of the surfaces (grass, asphalt, dirt, concrete, wood, brick):
// factors on a material's colour, RGB bytes where 128 leaves it unchanged. Each tiles seamlessly
// and comes out the same on every run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device.h"

namespace bg {

inline constexpr int kSurfaceDetailSize = 256;  // texels a side
inline constexpr int kSurfaceDetailLayers = static_cast<int>(SurfaceDetail::Brick) + 1;

// size * size * 3 bytes, rows along the texture's v.
std::vector<uint8_t> SurfaceDetailTexels(SurfaceDetail kind, int size = kSurfaceDetailSize);
// Metres one repeat covers when the material does not say.
float DefaultDetailScale(SurfaceDetail kind);

}  // namespace bg
