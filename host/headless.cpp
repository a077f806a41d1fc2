#include "host/headless.h"

namespace host {

void HeadlessHost::keyboardEmpty(pc::Pc& pc) {
  // The script is spent and the program waits for a key that will never come.
  if (!script_.spent(pc.now()) || pc.keyboardBios.keyLeftToRead()) return;
  if (pc.blockedOnKey() || pc.now() - script_.spentSince() >= kPollingGraceNs) pc.endRun(0, "the key script is spent");
}

}  // namespace host
