// The headless front end: no pacing, no window; keys from the script, sound to and from WAV
// files. Fully deterministic.
#pragma once

#include "host/key_script.h"
#include "pc/pc.h"

namespace host {

class HeadlessHost : public pc::Host {
 public:
  explicit HeadlessHost(KeyScript script) : script_(std::move(script)) {}
  void timeAdvanced(pc::Pc&) override {}
  void keyboardPolled(pc::Pc& pc) override { script_.poll(pc); }
  void keyboardEmpty(pc::Pc& pc) override;

 private:
  KeyScript script_;
};

}  // namespace host
