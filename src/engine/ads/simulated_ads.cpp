/*
 * Keeps one slot per advertisement and moves it along once a frame. Load decides a request's
 * outcome and hands it to the loader; CollectLoads turns finished results into queued events, and
 * Dispatch applies them to the slot before calling its handlers. Showing and closing change the
 * slot at once but report through the same queue. Requests, events and click actions carry a
 * slot's id rather than a pointer, so whatever arrives after an advertisement was released finds
 * no slot and is dropped.
 */
#include "engine/ads/simulated_ads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/ads/ads_frame_hook.h"
#include "engine/ads/simulated_full_screen_ad.h"
#include "platform/device.h"
#include "platform/input.h"

namespace bg {
namespace {

// Frame times are sums of floats; a load due "now" must not miss its frame by rounding.
constexpr double kDueEpsilon = 1e-6;

AdEvent EventOf(AdEventKind kind) {
  AdEvent e;
  e.kind = kind;
  return e;
}

// Rounds up, so 4.2 seconds read "5 s" and a countdown still running never reads 0.
std::string CountdownText(float remaining) {
  return "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))) + " s";
}

}  // namespace

SimulatedAds::SimulatedAds(Engine& engine, Options options)
    : engine_(engine), loader_(options.clock) {
  hook_ = std::make_unique<AdsFrameHook>(engine_, *this);
  engine_.services().ads = this;
}

// The game's advertisement objects may outlive the service. They share their slots and test
// `owner` before each call, so clearing it turns Load and Show into no-ops; the buttons left on
// screen hold `this` and are disarmed for the same reason.
SimulatedAds::~SimulatedAds() {
  for (auto& slot : slots_) {
    slot->strip.Disarm();
    slot->page.Disarm();
    slot->owner = nullptr;
  }
  // Another service may have been installed since, and it must stay.
  if (engine_.services().ads == this) engine_.services().ads = nullptr;
}

std::shared_ptr<AdSlot> SimulatedAds::NewSlot(AdKind kind, std::string unitId) {
  auto slot = std::make_shared<AdSlot>();
  // Ids are not reused, so a late result cannot reach a newer advertisement by mistake.
  slot->id = nextId_++;
  slot->kind = kind;
  slot->unitId = std::move(unitId);
  slot->owner = this;
  slots_.push_back(slot);
  return slot;
}

// The size is ignored: ShowStrip lays out one fixed size.
std::unique_ptr<BannerView> SimulatedAds::CreateBanner(std::string unitId, AdSize,
                                                       AdPosition position) {
  auto slot = NewSlot(AdKind::Banner, std::move(unitId));
  slot->position = position;
  return std::make_unique<SimulatedAd<BannerView>>(std::move(slot));
}

std::unique_ptr<InterstitialAd> SimulatedAds::CreateInterstitial(std::string unitId) {
  return std::make_unique<SimulatedFullScreenAd<InterstitialAd>>(
      NewSlot(AdKind::Interstitial, std::move(unitId)));
}

std::unique_ptr<RewardedAd> SimulatedAds::CreateRewarded(std::string unitId) {
  return std::make_unique<SimulatedFullScreenAd<RewardedAd>>(
      NewSlot(AdKind::Rewarded, std::move(unitId)));
}

std::shared_ptr<AdSlot> SimulatedAds::Find(uint64_t id) const {
  for (const auto& slot : slots_)
    if (slot->id == id) return slot;
  return nullptr;
}

// Called from the advertisement's destructor, whose own reference keeps `slot` valid after the
// erase. `released` stops a Dispatch that is still going through this slot's handlers.
void SimulatedAds::Release(AdSlot& slot) {
  slot.strip.Remove();
  slot.page.Remove();
  slot.released = true;
  slot.owner = nullptr;
  std::erase_if(slots_, [&](const auto& s) { return s.get() == &slot; });
}

// ---- requests ----

// Read at every request, so that settings changed while the scene runs apply at once; each
// distinct problem with them is logged once.
const SimulatedAdNetwork& SimulatedAds::Network() {
  return engine_.hasScene() ? NetworkOf(engine_.scene()) : defaults_;
}

const SimulatedAdNetwork& SimulatedAds::NetworkOf(const Scene& scene) {
  const SimulatedAdNetwork* found = nullptr;
  for (const auto& asset : scene.assets()) {
    found = dynamic_cast<const SimulatedAdNetwork*>(asset.get());
    if (found) break;
  }
  if (!found) return defaults_;
  std::string problems;
  // The returned reference points to this member and the next call overwrites it, so callers copy
  // what they need to keep.
  network_ = found->Sanitized(problems);
  if (!problems.empty() && (found != reported_ || problems != reportedProblems_)) {
    reported_ = found;
    reportedProblems_ = problems;
    Log("scene '" + scene.name() + "', SimulatedAdNetwork '" + found->name() + "': " + problems);
  }
  return network_;
}

bool SimulatedAds::Chance(float probability) {
  if (probability <= 0) return false;
  if (probability >= 1) return true;  // certain outcomes leave the random sequence alone
  return engine_.random().Value() < probability;
}

// The failure draw comes first, and the fill draw applies only to requests that survive it. With
// failureRate 0.5 and fillRate 0.8, about 50% end in NetworkError, 10% in NoFill and 40% load. An
// empty unit id is refused without drawing a random number.
AdErrorCode SimulatedAds::DecideOutcome(const SimulatedAdNetwork& network,
                                        const std::string& unitId) {
  if (unitId.empty()) return AdErrorCode::InvalidRequest;
  if (Chance(network.failureRate)) return AdErrorCode::NetworkError;
  if (!Chance(network.fillRate)) return AdErrorCode::NoFill;
  return AdErrorCode::None;
}

void SimulatedAds::Load(AdSlot& slot) {
  // One request per slot at a time: the flag is cleared in ApplyLoad when the result is delivered,
  // not when the loader finishes.
  if (slot.loading) return;
  const SimulatedAdNetwork& network = Network();
  slot.loading = true;
  AdLoader::Request r;
  r.slot = slot.id;
  r.serial = nextSerial_++;
  r.due = engine_.time().unscaledTime() + network.latency;
  r.dueReal = std::chrono::steady_clock::now() +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(network.latency));
  // Decided now rather than when the result is collected, so random numbers are drawn in the order
  // of the Load calls, whatever the loader's timing.
  r.outcome = DecideOutcome(network, slot.unitId);
  r.failureMessage = network.failureMessage;
  r.unitId = slot.unitId;
  loader_.Submit(std::move(r));
}

