// A workbench on a headless machine in a temporary work folder, for driving its routines with
// scripted keys and reading back state, screen pixels and screen text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "common/ui/plot.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "host/screenshot.h"
#include "pc/pc.h"
#include "wavelab/wavelab.h"

class WavelabFixture : public ::testing::Test {
 protected:
  static pc::PcConfig configIn(const std::filesystem::path& dir) {
    pc::PcConfig c;
    c.workDir = dir;
    c.speechDriver = false;
    return c;
  }

  WavelabFixture() : dir_(makeDir()), pc(configIn(dir_)) {}
  ~WavelabFixture() override {
    w.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void SetUp() override {
    keys("");
    w = std::make_unique<wavelab::Wavelab>(pc);
    ASSERT_TRUE(wavelab::allocateArrays(*w));
    wavelab::startUp(*w);
  }

  // Keys for what runs next, after any left unread; a read after the last one ends the run
  // (pc::RunEnded).
  void keys(const std::string& script) {
    pc.keyboard.clearBuffer();
    auto parsed = host::parseScript(script);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    host_ = std::make_unique<host::HeadlessHost>(host::KeyScript(parsed.items, host::writeShot));
    pc.setHost(host_.get());
  }

  const std::filesystem::path& dir() const { return dir_; }

  bool lit(int x, int y) { return (pc.mem.at(0xB800, ui::cgaOffset(x, y)) & ui::cgaMask(x)) != 0; }

  static std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }
  // The screen's text (UTF-8), as the screenshot writer reads it from the pixels.
  std::string screenText() {
    const auto file = dir_ / "screen.txt";
    EXPECT_EQ(host::writeShot(pc, file.string()), "");
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string statusLine() {
    const std::string text = screenText();
    return text.substr(0, text.find('\n'));
  }

  void fill(const std::function<std::int16_t(int)>& f) {
    for (int i = 0; i < wavelab::kArraySamples; ++i) w->CurrentArray->set(static_cast<std::uint32_t>(i), f(i));
  }

 private:
  static std::filesystem::path makeDir() {
    static int counter = 0;
    auto d = std::filesystem::temp_directory_path() /
             ("wavelab_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(d);
    return d;
  }

  std::filesystem::path dir_;

 protected:
  pc::Pc pc;
  std::unique_ptr<host::HeadlessHost> host_;
  std::unique_ptr<wavelab::Wavelab> w;
};
