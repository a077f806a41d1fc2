/*
 * Turns SDL key events and typed text into PC keys, each a character code with a scan code.
 * translateKeyDown either settles a press at once or returns a key marked AwaitText; translateText
 * makes a key from the text itself. Both find Russian letters by searching code page 866 through
 * pc::keyForCharacter, so that layout has no table here. Typematic holds the last pressed key and
 * tells when its next repeat is due, on times its caller passes in.
 */
#include "host/sdl_keys.h"

#include <array>
#include <cctype>
#include <string>

#include "pc/cp866.h"

namespace host {

namespace {

// The PC key names (as pc::keyByName knows them) of the host keys that type nothing.
struct NamedScancode {
  SDL_Scancode scancode;
  std::string_view name;
};
constexpr std::array<NamedScancode, 26> kNamedKeys = {{
    {SDL_SCANCODE_ESCAPE, "esc"},     {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_KP_ENTER, "enter"}, {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_TAB, "tab"},        {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_DOWN, "down"},      {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},    {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_END, "end"},        {SDL_SCANCODE_PAGEUP, "pgup"},
    {SDL_SCANCODE_PAGEDOWN, "pgdn"},  {SDL_SCANCODE_INSERT, "ins"},
    {SDL_SCANCODE_DELETE, "del"},     {SDL_SCANCODE_F1, "f1"},
    {SDL_SCANCODE_F2, "f2"},          {SDL_SCANCODE_F3, "f3"},
    {SDL_SCANCODE_F4, "f4"},          {SDL_SCANCODE_F5, "f5"},
    {SDL_SCANCODE_F6, "f6"},          {SDL_SCANCODE_F7, "f7"},
    {SDL_SCANCODE_F8, "f8"},          {SDL_SCANCODE_F9, "f9"},
    {SDL_SCANCODE_F10, "f10"},        {SDL_SCANCODE_F11, "f11"},
}};

// Keypad keys: what they are without Num Lock (a cursor key) and what they type with it.
struct KeypadKey {
  SDL_Scancode scancode;
  std::string_view name;  // empty: types its character whatever Num Lock says
  char ch;
  // Used only when the key types its character; as a cursor key it is looked up by name instead.
  std::uint8_t scan;
};
constexpr std::array<KeypadKey, 15> kKeypad = {{
    {SDL_SCANCODE_KP_7, "home", '7', 0x47},
    {SDL_SCANCODE_KP_8, "up", '8', 0x48},
    {SDL_SCANCODE_KP_9, "pgup", '9', 0x49},
    {SDL_SCANCODE_KP_4, "left", '4', 0x4B},
    {SDL_SCANCODE_KP_5, "", '5', 0x4C},
    {SDL_SCANCODE_KP_6, "right", '6', 0x4D},
    {SDL_SCANCODE_KP_1, "end", '1', 0x4F},
    {SDL_SCANCODE_KP_2, "down", '2', 0x50},
    {SDL_SCANCODE_KP_3, "pgdn", '3', 0x51},
    {SDL_SCANCODE_KP_0, "ins", '0', 0x52},
    {SDL_SCANCODE_KP_PERIOD, "del", '.', 0x53},
    {SDL_SCANCODE_KP_MINUS, "", '-', 0x4A},
    {SDL_SCANCODE_KP_PLUS, "", '+', 0x4E},
    {SDL_SCANCODE_KP_MULTIPLY, "", '*', 0x37},
    {SDL_SCANCODE_KP_DIVIDE, "", '/', 0x35},
}};

// The unshifted US character of a printable main-block key, 0 for other keys.
char usCharacter(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<char>('a' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<char>('1' + (sc - SDL_SCANCODE_1));
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SPACE: return ' ';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_NONUSBACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    default: return 0;
  }
}

// `plain` and `shift` are parallel and must stay so: '2' is at index 2 and gives the '@' at index
// 2. A character with no pair comes back unchanged.
char shifted(char c) {
  constexpr std::string_view plain = "`1234567890-=[]\\;',./";
  constexpr std::string_view shift = "~!@#$%^&*()_+{}|:\"<>?";
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  const auto i = plain.find(c);
  return i == std::string_view::npos ? c : shift[i];
}

// The Russian letter on the key with PC scan code `scan`, lower or upper case, or 0.
std::uint8_t russianLetterOn(std::uint8_t scan, bool upper) {
  // Searches from letter to key: each code in the range, both ends included, is asked for its key
  // until one has this scan code.
  auto find = [scan](std::uint8_t from, std::uint8_t to) -> std::uint8_t {
    for (int c = from; c <= to; ++c) {
      const auto k = pc::keyForCharacter(static_cast<std::uint8_t>(c));
      if (k && k->scan == scan) return static_cast<std::uint8_t>(c);
    }
    return 0;
  };
  if (upper) {
    if (const auto c = find(0x80, 0x9F)) return c;  // А..Я
    return find(0xF0, 0xF0);                        // Ё
  }
  if (const auto c = find(0xA0, 0xAF)) return c;  // а..п
  if (const auto c = find(0xE0, 0xEF)) return c;  // р..я
  return find(0xF1, 0xF1);                        // ё
}

pc::Key typedOrBare(char c, std::uint8_t scan) { return pc::Key{static_cast<std::uint8_t>(c), scan}; }

// Only one prefix is added, Alt before Ctrl before Shift, so Ctrl+Shift+F1 is looked up as
// "ctrl+f1". Empty when pc::keyByName finds nothing.
std::optional<pc::Key> named(std::string_view name, std::uint16_t mod) {
  std::string full(name);
  if (mod & KMOD_ALT)
    full = "alt+" + full;
  else if (mod & KMOD_CTRL)
    full = "ctrl+" + full;
  else if (mod & KMOD_SHIFT)
    full = "shift+" + full;
  return pc::keyByName(full);
}

}  // namespace

KeyDown translateKeyDown(SDL_Scancode sc, std::uint16_t mod, bool russian) {
  using K = KeyDown::Kind;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  // Tested before the table, which also holds both Enter keys and would look this up as
  // "alt+enter".
  if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && alt) return {K::ToggleFullscreen, {}};
  if (sc == kLayoutToggleKey) return {K::ToggleLayout, {}};
  if (sc == SDL_SCANCODE_PRINTSCREEN) return {K::PrintScreen, {}};
  if (sc == SDL_SCANCODE_PAUSE) return {K::Pause, {}};