// ---- showing ----

void SimulatedAds::Show(AdSlot& slot) {
  if (!slot.loaded || slot.showing || !engine_.hasScene()) return;
  // Showing uses up the load; another Show needs a new Load first.
  slot.loaded = false;
  slot.showing = true;
  const bool rewarded = slot.kind == AdKind::Rewarded;
  // The click action captures the id, and ClosePage looks the slot up again, because the slot may
  // be gone by the time of the click.
  const uint64_t id = slot.id;
  slot.page.ShowPage(engine_.scene(), slot.headline, !rewarded, [this, id] { ClosePage(id); });
  if (rewarded) {
    const SimulatedAdNetwork& network = Network();
    slot.countdown = network.rewardSeconds;
    slot.rewardPending = true;
    // Copied into the slot, so settings changed during the countdown do not alter the reward being
    // earned.
    slot.reward = {network.rewardType, network.rewardAmount};
    slot.page.SetCountdown(CountdownText(slot.countdown));
  }
  Queue(id, EventOf(AdEventKind::Opened));
}

// Leaves `loaded` and `showing` alone: the banner stays loaded under its page, and only the page's
// presence prevents a second one.
void SimulatedAds::OpenBanner(uint64_t id) {
  std::shared_ptr<AdSlot> slot = Find(id);
  if (!slot || slot->page.present() || !engine_.hasScene()) return;
  slot->page.ShowPage(engine_.scene(), slot->headline, true, [this, id] { ClosePage(id); });
  Queue(id, EventOf(AdEventKind::Opened));
}

void SimulatedAds::ClosePage(uint64_t id) {
  std::shared_ptr<AdSlot> slot = Find(id);
  // Remove makes present() false at once, so a second close of the same page does nothing and
  // Closed is queued once.
  if (!slot || !slot->page.present()) return;
  slot->page.Remove();
  slot->showing = false;
  Queue(id, EventOf(AdEventKind::Closed));
}

// ---- the delivery point ----

void SimulatedAds::Queue(uint64_t slot, AdEvent event, std::string headline) {
  queued_.push_back({slot, std::move(event), std::move(headline)});
}

void SimulatedAds::DeliverEvents() {
  // Runs before the countdowns, so a page whose reward is earned in this frame can be closed by
  // key from the next frame on.
  CloseByKey();
  AdvanceCountdowns(engine_.time().unscaledDeltaTime());
  CollectLoads();
  // Puts strips back after a scene change. A banner whose load is delivered in this frame gets its
  // strip from ApplyLoad instead.
  ShowBannerStrips();
  // Handlers may queue events while the loop runs; after the swap those go into the other vector,
  // which keeps the iteration valid and leaves them for the next frame.
  delivering_.swap(queued_);
  for (const Pending& pending : delivering_)
    Dispatch(pending);
  delivering_.clear();
}

// Escape (a gamepad's Start) does what the close button does, so that a player without a
// pointer is never left behind a page; while a page is up the key is claimed, so that it does
// not also quit the program.
void SimulatedAds::CloseByKey() {
  Input* input = engine_.services().input;
  if (!input) return;
  // A page whose reward is pending counts as up but not as closable, so the key cannot cut a
  // countdown short. With several closable pages the one created last is taken.
  const AdSlot* closable = nullptr;
  bool pageUp = false;
  for (const auto& slot : slots_) {
    if (!slot->page.present()) continue;
    pageUp = true;
    if (!slot->rewardPending) closable = slot.get();
  }
  // The page is the input's modal layer, so its key is read as the page reads it.
  if (closable && escapeClaimed_ && input->GetKeyDownFor(closable->page.modalOwner(), Key::Escape))
    ClosePage(closable->id);
  // `pageUp` was read before ClosePage, so the key stays claimed for the rest of the closing frame
  // and is given back in the next. In the same way a key press closes a page only once the claim
  // was made in an earlier frame.
  if (pageUp != escapeClaimed_) {
    if (pageUp) {
      input->ClaimKey(Key::Escape);
    } else {
      input->UnclaimKey(Key::Escape);
    }
    escapeClaimed_ = pageUp;
  }
}

