#include "host/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "pc/cp866.h"
#include "pc/pc.h"

namespace host {

namespace {
constexpr double kLongestWaitMs = 365.0 * 24 * 3600 * 1000;
}  // namespace

ParsedScript parseScript(std::string_view text) {
  ParsedScript r;
  std::size_t i = 0;
  auto fail = [&r](const std::string& item, const std::string& why) {
    r.error = "bad key script item '" + item + "': " + why;
    r.items.clear();
  };
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '#') {  // comment to the end of the line
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      // Quoted text: typed character by character; a backslash escapes the next character.
      std::string typed;
      std::size_t j = i + 1;
      bool closed = false;
      while (j < text.size()) {
        if (text[j] == '\\' && j + 1 < text.size()) {
          typed += text[j + 1];
          j += 2;
          continue;
        }
        if (text[j] == c) {
          closed = true;
          break;
        }
        typed += text[j++];
      }
      const std::string source(text.substr(i, j + 1 - i));
      if (!closed) {
        fail(source, "the quote is not closed");
        return r;
      }
      const auto cp866 = pc::utf8ToCp866Exactly(typed);
      if (!cp866) {
        fail(source, "a character in it has no CP866 code");
        return r;
      }
      for (char b : *cp866) {
        const auto k = pc::keyForCharacter(static_cast<std::uint8_t>(b));
        if (!k) {
          fail(source, "a character in it has no key");
          return r;
        }
        // Each key's source is its own character: a copy of the whole text per character made
        // a long quoted text cost memory by the square of its length.
        r.items.push_back(ScriptItem{ScriptItem::Kind::Key, *k, 0, {}, pc::cp866ToUtf8(std::string(1, b))});
      }
      i = j + 1;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    const std::string word(text.substr(i, j - i));
    i = j;
    if (word.rfind("wait:", 0) == 0) {
      const std::string ms = word.substr(5);
      char* end = nullptr;
      const double v = std::strtod(ms.c_str(), &end);
      if (ms.empty() || *end != '\0' || v < 0) {
        fail(word, "wait needs milliseconds");
        return r;
      }
      // A wait beyond a year of virtual time is no wait a script means (and would not fit the
      // clock's nanoseconds): refused by name rather than wrapped.
      if (!(v <= kLongestWaitMs)) {
        fail(word, "wait is longer than a year");
        return r;
      }
      r.items.push_back(ScriptItem{ScriptItem::Kind::Wait, {}, static_cast<pc::Nanos>(v * pc::kNsPerMs), {}, word});
    } else if (word.rfind("shot:", 0) == 0) {
      if (word.size() == 5) {
        fail(word, "shot needs a file name");
        return r;
      }
      r.items.push_back(ScriptItem{ScriptItem::Kind::Shot, {}, 0, word.substr(5), word});
    } else if (auto k = pc::keyByName(word)) {
      r.items.push_back(ScriptItem{ScriptItem::Kind::Key, *k, 0, {}, word});
    } else {
      fail(word, "not a key name, wait:MS, shot:FILE or quoted text");
      return r;
    }
  }
  return r;
}

KeyScript::KeyScript(std::vector<ScriptItem> items, ShotWriter shots)
    : items_(std::move(items)), shots_(std::move(shots)) {}

// Ignores dueAt_, since no more polls will come to let a wait run out. The cursor ends past the
// last item.
void KeyScript::takeShotsLeft(pc::Pc& pc) {
  for (; next_ < items_.size(); ++next_) {
    const ScriptItem& item = items_[next_];
    if (item.kind == ScriptItem::Kind::Shot) shoot(pc, item);
  }
}

// A failed shot is only reported on stderr; the script goes on.
void KeyScript::shoot(pc::Pc& pc, const ScriptItem& item) {
  const std::string msg = shots_ ? shots_(pc, item.file) : "screenshots are not available";
  if (!msg.empty()) std::fprintf(stderr, "shot:%s: %s\n", item.file.c_str(), msg.c_str());
}

void KeyScript::poll(pc::Pc& pc) {
  // Nothing is taken while any byte of the last key is still to be read: a program often looks
  // twice per key (a test, then the read that tests again). So a shot shows what the key did,
  // a wait counts from when the key was read, and a key never meets a full buffer.
  if (pc.keyboardBios.keyLeftToRead()) return;
  while (next_ < items_.size() && pc.now() >= dueAt_) {
    const ScriptItem& item = items_[next_];
    switch (item.kind) {
      case ScriptItem::Kind::Wait:
        dueAt_ = pc.now() + item.waitNs;
        ++next_;
        // Wake the machine at the due time so a program blocked on a key sees it on time.
        pc.machine.schedule(dueAt_, [] {});
        break;
      case ScriptItem::Kind::Shot: {
        shoot(pc, item);
        ++next_;
        dueAt_ = std::max(dueAt_, pc.now());
        break;
      }
      case ScriptItem::Kind::Key:
        pc.keyboard.press(item.key);
        ++next_;
        dueAt_ = std::max(dueAt_, pc.now());
        return;  // one key per poll
    }
  }
}

}  // namespace host
