/*
 * Checks how command-line words become front-end options, and how those become the machine's
 * configuration. parseOptions hands back the options together with an error string that is empty
 * on success, so the tests assert on that string before reading the rest. configFor then carries
 * the run limit and the write faults into a PcConfig.
 */
#include <gtest/gtest.h>

#include "host/options.h"
#include "host/runner.h"

namespace {

TEST(Options, FrontEndOptionsThenProgramArguments) {
  // A value may be the next word or follow an equals sign. The bare -- is dropped and ends option
  // parsing, so --not-ours reaches the program instead of failing as --bogus does below.
  auto p = host::parseOptions({"--headless", "--keys", "F1 Esc", "--mem=100", "--audio-out", "o.wav", "--adapter",
                               "ega", "/e", "--", "--not-ours"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.keys, "F1 Esc");
  EXPECT_EQ(p.options.memKb, 100u);
  EXPECT_EQ(p.options.audioOut, "o.wav");
  EXPECT_EQ(p.options.adapter, pc::Adapter::Ega);
  EXPECT_EQ(p.options.programArgs, (std::vector<std::string>{"/e", "--not-ours"}));
}

TEST(Options, MistakesAreNamed) {
  // Each row starts with the option at fault, because args[0] is looked for in the message. 1e10
  // seconds is finite, yet makes 1e19 ns, more than a signed 64-bit count holds.
  for (auto args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                         {"--keys"},
                                                         {"--max-seconds", "soon"},
                                                         {"--scale", "0"},
                                                         {"--adapter", "vga"},
                                                         {"--mem", "-1"},
                                                         {"--fail-writes-after", "1.5"},
                                                         {"--fail-writes-after", "-3"},
                                                         {"--fail-writes-after", "1e30"},
                                                         {"--max-seconds", "1e10"},
                                                         {"--max-seconds", "inf"},
                                                         {"--max-seconds", "1e300"},
                                                         {"--max-seconds", "nan"},
                                                         {"--max-seconds", "0"}}) {
    auto p = host::parseOptions(args);
    EXPECT_NE(p.error, "") << args[0];
    EXPECT_NE(p.error.find(args[0]), std::string::npos) << p.error;
  }
}

TEST(Options, LongestRunIsAYearOfVirtualTime) {
  auto p = host::parseOptions({"--max-seconds", "31536000"});
  ASSERT_EQ(p.error, "");
  // 365 days of 86,400 s.
  EXPECT_EQ(host::configFor(p.options).maxVirtualTime, 31536000 * pc::kNsPerSecond);
}

TEST(Options, FaultInjectionReachesTheMachine) {
  auto p = host::parseOptions({"--fail-writes-after", "100", "--read-only"});
  ASSERT_EQ(p.error, "");
  const pc::PcConfig c = host::configFor(p.options);
  EXPECT_EQ(c.failWritesAfterBytes, 100u);
  EXPECT_TRUE(c.readOnlyWorkDir);
  // Without the option the limit is empty, which stays distinct from a limit of 0 bytes.
  EXPECT_FALSE(host::configFor(host::parseOptions({}).options).failWritesAfterBytes.has_value());
}

}  // namespace
