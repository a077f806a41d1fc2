// speak_dictionary: a small program for the end-to-end test of the driver, built with the tests
// and never shipped. It does what speakdemo does with the driver, without a screen: the driver
// must be present, the dictionary named first must load, then each phrase number that follows is
// spoken in order. Exit codes: 0 spoken; 3 no driver; 10 + AX when the dictionary is refused;
// 20 when a phrase answers other than 0; 2 for bad arguments.
#include <charconv>
#include <cstdint>
#include <span>
#include <string>

#include "common/speech/driver_calls.h"
#include "pc/pc.h"

int speak_dictionaryMain(pc::Pc& pc, std::span<const std::string> args) {
  if (args.empty()) return 2;
  if (!speech::driverPresent(pc)) return 3;
  const std::string& name = args[0];
  const auto block = pc.dos.allocate(static_cast<std::uint16_t>((name.size() + 16) / 16));
  if (!block.ok()) return 2;
  for (std::size_t i = 0; i < name.size(); ++i)
    pc.mem.at(block.value, static_cast<std::uint16_t>(i)) = static_cast<std::uint8_t>(name[i]);
  pc.mem.at(block.value, static_cast<std::uint16_t>(name.size())) = 0;
  const std::uint16_t loaded = speech::LoadDictionary(pc, {block.value, 0});
  if (loaded != 0) return 10 + loaded;
  for (const std::string& a : args.subspan(1)) {
    unsigned phrase = 0;
    const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), phrase);
    if (ec != std::errc{} || end != a.data() + a.size() || phrase > 0xFFFF) return 2;
    if (speech::SpeakPhrase(pc, static_cast<std::uint16_t>(phrase)) != 0) return 20;
  }
  return 0;
}
