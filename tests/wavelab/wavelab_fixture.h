// A workbench on a headless machine in a temporary work folder, for driving its routines with
// scripted keys and reading back state, screen pixels and screen text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/ui/plot.h"
#include "pc/pc.h"
#include "tests/support/scripted_machine.h"
#include "wavelab/wavelab.h"

class WavelabFixture : public ::testing::Test, protected support::ScriptedMachine {
 protected:
  WavelabFixture() : ScriptedMachine("wavelab_test") {}
  ~WavelabFixture() override { w.reset(); }

  void SetUp() override {
    keys("");
    w = std::make_unique<wavelab::Wavelab>(pc);
    ASSERT_TRUE(wavelab::allocateArrays(*w));
    wavelab::startUp(*w);
  }

  // Keys for what runs next, after any left unread; a read after the last one ends the run
  // (pc::RunEnded).
  void keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(ScriptedMachine::keys(script, &error)) << error;
  }

  bool lit(int x, int y) { return (pc.mem.at(0xB800, ui::cgaOffset(x, y)) & ui::cgaMask(x)) != 0; }

  static std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }

  void fill(const std::function<std::int16_t(int)>& f) {
    for (int i = 0; i < wavelab::kArraySamples; ++i) w->CurrentArray->set(static_cast<std::uint32_t>(i), f(i));
  }

  std::unique_ptr<wavelab::Wavelab> w;
};
