// A program's keys as --help shows them, from the program's key table (PROGRAM/keys_help.txt,
// which the build hands to the generated main; the manual and the man page are made from the
// same file by docs/make-docs).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct KeyRow {
  std::string keys;  // "Up, Down"
  std::string what;  // "move the marker over the ten modes"
};

struct KeyGroup {
  std::string task;  // "Main menu"
  std::vector<KeyRow> rows;
};

// The table's format: "# " lines are comments, "[task]" starts a group, every other non-empty
// line is the keys, a tab and what they do. A line without a tab is a row of keys alone.
std::vector<KeyGroup> parseKeyTable(std::string_view table);

// "Keys of PROGRAM ..." and the groups, the keys in a column as wide as the widest (in
// characters, the table being UTF-8), or empty for an empty table.
std::string keysHelp(std::string_view program, std::string_view table);

}  // namespace host
