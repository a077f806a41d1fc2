// Key scripts: parsing, and delivery one key per poll at or after each item's time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace {

TEST(KeyScript, ParsesNamesTextWaitsAndShots) {
  auto s = host::parseScript("F1 'Да' wait:500 # a comment\n shot:a.png Alt+E \"x\\\"\"");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.items.size(), 8u);
  EXPECT_EQ(s.items[0].key, (pc::Key{0, 0x3B}));
  EXPECT_EQ(s.items[1].key, (pc::Key{0x84, 0x26}));  // Д on the L key
  EXPECT_EQ(s.items[2].key, (pc::Key{0xA0, 0x21}));  // а on the F key
  EXPECT_EQ(s.items[3].kind, host::ScriptItem::Kind::Wait);
  EXPECT_EQ(s.items[3].waitNs, 500 * pc::kNsPerMs);
  EXPECT_EQ(s.items[4].file, "a.png");
  EXPECT_EQ(s.items[5].key, (pc::Key{0, 0x12}));
  EXPECT_EQ(s.items[7].key.ch, '"');
}

TEST(KeyScript, BadItemsAreNamed) {
  for (const char* bad : {"F1 Flop", "wait:x", "'open", "shot:", "wait:1e30", "wait:inf", "wait:nan"}) {
    auto s = host::parseScript(bad);
    EXPECT_NE(s.error, "") << bad;
    EXPECT_TRUE(s.items.empty());
  }
  EXPECT_NE(host::parseScript("F1 Flop").error.find("Flop"), std::string::npos);
  // Text is typed in CP866: a character the code page lacks is named, not typed as '?'.
  const auto foreign = host::parseScript("F8 'ab' '中é' Enter");
  EXPECT_NE(foreign.error.find("'中é'"), std::string::npos) << foreign.error;
  EXPECT_NE(foreign.error.find("CP866"), std::string::npos) << foreign.error;
  EXPECT_TRUE(host::parseScript("'?'").error.empty());
}

TEST(KeyScript, DeliversInOrderAtTheirTimesAndEndsWhenSpent) {
  pc::Pc pc;
  std::vector<std::string> shots;
  host::HeadlessHost host(host::KeyScript(host::parseScript("a b wait:100 shot:s.txt c").items,
                                          [&](pc::Pc& p, const std::string& f) {
                                            shots.push_back(f + "@" + std::to_string(p.now() / pc::kNsPerMs));
                                            return std::string();
                                          }));
  pc.setHost(&host);
  pc.out(0x21, 0xBC);
  std::string typed;
  std::vector<pc::Nanos> at;
  try {
    for (;;) {
      typed += static_cast<char>(pc.readKey().ch);
      at.push_back(pc.now());
    }
  } catch (const pc::RunEnded& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(typed, "abc");
  ASSERT_EQ(at.size(), 3u);
  EXPECT_LT(at[1], pc::kNsPerMs);
  EXPECT_GE(at[2], at[1] + 100 * pc::kNsPerMs);
  EXPECT_LT(at[2], at[1] + 101 * pc::kNsPerMs);  // woken on time, not at the next clock tick
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0], "s.txt@100");
}

TEST(KeyScript, TrailingWaitKeepsTheRunGoing) {
  pc::Pc pc;
  host::HeadlessHost host(host::KeyScript(host::parseScript("wait:300").items, nullptr));
  pc.setHost(&host);
  try {
    for (;;) pc.keyAvailable();
  } catch (const pc::RunEnded&) {
  }
  // The program only polls (it may be playing meanwhile): it gets a grace before the end.
  EXPECT_GE(pc.now(), 300 * pc::kNsPerMs + host::HeadlessHost::kPollingGraceNs);
  EXPECT_LT(pc.now(), 301 * pc::kNsPerMs + host::HeadlessHost::kPollingGraceNs);
}

TEST(KeyScript, BlockingReadEndsAtOnceWhenSpent) {
  pc::Pc pc;
  host::HeadlessHost host(host::KeyScript(host::parseScript("x wait:300").items, nullptr));
  pc.setHost(&host);
  pc.out(0x21, 0xBC);
  try {
    for (;;) pc.readKey();
  } catch (const pc::RunEnded&) {
  }
  EXPECT_GE(pc.now(), 300 * pc::kNsPerMs);
  EXPECT_LT(pc.now(), 301 * pc::kNsPerMs);
}

}  // namespace