void SimulatedAds::AdvanceCountdowns(float dt) {
  for (const auto& slot : slots_)
    if (slot->rewardPending) AdvanceCountdown(*slot, dt);
}

void SimulatedAds::AdvanceCountdown(AdSlot& slot, float dt) {
  // The text is replaced only when the rounded-up second changes: from 2.1 to 1.9 it goes from 3
  // to 2, from 1.9 to 1.7 it stays.
  const int before = static_cast<int>(std::ceil(slot.countdown));
  slot.countdown -= dt;
  if (slot.countdown > 0) {
    if (static_cast<int>(std::ceil(slot.countdown)) != before)
      slot.page.SetCountdown(CountdownText(slot.countdown));
    return;
  }
  // Cleared in the first frame that reaches zero, so EarnedReward is queued once; it also lets
  // CloseByKey close the page.
  slot.rewardPending = false;
  slot.page.SetCountdown("Reward earned");
  slot.page.RevealCloseButton();
  AdEvent e = EventOf(AdEventKind::EarnedReward);
  e.reward = slot.reward;
  Queue(slot.id, std::move(e));
}

void SimulatedAds::CollectLoads() {
  loader_.TakeResults(engine_.time().unscaledTime() + kDueEpsilon, results_);
  for (AdLoader::Result& r : results_) {
    AdEvent e =
        EventOf(r.error == AdErrorCode::None ? AdEventKind::Loaded : AdEventKind::FailedToLoad);
    e.error = r.error;
    e.message = std::move(r.message);
    // The headline travels with the event, and the slot changes only in Dispatch, so IsLoaded does
    // not turn true before the Loaded event is delivered.
    Queue(r.slot, std::move(e), std::move(r.headline));
  }
  results_.clear();
}

// A loaded banner is on screen in whatever scene is current (also after a scene change).
void SimulatedAds::ShowBannerStrips() {
  if (!engine_.hasScene()) return;
  for (const auto& slot : slots_) {
    if (slot->kind != AdKind::Banner || !slot->loaded || slot->strip.present()) continue;
    const uint64_t id = slot->id;
    slot->strip.ShowStrip(engine_.scene(), slot->position, slot->headline,
                          [this, id] { OpenBanner(id); });
  }
}

void SimulatedAds::Dispatch(const Pending& pending) {
  // Holding the slot keeps it, and the handler running, alive if a handler destroys its ad.
  std::shared_ptr<AdSlot> slot = Find(pending.slot);
  if (!slot) return;
  const AdEventKind kind = pending.event.kind;
  // Applied before the handlers run, so a Loaded handler can call Show and a FailedToLoad handler
  // can call Load again straight away.
  if (kind == AdEventKind::Loaded || kind == AdEventKind::FailedToLoad) ApplyLoad(*slot, pending);
  // The size is read afresh each time round, so a handler subscribed to the same kind during this
  // loop also gets this event.
  for (std::size_t i = 0; i < slot->handlers.size() && !slot->released; ++i)
    if (slot->handlers[i].first == kind) slot->handlers[i].second(pending.event);
}

void SimulatedAds::ApplyLoad(AdSlot& slot, const Pending& pending) {
  slot.loading = false;
  // A failed request leaves an advertisement loaded earlier ready to show, with its old headline.
  if (pending.event.kind != AdEventKind::Loaded) return;
  slot.loaded = true;
  slot.headline = pending.headline;
  if (slot.kind == AdKind::Banner && !slot.strip.present()) ShowBannerStrips();
}

void SimulatedAds::SceneBuilt(const Scene& scene) {
  if (&scene == checkedScene_) return;  // the scene's other roots, or an instantiation
  checkedScene_ = &scene;
  // Called for its logging alone; requests read the settings again.
  NetworkOf(scene);
}

void SimulatedAds::SceneUnloading(Scene& scene) {
  // A later scene or asset could be given the same address and be taken for one already checked or
  // reported.
  reported_ = nullptr;
  checkedScene_ = nullptr;
  for (const auto& slot : slots_) {
    if (slot->strip.scene() == &scene) slot->strip.Forget();
    if (slot->page.scene() != &scene) continue;
    // A page lost with its scene still yields Closed, but a countdown cut short earns no reward. A
    // banner's `loaded` is untouched, so its strip returns in the next scene.
    slot->page.Forget();
    slot->showing = false;
    slot->rewardPending = false;
    Queue(slot->id, EventOf(AdEventKind::Closed));
  }
}

void SimulatedAds::Log(const std::string& line) const {
  if (Device* device = engine_.services().device) device->Log(line);
}

}  // namespace bg
