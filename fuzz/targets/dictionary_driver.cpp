// A dictionary file as the speech driver loads it (LoadDictionary through int A8h, the name in
// DOS memory), then its first phrases spoken with the default basis and a phrase out of range.
#include <algorithm>
#include <filesystem>

#include "common/speech/driver_calls.h"
#include "fuzz/support/fuzz_machine.h"
#include "speechdriver/speech_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("test.c7", {data, size});
  fuzz::copyDefaultData("BASREZ.C7");
  fuzz::runOnMachine([](pc::Pc& pc) {
    speechdriver::SpeechDriver driver(pc, fuzz::workFolder() / "BASREZ.C7");
    driver.install();
    const auto block = pc.dos.allocate(1);
    if (!block.ok()) return;
    const char name[] = "test.c7";
    for (std::size_t i = 0; i < sizeof name; ++i)
      pc.mem.at(pc::FarPtr{block.value, static_cast<std::uint16_t>(i)}) = static_cast<std::uint8_t>(name[i]);
    if (speech::LoadDictionary(pc, pc::FarPtr{block.value, 0}) != 0) return;
    const auto phrases = static_cast<std::uint16_t>(std::min<std::size_t>(driver.elementCount(), 2));
    for (std::uint16_t n = 0; n < phrases; ++n) speech::SpeakPhrase(pc, n);
    speech::SpeakPhrase(pc, 0xFFFF);
  });
  return 0;
}
