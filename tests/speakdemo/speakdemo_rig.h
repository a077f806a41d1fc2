// speakdemo on a scripted headless machine, with a recording stand-in for the speech driver on
// A8h: every call is kept with its registers, its virtual time and what the screen showed, and
// SpeakPhrase takes a set time of virtual time, serving the keyboard meanwhile, so keys can be
// "pressed while a phrase is spoken".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/driver_calls.h"
#include "pc/devices/keys.h"
#include "pc/pc.h"
#include "pc/display/render_text.h"
#include "speakdemo/speakdemo.h"
#include "tests/support/scripted_machine.h"

namespace speakdemo_test {

struct DriverCall {
  pc::Regs regs;
  pc::Nanos at = 0;    // when it was made
  pc::Nanos done = 0;  // when it returned
  std::string name;    // LoadDictionary: the zero-terminated name at ES:BX
  int videoMode = 0;
  std::uint8_t colorSelect = 0;     // the CGA colour register: palette bits and the background
  std::vector<std::string> screen;  // the screen's lines (UTF-8, trailing blanks kept)

  std::uint16_t phrase() const { return regs.bx; }
  int background() const { return colorSelect & 0x0F; }
};

inline constexpr pc::Nanos kSpeakNs = 300 * pc::kNsPerMs;

struct SpeakdemoRig {
  support::ScriptedMachine machine;
  std::vector<DriverCall> calls;
  std::uint16_t loadAnswer = 0;
  pc::Nanos speakNs = kSpeakNs;
  // Keys pressed while the n-th SpeakPhrase call (from 0) is spoken.
  std::map<std::size_t, pc::Key> keysWhileSpeaking;
  std::size_t phrasesSpoken = 0;

  explicit SpeakdemoRig(pc::PcConfig config = support::ScriptedMachine::quietConfig())
      : machine("speakdemo_test", config) {}

  void installRecordingDriver() {
    const pc::FarPtr handler = machine.pc.installHandler("recording speech driver", [this](pc::Regs& r) {
      pc::Pc& pc = machine.pc;
      DriverCall call{r, pc.now(), 0, {}, pc.video.mode(), pc.video.colorSelect(), pc::screenLines(pc.video)};
      if (r.ax == speech::kLoadDictionaryAx) {
        for (std::uint16_t i = 0; i < 128; ++i) {
          const std::uint8_t c = pc.mem.at(pc::FarPtr{r.es, r.bx} + i);
          if (c == 0) break;
          call.name += static_cast<char>(c);
        }
        r.ax = loadAnswer;
      } else {
        if (const auto k = keysWhileSpeaking.find(phrasesSpoken++); k != keysWhileSpeaking.end())
          pc.keyboard.press(k->second);
        pc.wait(speakNs);
        r.ax = 0;
      }
      call.done = pc.now();
      calls.push_back(call);
    });
    machine.pc.machine.setVector(speech::kDriverVector, handler);
  }

  // Runs speakdemo with these keys (handed over at its keyboard polls, i.e. at the pauses);
  // the run ends when the program exits or after `seconds` of virtual time.
  support::ScriptedMachine::Outcome run(const std::string& keys, double seconds = 60) {
    std::string error;
    EXPECT_TRUE(machine.keys(keys + " wait:" + std::to_string(static_cast<long>(seconds * 1000)), &error)) << error;
    return machine.run(speakdemoMain);
  }

  // The SpeakPhrase calls in order.
  std::vector<DriverCall> spoken() const {
    std::vector<DriverCall> s;
    for (const DriverCall& c : calls)
      if (c.regs.ax == speech::kSpeakPhraseAx) s.push_back(c);
    return s;
  }
  std::vector<int> phrases() const {
    std::vector<int> p;
    for (const DriverCall& c : spoken()) p.push_back(c.phrase());
    return p;
  }
};

inline pc::Key key(const std::string& name) {
  const auto k = pc::keyByName(name);
  EXPECT_TRUE(k) << name;
  return k.value_or(pc::Key{});
}

}  // namespace speakdemo_test
