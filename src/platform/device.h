// Rendering, audio and device services that game code uses: sun light, sky, material colours,
// quality, audio volume, the developer log, the data folder, text files, web addresses, quit.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/math.h"

namespace bg {

enum class ShadowMode { None = 0, Hard = 1, Soft = 2 };
BG_ENUM_NAMES(ShadowMode, None, Hard, Soft);

// Fine detail the renderer lays over a material's colour, from a small procedural texture that
// repeats every `detailScale` metres on the object's faces.
enum class SurfaceDetail { Plain = 0, Grass, Asphalt, Dirt, Concrete, Wood, Brick };
BG_ENUM_NAMES(SurfaceDetail, Plain, Grass, Asphalt, Dirt, Concrete, Wood, Brick);

// A render material; game code sets its main colour (paint). A translucent material lets what
// lies behind show through by its colour's alpha: it is drawn after everything opaque and casts no
// shadow. Other materials ignore the alpha.
class Material : public Asset {
 public:
  Color color;
  Color emission{0, 0, 0, 1};
  float smoothness = 0.3f;
  bool translucent = false;
  SurfaceDetail surface = SurfaceDetail::Plain;
  float detailScale = 0;  // metres one repeat of the detail covers; 0: the surface's own size
  float patchiness = 0;   // 0..1: how much the colour varies in patches of about 20 m

  static void Describe(Fields<Material>& f) {
    f("color", &Material::color)("emission", &Material::emission);
    f("smoothness", &Material::smoothness).Range(0, 1)("translucent", &Material::translucent);
    f("surface", &Material::surface)("detailScale", &Material::detailScale).Min(0);
    f("patchiness", &Material::patchiness).Range(0, 1);
  }
};

// A sky for a scene (day, dusk, night are materials the clock switches).
class SkyMaterial : public Asset {
 public:
  Color zenith{0.25f, 0.45f, 0.85f, 1};
  Color horizon{0.75f, 0.85f, 0.95f, 1};
  Color ground{0.35f, 0.33f, 0.3f, 1};
  float ambient = 0.4f;  // ambient light intensity the sky gives the scene
  // Distance fog in the horizon's colour, from nothing at fogStart to full at fogEnd (metres);
  // 0 for either: from 60% of the view's reach to its end.
  float fogStart = 0, fogEnd = 0;
  float sunGlow = 0;      // brightness of the glow round the sun in the sky, times the sun's colour
  float sunStrength = 1;  // multiplies the sun's light under this sky (a night sky's moonlight)
  static void Describe(Fields<SkyMaterial>& f) {
    f("zenith", &SkyMaterial::zenith)("horizon", &SkyMaterial::horizon)("ground",
                                                                        &SkyMaterial::ground);
    f("ambient", &SkyMaterial::ambient).Min(0);
    f("fogStart", &SkyMaterial::fogStart).Min(0)("fogEnd", &SkyMaterial::fogEnd).Min(0);
    f("sunGlow", &SkyMaterial::sunGlow).Min(0)("sunStrength", &SkyMaterial::sunStrength).Min(0);
  }
};

// What reading a text file found.
enum class TextRead {
  Read,
  Missing,     // nothing at the path
  Unreadable,  // something is there but cannot be read (a folder, pipe or device, too large...)
};

class Device {
 public:
  virtual ~Device() = default;

  // Developer log: one line, to stderr and the log file.
  virtual void Log(std::string_view line) = 0;

  // Persistent data folder (ends without a separator).
  virtual const std::string& dataFolder() const = 0;
  // The whole of a regular file of bounded size, read without waiting on a pipe or device.
  // `text` is changed only when Read; Unreadable is also logged.
  virtual TextRead ReadTextFile(std::string_view path, std::string& text) const = 0;
  // Atomic replace: the file holds either the old or the new text, never a mix.
  virtual bool WriteTextFile(std::string_view path, std::string_view text) = 0;

  // Opens an http or https address in the user's browser; anything else is refused (false).
  virtual bool OpenUrl(std::string_view url) = 0;
  virtual void Quit() = 0;

  // Rendering settings.
  virtual void SetSunColor(Color c) = 0;
  virtual Color sunColor() const = 0;
  virtual void SetShadowMode(ShadowMode mode) = 0;
  virtual ShadowMode shadowMode() const = 0;
  virtual void SetSky(SkyMaterial* sky) = 0;
  virtual SkyMaterial* sky() const = 0;
  virtual int qualityLevel() const = 0;  // 0..5
  virtual void SetQualityLevel(int level) = 0;
  virtual float audioVolume() const = 0;  // 0..1, class-wide
  virtual void SetAudioVolume(float volume) = 0;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;

  // Window settings. The program applies them to its window each frame; a headless run keeps
  // them and shows nothing.
  virtual bool fullscreen() const = 0;
  virtual void SetFullscreen(bool on) = 0;
  virtual bool vsync() const = 0;
  virtual void SetVsync(bool on) = 0;
  // Most frames per second a window draws, kMinFrameRateCap..kMaxFrameRateCap; 0: no cap.
  // Values outside are refused (false).
  static constexpr int kMinFrameRateCap = 15;
  static constexpr int kMaxFrameRateCap = 1000;
  virtual int frameRateCap() const = 0;
  virtual bool SetFrameRateCap(int fps) = 0;
  // The window's size in screen points outside fullscreen; setting it resizes the window.
  // Sides outside kMinWindowSide..kMaxWindowSide are refused (false).
  static constexpr int kMinWindowSide = 320;
  static constexpr int kMaxWindowSide = 16384;
  virtual int windowWidth() const = 0;
  virtual int windowHeight() const = 0;
  virtual bool SetWindowSize(int width, int height) = 0;
};

}  // namespace bg
