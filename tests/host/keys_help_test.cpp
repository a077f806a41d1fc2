/*
 * Checks the key help from its source text to what a user sees. The first test parses a small
 * tab-separated table into groups of rows, and the second checks the text laid out from such a
 * table. The last runs the built programs with --help and reads their output, so it needs the
 * executables in BIN_DIR.
 */
#include "host/keys_help.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(KeysHelp, ReadsGroupsRowsAndCommentsOfATable) {
  // Covers the loose forms a table may take: a row before any heading goes into a group with an
  // empty task, a CR before the line end and blanks around both fields are dropped, a row without
  // a tab has keys but no description, and a heading without rows still makes a group.
  const std::string table =
      "# a comment, then a row before any group\n"
      "F1\trecord\r\n"
      "\n"
      "[Playing]\n"
      "  F2 \t play it back  \n"
      "Alt+E\n"
      "[Пусто]\n";
  const auto groups = host::parseKeyTable(table);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].task, "");
  ASSERT_EQ(groups[0].rows.size(), 1u);
  EXPECT_EQ(groups[0].rows[0].what, "record");
  EXPECT_EQ(groups[1].task, "Playing");
  ASSERT_EQ(groups[1].rows.size(), 2u);
  EXPECT_EQ(groups[1].rows[0].keys, "F2");
  EXPECT_EQ(groups[1].rows[0].what, "play it back");
  EXPECT_EQ(groups[1].rows[1].keys, "Alt+E");
  EXPECT_EQ(groups[1].rows[1].what, "");
  EXPECT_EQ(groups[2].task, "Пусто");
  EXPECT_TRUE(groups[2].rows.empty());
}

TEST(KeysHelp, LinesUpWhatTheKeysDoByCharactersNotBytes) {
  const std::string help = host::keysHelp("demo", "[Task]\nВвод\tenter\nF10\tstop\n");
  EXPECT_NE(help.find("Keys of demo"), std::string::npos);
  EXPECT_NE(help.find(" Task\n"), std::string::npos);
  // "Ввод" is four characters (eight bytes): both descriptions start in column 10.
  EXPECT_NE(help.find("   Ввод  enter\n"), std::string::npos);
  EXPECT_NE(help.find("   F10   stop\n"), std::string::npos);
  // A table without rows gives no text at all, not even the heading.
  EXPECT_EQ(host::keysHelp("demo", "# nothing but a comment\n"), "");
}

// Each program's executable hands its own table to --help, and every line of the keys stays
// within 80 columns.
TEST(KeysHelp, EveryProgramShowsItsKeysInHelp) {
  // Each program is paired with one heading from its own table, so showing another program's keys
  // would fail.
  const std::array<std::pair<const char*, const char*>, 8> programs = {
      {{"wavelab", " Main menu"},
       {"phonbase", " Signal (mode 1): cutting periods"},
       {"drumkit", " Playing live"},
       {"scorepad", " Blocks"},
       {"speakdemo", " During the pause"},
       {"dictedit", " Listening"},
       {"dictaphone", " Rates"},
       {"launcher", " Menu"}}};
  for (const auto& [program, group] : programs) {
    const std::string command = std::string(BIN_DIR) + "/" + program + " --help";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr) << program;
    std::string out;
    std::array<char, 4096> chunk;
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), p)) out.append(chunk.data(), n);
    // pclose gives the exit status, so --help must also end with code 0.
    EXPECT_EQ(pclose(p), 0) << program;
    const std::size_t keys = out.find("\nKeys of " + std::string(program));
    ASSERT_NE(keys, std::string::npos) << program;
    // Searching from the keys heading keeps a match in the earlier help text from counting.
    EXPECT_NE(out.find(group, keys), std::string::npos) << program;
    std::size_t start = keys + 1;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end - start);
      std::size_t chars = 0;
      // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "Ввод" counts 4, not
      // 8.
      for (char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(chars, 80u) << program << ": " << line;
      start = end + 1;
    }
  }
}

}  // namespace
