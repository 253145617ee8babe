// The mobile advertising service: banner, interstitial and rewarded advertisements for unit
// identifiers that scene data supplies.
//
// Loads run in the background and finish after the network's latency. Every event (loaded,
// failed to load, opened, closed, earned reward) reaches the handlers on the main thread, after
// the frame's physics steps and before the frame's per-frame updates, never from inside a call
// that caused it. Destroying an advertisement object cancels its load, removes what it shows and
// drops its undelivered events, so a handler never runs for an advertisement that is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bg {

enum class AdEventKind { Loaded, FailedToLoad, Opened, Closed, EarnedReward };

enum class AdErrorCode { None, InvalidRequest, NetworkError, NoFill };

struct AdReward {
  std::string type;
  int amount = 0;
};

struct AdEvent {
  AdEventKind kind = AdEventKind::Loaded;
  AdErrorCode error = AdErrorCode::None;  // FailedToLoad
  std::string message;                    // FailedToLoad: the failure's text
  AdReward reward;                        // EarnedReward
};

using AdHandler = std::function<void(const AdEvent&)>;

// What a load asks for. A default request carries no targeting, keywords or extras.
struct AdRequest {
  static AdRequest Default() { return {}; }
};

enum class AdSize { Banner };  // the standard 320 x 50 banner
enum class AdPosition { Top, Bottom };

// Common to every kind of advertisement.
class Ad {
 public:
  virtual ~Ad() = default;
  virtual const std::string& unitId() const = 0;
  // Adds a handler for one kind of event (several may be added).
  virtual void Subscribe(AdEventKind kind, AdHandler handler) = 0;
  // Starts loading. While a load is in flight another request is ignored; a ready
  // advertisement stays ready until shown, whatever a later load does.
  virtual void Load(const AdRequest& request) = 0;
  // Ready: loaded and not shown since.
  virtual bool IsLoaded() const = 0;
};

// A strip at the top or bottom of the screen, displayed as soon as it has loaded; the player
// may open it (Opened), and closing what opened sends Closed.
class BannerView : public Ad {};

// A full-screen advertisement with a close button ("AdCloseButton").
class InterstitialAd : public Ad {
 public:
  // Shows a ready advertisement (Opened, then Closed when the player closes it); ignored when
  // none is ready.
  virtual void Show() = 0;
  virtual bool isShowing() const = 0;
};

// A full-screen advertisement with a countdown: EarnedReward when it completes, then the close
// button appears.
class RewardedAd : public Ad {
 public:
  virtual void Show() = 0;  // as InterstitialAd::Show
  virtual bool isShowing() const = 0;
};

// The service (Services::ads). Objects it creates belong to the caller.
class Ads {
 public:
  virtual ~Ads() = default;
  virtual std::unique_ptr<BannerView> CreateBanner(std::string unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string unitId) = 0;
  virtual std::unique_ptr<RewardedAd> CreateRewarded(std::string unitId) = 0;
};

}  // namespace bg
