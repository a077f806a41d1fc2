// The headless front end: no pacing, no window; keys from the script, sound to and from WAV
// files. Fully deterministic.
#pragma once

#include "host/key_script.h"
#include "pc/pc.h"

namespace host {

class HeadlessHost : public pc::Host {
 public:
  // A program that only tests the keyboard (it keeps playing or animating meanwhile) is given
  // this much virtual time after the script is spent before the run ends; one that blocks in a
  // key read ends at once.
  static constexpr pc::Nanos kPollingGraceNs = pc::kNsPerSecond;

  explicit HeadlessHost(KeyScript script) : script_(std::move(script)) {}
  void timeAdvanced(pc::Pc&) override {}
  void keyboardPolled(pc::Pc& pc) override { script_.poll(pc); }
  void keyboardEmpty(pc::Pc& pc) override;
  const KeyScript& script() const { return script_; }
  KeyScript& script() { return script_; }

 private:
  KeyScript script_;
};

}  // namespace host
