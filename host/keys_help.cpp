/*
 * Turns a tab-separated key table into the aligned key list that follows the option help.
 * parseKeyTable splits the text into groups of rows; keysHelp then goes over the groups twice,
 * first to find the widest keys, then to lay the rows out against that width. Odd lines are taken
 * as rows, not reported.
 */
#include "host/keys_help.h"

#include <algorithm>
#include <cstddef>

namespace host {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Characters, not bytes: the descriptions quote the programs' Russian texts.
std::size_t utf8Length(std::string_view s) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the rest counts characters: a
  // two-byte Cyrillic letter adds one.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<KeyGroup> parseKeyTable(std::string_view table) {
  std::vector<KeyGroup> groups;
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    std::string_view line = table.substr(0, end);
    // Without a final newline `end` is npos, and npos + 1 would wrap to 0 and loop for ever.
    table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
    // Tested before trimming, so an indented '#' starts a row.
    if (line.starts_with('#')) continue;
    line = trimmed(line);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      groups.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    if (groups.empty()) groups.push_back({"", {}});
    const std::size_t tab = line.find('\t');
    KeyRow row{std::string(trimmed(line.substr(0, tab))), ""};
    if (tab != std::string_view::npos) row.what = std::string(trimmed(line.substr(tab + 1)));
    groups.back().rows.push_back(std::move(row));
  }
  return groups;
}

std::string keysHelp(std::string_view program, std::string_view table) {
  const std::vector<KeyGroup> groups = parseKeyTable(table);
  if (groups.empty()) return {};
  std::size_t width = 0;
  for (const KeyGroup& g : groups)
    for (const KeyRow& r : g.rows) width = std::max(width, utf8Length(r.keys));
  std::string out = "\nKeys of " + std::string(program) + ", by task (more in the user's manual, docs/manual/):\n";
  for (const KeyGroup& g : groups) {
    if (!g.task.empty()) out += " " + g.task + "\n";
    for (const KeyRow& r : g.rows) {
      out += "   " + r.keys;
      // With a widest of 8, "F1" gets 8 - 2 + 2 = 8 blanks.
      if (!r.what.empty()) out += std::string(width - utf8Length(r.keys) + 2, ' ') + r.what;
      out += '\n';
    }
  }
  return out;
}

}  // namespace host
