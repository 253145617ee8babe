#include "engine/render/png_writer.h"

#include <zlib.h>

#include <cstddef>
#include <vector>

namespace bg {
namespace {

void AppendBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void AppendChunk(std::string& out, const char* type, const unsigned char* data, std::size_t size) {
  AppendBigEndian(out, static_cast<uint32_t>(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data), size);
  const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
  AppendBigEndian(out, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(size + 4))));
}

// Rows top down, each led by its filter byte: "up" (the difference from the row above) suits
// rendered frames, whose large flat areas repeat from row to row.
std::vector<unsigned char> FilteredRows(const uint8_t* rgba, int width, int height) {
  const std::size_t w = static_cast<std::size_t>(width), rowBytes = w * 3;
  std::vector<unsigned char> rows((rowBytes + 1) * static_cast<std::size_t>(height));
  std::vector<unsigned char> above(rowBytes, 0), current(rowBytes);
  unsigned char* out = rows.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = rgba + static_cast<std::size_t>(height - 1 - y) * w * 4;
    for (std::size_t x = 0; x < w; ++x) {
      for (std::size_t c = 0; c < 3; ++c)
        current[x * 3 + c] = source[x * 4 + c];
    }
    *out++ = 2;
    for (std::size_t i = 0; i < rowBytes; ++i)
      *out++ = static_cast<unsigned char>(current[i] - above[i]);
    above.swap(current);
  }
  return rows;
}

}  // namespace

bool EncodeFramePng(const uint8_t* rgba, int width, int height, std::string& png) {
  if (width <= 0 || height <= 0) return false;
  const std::vector<unsigned char> rows = FilteredRows(rgba, width, height);
  // zlib's fastest level: a 1280x720 frame deflates in a few milliseconds, where the higher
  // levels take several times longer for a file only a little smaller.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 1) !=
      Z_OK) {
    return false;
  }
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png.append(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header += std::string{8, 2, 0, 0, 0};  // 8 bits per channel, RGB, deflate, filters, no interlace
  AppendChunk(png, "IHDR", reinterpret_cast<const unsigned char*>(header.data()), header.size());
  AppendChunk(png, "IDAT", packed.data(), packedSize);
  AppendChunk(png, "IEND", nullptr, 0);
  return true;
}

}  // namespace bg
