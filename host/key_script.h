// The key script of --keys and --script, shared by both front ends.
//
// Items are delivered when the program next polls the keyboard after the item's time and
// nothing of the last key is left to read (pc::KeyboardBios::keyLeftToRead): a key item goes into
// the keyboard controller, a shot item writes the screen to a file, a wait item holds back
// everything after it for that much virtual time. One key is handed over per poll.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/devices/keys.h"
#include "pc/types.h"

namespace pc {
class Pc;
}

namespace host {

struct ScriptItem {
  enum class Kind { Key, Wait, Shot };
  Kind kind = Kind::Key;
  pc::Key key{};
  pc::Nanos waitNs = 0;
  std::string file;
  std::string source;  // the item as written, for messages
};

struct ParsedScript {
  std::vector<ScriptItem> items;
  std::string error;  // names the bad item
};

ParsedScript parseScript(std::string_view text);

// Writes the screen to `file` (PNG, or the screen's text when the name ends in .txt).
// Returns an empty string or a message.
using ShotWriter = std::function<std::string(pc::Pc&, const std::string& file)>;

class KeyScript {
 public:
  KeyScript(std::vector<ScriptItem> items, ShotWriter shots);

  // At a keyboard poll: once the last key is read, runs what is due (shots, waits) and hands
  // over at most one key.
  void poll(pc::Pc& pc);
  // Every item is done, including the time of a trailing wait.
  bool spent(pc::Nanos now) const { return next_ >= items_.size() && now >= dueAt_; }
  // When the last item was done (meaningful once spent).
  pc::Nanos spentSince() const { return dueAt_; }
  // How many items have been handed over or done.
  std::size_t done() const { return next_; }
  // The program has exited: the shots still in the script are taken of the screen it left
  // (its start-up message, say); the keys and waits among them are dropped.
  void takeShotsLeft(pc::Pc& pc);

 private:
  void shoot(pc::Pc& pc, const ScriptItem& item);

  std::vector<ScriptItem> items_;
  ShotWriter shots_;
  std::size_t next_ = 0;
  pc::Nanos dueAt_ = 0;
};

}  // namespace host
