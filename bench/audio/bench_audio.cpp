// The mixer's cost per device buffer (512 frames, about 10 ms at 48 kHz) on the audio thread,
// with the ride's two loops and a number of one-shots playing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/synth_sounds.h"

namespace bg {
namespace {

void BM_MixerBuffer(benchmark::State& state) {
  SoundBank bank(48000);
  AddSynthSounds(bank);
  Mixer mixer(48000);
  mixer.StartLoop(0, bank.Get(bank.Find("roll")), 0.8f, 1.7f);
  mixer.StartLoop(1, bank.Get(bank.Find("wind")), 0.5f, 1);
  const SoundSamples thud = bank.Get(bank.Find("thud"));
  std::vector<float> out(512);
  int buffers = 0;
  for (auto _ : state) {
    // Keep the one-shot count steady: each lasts 0.5 s, about 47 buffers.
    if (buffers++ % 47 == 0) {
      for (int i = 0; i < state.range(0); ++i)
        mixer.PlayOneShot(thud, 0.5f, 1 + 0.1f * static_cast<float>(i));
    }
    mixer.SetLoop(0, 0.8f, 1.7f + 0.001f * static_cast<float>(buffers % 100));
    mixer.Render(out.data(), static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_MixerBuffer)->Arg(0)->Arg(4)->Arg(16);

void BM_SynthesiseSounds(benchmark::State& state) {
  for (auto _ : state) {
    SoundBank bank(48000);
    AddSynthSounds(bank);
    benchmark::DoNotOptimize(bank.size());
  }
}
BENCHMARK(BM_SynthesiseSounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
