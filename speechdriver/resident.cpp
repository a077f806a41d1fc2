/*
 * Describes the driver to the runner; its shared_ptr<void> still destroys a SpeechDriver.
 */
#include "speechdriver/resident.h"

#include "speechdriver/speech_driver.h"

namespace speechdriver {

pc::Resident resident() {
  return {"speech driver", true, [](pc::Pc& pc) -> std::shared_ptr<void> { return installSpeechDriver(pc); }};
}

}  // namespace speechdriver
