// The interface's TrueType font, rasterised into ImGui's atlas at the pixel sizes the interface
// draws, so that text is crisp on a small window and on a tall phone alike. ImGui's own 13 px
// bitmap font stays the atlas's first font (the developer overlay's).
//
// The atlas may only change between ImGui frames: a size first asked for inside a frame is drawn
// with the nearest size already rasterised and joins the atlas at the next Rebuild.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace bg {

class InterfaceFont {
 public:
  // The first of the system's candidate font files that exists; empty when none does.
  static std::string FindSystemFile();
  // Sizes are rounded to this grid before rasterising: whole pixels up to 24, then steps of 2
  // and, past 48, of 4 (a glyph scaled by under 5% still reads sharp).
  static int RoundedSize(float px);

  // Reads the font file; false with a one-line `error` naming it when it cannot be read.
  bool Load(const std::string& file, std::string& error);
  bool loaded() const { return !data_.empty(); }
  const std::string& file() const { return file_; }

  // The rasterised font nearest to `px` (null until the first Rebuild). When `px` rounds to a
  // size that is not rasterised yet, that size is asked for.
  ImFont* ForSize(float px);
  // Call between ImGui frames. Adds the sizes asked for since the last call (keeping those drawn
  // recently) and rebuilds `atlas`; true when it did, so the atlas texture must be uploaded again.
  bool Rebuild(ImFontAtlas& atlas);
  int rasterisedSizes() const { return static_cast<int>(sizes_.size()); }

 private:
  struct Size {
    int pixels;
    ImFont* font;
    uint64_t lastUsed;  // Rebuild count when it was last drawn
  };

  std::string file_;
  std::vector<unsigned char> data_;
  std::vector<Size> sizes_;
  std::vector<int> wanted_;
  uint64_t rebuilds_ = 0;
};

}  // namespace bg
