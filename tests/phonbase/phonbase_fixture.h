// phonbase on a headless machine: whole runs of the program with a key script, or its routines
// on a started machine, with the screen's text read back.
//
// The work folder carries over from one machine to the next: files written before the first
// machine, or left in the folder of the last one, are in the folder of the next.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/runner.h"
#include "pc/sound/audio.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "pc/display/render_text.h"
#include "phonbase/phonbase.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/sound_measure.h"

namespace phonbase_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readFile(const std::filesystem::path& p) { return support::readFileBytes(p); }

inline void writeFile(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct MachineSetup {
  std::uint32_t memKb = 560;
  pc::Adapter adapter = pc::Adapter::Cga;
  pc::AudioSink* sound = nullptr;  // receives the board's output
};

class PhonbaseTest : public ::testing::Test {
 protected:
  PhonbaseTest() : first_(std::make_unique<support::ScriptedMachine>("phonbase_test")) {}
  ~PhonbaseTest() override {
    p.reset();
    if (machine_) machine_->pc.board.setAudioSink(nullptr);
  }

  // The folder the program works in (the one the next machine starts with).
  const std::filesystem::path& dir() const { return machine_ ? machine_->dir() : first_->dir(); }
  // A picture or text dump taken into the work folder of the machine that runs the script.
  std::string shot(const std::string& name) const { return "shot:" + name; }

  // A new machine on (a copy of) the work folder, its keys from `script`.
  void machine(const std::string& script, MachineSetup setup = {}) {
    p.reset();
    pc::PcConfig config = support::ScriptedMachine::quietConfig();
    config.freeMemoryKb = setup.memKb;
    config.adapter = setup.adapter;
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dir()))
      if (f.is_regular_file()) files.push_back(f.path().filename().string());
    auto next = std::make_unique<support::ScriptedMachine>("phonbase_test", config, files, dir());
    if (machine_) machine_->pc.board.setAudioSink(nullptr);
    machine_ = std::move(next);
    first_.reset();
    pc = &machine_->pc;
    if (setup.sound) pc->board.setAudioSink(setup.sound);
    keys(script);
  }

  // Keys for what runs next; a read after the last one ends the run. Shots go into the work
  // folder; "shot:@NAME" runs actions[NAME] between two keys instead of taking a picture.
  void keys(const std::string& script) {
    std::string error;
    auto shots = [this](pc::Pc& machine, const std::string& file) -> std::string {
      if (file.empty() || file[0] != '@') return host::writeShot(machine, (dir() / file).string());
      actions.at(file.substr(1))();
      return "";
    };
    ASSERT_TRUE(machine_->keys(script, &error, shots)) << error;
  }
  std::map<std::string, std::function<void()>> actions;
  std::string act(const std::string& name) const { return "shot:@" + name; }

  // The whole program on a new machine: its exit code (0 when the script ran out while it
  // waited for a key).
  int run(const std::string& script, std::vector<std::string> args = {}, MachineSetup setup = {}) {
    machine(script, setup);
    const int code = machine_->run(phonbaseMain, args).code;
    pc->board.sync();
    pc->board.setAudioSink(nullptr);
    return code;
  }

  // The program's state on a new machine, past graphics and memory; with `readFiles` start-up
  // then reads the basis files.
  void started(const std::string& script = "", bool readFiles = true) {
    machine(script);
    p = std::make_unique<phonbase::Phonbase>(*pc);
    phonbase::startGraphics(*p);
    ASSERT_TRUE(phonbase::allocateWorkBuffer(*p));
    if (readFiles) phonbase::startUp(*p, {});
  }

  // Runs `f`, ending quietly when the script is spent while it waits for a key.
  template <class F>
  void until(F f) {
    try {
      f();
    } catch (const pc::RunEnded&) {
    }
  }

  // Columns `column`.. of a screen line (1-based, `count` of them), counted in characters.
  static std::string cells(const std::string& utf8Line, int column, int count) {
    return pc::cp866ToUtf8(
        pc::utf8ToCp866(utf8Line).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count)));
  }
  std::vector<std::string> screen() const { return pc::screenLines(pc->video); }
  std::vector<std::string> shotLines(const std::string& name) const {
    std::ifstream in(dir() / name);
    return pc::splitLines({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }

 private:
  std::unique_ptr<support::ScriptedMachine> first_;  // the folder before the first machine
  std::unique_ptr<support::ScriptedMachine> machine_;

 protected:
  pc::Pc* pc = nullptr;
  std::unique_ptr<phonbase::Phonbase> p;
};

}  // namespace phonbase_test
