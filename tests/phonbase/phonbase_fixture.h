// phonbase on a headless machine in a temporary work folder: whole runs of the program with a
// key script, or its routines on a started machine, with the screen's text read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/runner.h"
#include "host/screenshot.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "pc/render_text.h"
#include "phonbase/phonbase.h"

namespace phonbase_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct MachineSetup {
  std::uint32_t memKb = 560;
  pc::Adapter adapter = pc::Adapter::Cga;
};

class PhonbaseTest : public ::testing::Test {
 protected:
  PhonbaseTest() : dir_(makeDir()) {}
  ~PhonbaseTest() override {
    p.reset();
    if (pc) pc->setHost(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  const std::filesystem::path& dir() const { return dir_; }
  std::string shot(const std::string& name) const { return "shot:" + (dir_ / name).string(); }

  // A new machine on the work folder, its keys from `script`.
  void machine(const std::string& script, MachineSetup setup = {}) {
    p.reset();
    pc::PcConfig config;
    config.workDir = dir_;
    config.speechDriver = false;
    config.freeMemoryKb = setup.memKb;
    config.adapter = setup.adapter;
    pc = std::make_unique<pc::Pc>(config);
    keys(script);
  }

  // Keys for what runs next, after any left unread; a read after the last one ends the run.
  void keys(const std::string& script) {
    pc->keyboard.clearBuffer();
    auto parsed = host::parseScript(script);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    // "shot:@NAME" runs actions[NAME] between two keys instead of taking a picture.
    auto shots = [this](pc::Pc& machine, const std::string& file) -> std::string {
      const auto slash = file.rfind('/');
      const std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
      if (base.empty() || base[0] != '@') return host::writeShot(machine, file);
      actions.at(base.substr(1))();
      return "";
    };
    host_ = std::make_unique<host::HeadlessHost>(host::KeyScript(parsed.items, shots));
    pc->setHost(host_.get());
  }

  // The whole program on a new machine: its exit code (0 when the script ran out while it
  // waited for a key).
  int run(const std::string& script, std::vector<std::string> args = {}, MachineSetup setup = {}) {
    machine(script, setup);
    try {
      return host::runOnMachine(*pc, phonbaseMain, args);
    } catch (const pc::RunEnded& e) {
      return e.code;
    }
  }

  // The program's state on a new machine, past graphics and memory but before start-up reads
  // the files; `startUp` then reads them with the keys given.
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

  std::map<std::string, std::function<void()>> actions;
  std::string act(const std::string& name) const { return "shot:@" + name; }

  // Columns `column`.. of a screen line (1-based, `count` of them), counted in characters.
  static std::string cells(const std::string& utf8Line, int column, int count) {
    return pc::cp866ToUtf8(pc::utf8ToCp866(utf8Line).substr(static_cast<std::size_t>(column - 1),
                                                             static_cast<std::size_t>(count)));
  }

  std::vector<std::string> screen() const { return pc::screenLines(pc->video); }

  static std::string textFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> shotLines(const std::string& name) const { return pc::splitLines(textFile(dir_ / name)); }

 private:
  static std::filesystem::path makeDir() {
    static int counter = 0;
    auto d = std::filesystem::temp_directory_path() /
             ("phonbase_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(d);
    return d;
  }

  std::filesystem::path dir_;

 protected:
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<host::HeadlessHost> host_;
  std::unique_ptr<phonbase::Phonbase> p;
};

}  // namespace phonbase_test
