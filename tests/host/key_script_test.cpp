// Key scripts: parsing, and delivery one key per poll at or after each item's time, once the
// last key has been read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/pc.h"

namespace {

TEST(KeyScript, ParsesNamesTextWaitsAndShots) {
  auto s = host::parseScript("F1 'Да' wait:500 # a comment\n shot:a.png Alt+E \"x\\\"\"");
  ASSERT_EQ(s.error, "");
  // F1, one item for each letter of 'Да', the wait, the shot, Alt+E, then x and the escaped quote.
  // The comment runs only to the newline, so the shot on the next line counts.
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
  host::HeadlessHost host(
      host::KeyScript(host::parseScript("a b wait:100 shot:s.txt c").items, [&](pc::Pc& p, const std::string& f) {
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
    // Nothing here waits or idles, so the polls themselves have to move virtual time on.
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
    // The first call takes x; the second blocks through the trailing wait and then ends the run,
    // with no polling grace added.
    for (;;) pc.readKey();
  } catch (const pc::RunEnded&) {
  }
  EXPECT_GE(pc.now(), 300 * pc::kNsPerMs);
  EXPECT_LT(pc.now(), 301 * pc::kNsPerMs);
}

// A program that looks at the keyboard more often than it reads, as most do: a test before
// every read (which tests again), and a look between the two bytes of an extended key. Each
// item after a key is taken only once all of that key is read: a shot sees what the key did,
// a wait counts from its reading, and no key meets a full buffer.
TEST(KeyScript, TheNextItemWaitsUntilTheLastKeyIsRead) {
  pc::Pc pc;
  std::string seen;  // what the program has done: one entry per key it read
  std::vector<std::string> shots;
  std::vector<pc::Nanos> shotAt;
  std::string script = "a shot:1 F2 shot:2 wait:50 shot:3";
  for (int i = 0; i < 40; ++i) script += " x";
  host::HeadlessHost host(host::KeyScript(host::parseScript(script).items, [&](pc::Pc& p, const std::string&) {
    shots.push_back(seen);
    shotAt.push_back(p.now());
    return std::string();
  }));
  pc.setHost(&host);
  pc.out(0x21, 0xBC);
  pc::Crt crt(pc);
  pc::Nanos f2ReadAt = 0;
  try {
    for (;;) {
      for (int look = 0; look < 3; ++look) (void)crt.keyPressed();
      const std::uint8_t c = crt.readKey();
      if (c == 0) {
        (void)pc.keyAvailable();  // a look while the library holds the scan code
        seen.append(1, '<').append(std::to_string(crt.readKey())).append(1, '>');
        f2ReadAt = pc.now();
      } else {
        seen += static_cast<char>(c);
      }
    }
  } catch (const pc::RunEnded& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(seen, "a<60>" + std::string(40, 'x'));
  EXPECT_EQ(pc.keyboardBios.dropped(), 0u);
  EXPECT_EQ(pc.keyboard.overruns(), 0u);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0], "a");
  EXPECT_EQ(shots[1], "a<60>");
  EXPECT_EQ(shots[2], "a<60>");
  EXPECT_GE(shotAt[2], f2ReadAt + 50 * pc::kNsPerMs);
  EXPECT_LT(shotAt[2], f2ReadAt + 51 * pc::kNsPerMs);
}

// With IRQ 1 masked a key waits in the controller: it is not yet read, so the next one waits
// instead of overrunning it.
TEST(KeyScript, AKeyInTheControllerOfAMaskedIrq1IsNotYetRead) {
  pc::Pc pc;
  host::HeadlessHost host(host::KeyScript(host::parseScript("a b c").items, nullptr));
  pc.setHost(&host);
  pc.out(0x21, 0xBE);
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(pc.keyAvailable());
  EXPECT_TRUE(pc.keyboard.controllerFull());
  pc.out(0x21, 0xBC);
  std::string typed;
  try {
    for (;;) typed += static_cast<char>(pc.readKey().ch);
  } catch (const pc::RunEnded&) {
  }
  EXPECT_EQ(typed, "abc");
  EXPECT_EQ(pc.keyboard.overruns(), 0u);
}

// Each typed character's item carries its own character as its source, so a long quoted text
// costs memory in proportion to its length (a copy of the whole text per key made it the square).
TEST(KeyScript, TypedTextItemsKeepTheirOwnCharacter) {
  const auto s = host::parseScript("'" + std::string(2000, 'a') + "ы'");
  ASSERT_EQ(s.items.size(), 2001u);
  EXPECT_EQ(s.items[0].source, "a");
  EXPECT_EQ(s.items[2000].source, "ы");
}

}  // namespace
