#include "engine/ui/interface_font.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bg {
namespace {

// The Debian packages scripts/install-deps installs, semi-bold first: it stays legible in white
// over a bright sky or grass at small sizes.
constexpr const char* kCandidates[] = {
    "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf",
    "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
    "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// Basic Latin and Latin-1 (the game's Portuguese words), dashes, quotes, bullet and ellipsis.
constexpr ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201E,
                               0x2022, 0x2022, 0x2026, 0x2026, 0};
// Sizes rasterised before the first frame: the interface's common ones at 1280x720.
constexpr int kFirstSizes[] = {14, 16, 18, 20, 22, 24, 28, 32};
// A size not drawn for this many frames leaves the atlas at its next rebuild.
constexpr uint64_t kUnusedFrames = 600;
constexpr std::size_t kMaxSizes = 24;

}  // namespace

std::string InterfaceFont::FindSystemFile() {
  std::error_code ec;
  for (const char* path : kCandidates)
    if (std::filesystem::is_regular_file(path, ec)) return path;
  return {};
}

int InterfaceFont::RoundedSize(float px) {
  const float clamped = std::clamp(px, 6.0f, 256.0f);
  const int step = clamped <= 24.5f ? 1 : clamped <= 49 ? 2 : 4;
  return static_cast<int>(std::lround(clamped / static_cast<float>(step))) * step;
}

bool InterfaceFont::Load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) data.clear();
  if (data.size() < 12) {
    error = "interface font " + file + ": cannot be read";
    return false;
  }
  file_ = file;
  data_ = std::move(data);
  wanted_.assign(std::begin(kFirstSizes), std::end(kFirstSizes));
  return true;
}

ImFont* InterfaceFont::ForSize(float px) {
  const int want = RoundedSize(px);
  Size* nearest = nullptr;
  for (Size& s : sizes_) {
    if (!nearest || std::abs(s.pixels - want) < std::abs(nearest->pixels - want)) nearest = &s;
  }
  if (nearest && nearest->pixels == want) {
    nearest->lastUsed = rebuilds_;
    return nearest->font;
  }
  if (loaded() && std::find(wanted_.begin(), wanted_.end(), want) == wanted_.end())
    wanted_.push_back(want);
  return nearest ? nearest->font : nullptr;
}

bool InterfaceFont::Rebuild(ImFontAtlas& atlas) {
  ++rebuilds_;
  if (!loaded() || wanted_.empty()) return false;
  std::vector<int> keep;
  for (const Size& s : sizes_)
    if (rebuilds_ - s.lastUsed < kUnusedFrames) keep.push_back(s.pixels);
  keep.insert(keep.end(), wanted_.begin(), wanted_.end());
  std::sort(keep.begin(), keep.end());
  keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
  if (keep.size() > kMaxSizes) keep.erase(keep.begin(), keep.end() - kMaxSizes);
  wanted_.clear();

  atlas.Clear();
  atlas.AddFontDefault();  // the overlay's font stays the first, ImGui's default
  sizes_.clear();
  for (int pixels : keep) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // one copy of the file serves every size
    // Sub-pixel placement only where a glyph is small enough for it to show.
    config.OversampleH = pixels <= 32 ? 2 : 1;
    config.OversampleV = 1;
    ImFont* font = atlas.AddFontFromMemoryTTF(data_.data(), static_cast<int>(data_.size()),
                                              static_cast<float>(pixels), &config, kGlyphs);
    if (font) sizes_.push_back({pixels, font, rebuilds_});
  }
  if (!atlas.Build()) {
    // A font stb cannot rasterise: fall back to the bitmap font alone rather than show nothing.
    atlas.Clear();
    atlas.AddFontDefault();
    atlas.Build();
    sizes_.clear();
    data_.clear();
  }
  return true;
}

}  // namespace bg