  for (const NamedScancode& n : kNamedKeys) {
    if (n.scancode != sc) continue;
    if (const auto k = named(n.name, mod)) return {K::Deliver, *k};
    return {K::Ignore, {}};
  }

  for (const KeypadKey& p : kKeypad) {
    if (p.scancode != sc) continue;
    const bool numLock = (mod & KMOD_NUM) != 0;
    if (!p.name.empty() && (!numLock || shift || ctrl || alt)) {
      // Shift only selects the cursor meaning here and is then removed: Shift with keypad 7 looks
      // up "home", not "shift+home". Ctrl and Alt stay.
      if (const auto k = named(p.name, mod & ~KMOD_SHIFT)) return {K::Deliver, *k};
      return {K::Ignore, {}};
    }
    if (ctrl || alt) return {K::Ignore, {}};
    return {K::AwaitText, typedOrBare(p.ch, p.scan)};
  }

  const char c = usCharacter(sc);
  if (c == 0) return {K::Ignore, {}};
  if (c == ' ') {
    if (ctrl || alt) return {K::Ignore, {}};
    return {K::AwaitText, pc::Key{0x20, 0x39}};
  }
  // The name uses the unshifted character, so Shift makes no difference, and Alt wins when both
  // are down: Ctrl+Alt+Q is looked up as "alt+q".
  if (alt || ctrl) {
    std::string name = alt ? "alt+" : "ctrl+";
    name += c;
    if (const auto k = pc::keyByName(name)) return {K::Deliver, *k};
    return {K::Ignore, {}};
  }
  const bool caps = (mod & KMOD_CAPS) != 0;
  const bool letter = c >= 'a' && c <= 'z';
  const auto plain = pc::keyForCharacter(static_cast<std::uint8_t>(c));
  if (!plain) return {K::Ignore, {}};
  if (russian) {
    // Shift and Caps Lock cancel each other, and Caps Lock counts even where the US key is
    // punctuation. A key without a Russian letter falls through to its US character.
    if (const auto r = russianLetterOn(plain->scan, shift != caps)) return {K::AwaitText, pc::Key{r, plain->scan}};
  }
  // Caps Lock affects letters only: with it on, 'a' gives 'A' but '1' stays '1'.
  const char typed = (letter ? (shift != caps) : shift) ? shifted(c) : c;
  return {K::AwaitText, typedOrBare(typed, plain->scan)};
}

std::optional<pc::Key> translateText(std::string_view utf8, bool russian) {
  const std::string cp = pc::utf8ToCp866(utf8);
  // A key carries a single code, so empty or longer text gives nothing.
  if (cp.size() != 1) return std::nullopt;
  const auto code = static_cast<std::uint8_t>(cp[0]);
  if (code == '?' && utf8 != "?") return std::nullopt;  // not in the code page
  const auto k = pc::keyForCharacter(code);
  if (!k) return std::nullopt;
  // A Latin letter is exchanged for the Russian one on the same key, its case taken from the text
  // since no modifiers are passed in.
  if (russian && std::isalpha(code) && code < 0x80) {
    const bool upper = std::isupper(code) != 0;
    if (const auto r = russianLetterOn(k->scan, upper)) return pc::Key{r, k->scan};
  }
  return k;
}

// Only one key repeats: a new press replaces the held key and starts the full delay again.
void Typematic::press(SDL_Scancode scancode, pc::Key key, pc::Nanos now) {
  held_ = scancode;
  key_ = key;
  next_ = now + kDelayNs;
}

// Releasing a key other than the held one leaves the repeat running.
void Typematic::release(SDL_Scancode scancode) {
  if (scancode == held_) held_ = SDL_SCANCODE_UNKNOWN;
}

// Gives at most one repeat per call. A late call skips the missed ones but keeps the rhythm: with
// a period of 100, `next_` at 500 and `now` at 730, it returns one key and leaves `next_` at 800.
std::optional<pc::Key> Typematic::due(pc::Nanos now) {
  if (held_ == SDL_SCANCODE_UNKNOWN || now < next_) return std::nullopt;
  while (next_ <= now) next_ += kPeriodNs;
  return key_;
}

}  // namespace host
