// The shared screen routines on the text screen of a scripted headless machine, where every cell
// can be read back from video memory (the graphics screen draws the same cells through the BIOS
// font).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc/libraries/crt.h"
#include "pc/pc.h"
#include "tests/support/scripted_machine.h"

class TextScreenFixture : public ::testing::Test, protected support::ScriptedMachine {
 protected:
  TextScreenFixture() : ScriptedMachine("common_ui_test") {}

  void keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(ScriptedMachine::keys(script, &error)) << error;
  }
  char cell(int column, int row) {
    return static_cast<char>(pc.mem.at(0xB800, static_cast<std::uint16_t>(((row - 1) * 80 + column - 1) * 2)));
  }
  std::string cells(int column, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += cell(column + i, row);
    return s;
  }

  pc::Crt crt{pc};
};
