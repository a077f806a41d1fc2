// Host keys as the PC sees them: scan codes and characters, the keys the front end keeps, the
// Russian layout (from the host's text or from the toggle) and the typematic repeat.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl_keys.h"
#include "pc/cp866.h"

namespace {

using K = host::KeyDown::Kind;

struct DownCase {
  const char* what;
  SDL_Scancode sc;
  std::uint16_t mod;
  bool russian;
  K kind;
  pc::Key key;
};

TEST(TranslateKeyDown, ScanCodesCharactersAndHostKeys) {
  const std::vector<DownCase> cases = {
      {"letter", SDL_SCANCODE_A, 0, false, K::AwaitText, {'a', 0x1E}},
      {"shifted letter", SDL_SCANCODE_A, KMOD_LSHIFT, false, K::AwaitText, {'A', 0x1E}},
      {"caps lock letter", SDL_SCANCODE_Q, KMOD_CAPS, false, K::AwaitText, {'Q', 0x10}},
      {"caps lock and shift", SDL_SCANCODE_Q, KMOD_CAPS | KMOD_RSHIFT, false, K::AwaitText, {'q', 0x10}},
      {"caps lock leaves digits", SDL_SCANCODE_1, KMOD_CAPS, false, K::AwaitText, {'1', 0x02}},
      {"shifted digit", SDL_SCANCODE_8, KMOD_LSHIFT, false, K::AwaitText, {'*', 0x09}},
      {"shifted punctuation", SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, false, K::AwaitText, {'"', 0x28}},
      {"space", SDL_SCANCODE_SPACE, 0, false, K::AwaitText, {' ', 0x39}},
      {"toggle: Russian letter", SDL_SCANCODE_Q, 0, true, K::AwaitText, {0xA9, 0x10}},             // й
      {"toggle: capital", SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, true, K::AwaitText, {0x86, 0x27}},  // Ж
      {"toggle: ё", SDL_SCANCODE_GRAVE, 0, true, K::AwaitText, {0xF1, 0x29}},
      {"toggle keeps digits", SDL_SCANCODE_5, 0, true, K::AwaitText, {'5', 0x06}},
      {"Esc", SDL_SCANCODE_ESCAPE, 0, false, K::Deliver, {0x1B, 0x01}},
      {"Enter", SDL_SCANCODE_RETURN, 0, false, K::Deliver, {0x0D, 0x1C}},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, 0, false, K::Deliver, {0x0D, 0x1C}},
      {"F1", SDL_SCANCODE_F1, 0, false, K::Deliver, {0, 0x3B}},
      {"Shift+F1", SDL_SCANCODE_F1, KMOD_LSHIFT, false, K::Deliver, {0, 0x54}},
      {"Ctrl+F10", SDL_SCANCODE_F10, KMOD_RCTRL, false, K::Deliver, {0, 0x67}},
      {"Alt+F9", SDL_SCANCODE_F9, KMOD_LALT, false, K::Deliver, {0, 0x70}},
      {"Ctrl+Right", SDL_SCANCODE_RIGHT, KMOD_LCTRL, false, K::Deliver, {0, 0x74}},
      {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, false, K::Deliver, {0, 0x76}},
      {"Ctrl+letter", SDL_SCANCODE_C, KMOD_LCTRL, false, K::Deliver, {0x03, 0x2E}},
      {"Ctrl+letter with the toggle on", SDL_SCANCODE_C, KMOD_LCTRL, true, K::Deliver, {0x03, 0x2E}},
      {"Alt+letter", SDL_SCANCODE_E, KMOD_LALT, false, K::Deliver, {0, 0x12}},
      {"Alt+digit", SDL_SCANCODE_1, KMOD_LALT, false, K::Deliver, {0, 0x78}},
      {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, false, K::Deliver, {0, 0x0F}},
      {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, 0, false, K::Deliver, {0, 0x48}},
      {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, false, K::AwaitText, {'8', 0x48}},
      {"keypad plus", SDL_SCANCODE_KP_PLUS, 0, false, K::AwaitText, {'+', 0x4E}},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_RALT, false, K::ToggleFullscreen, {}},
      {"F12", SDL_SCANCODE_F12, 0, false, K::ToggleLayout, {}},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, 0, false, K::PrintScreen, {}},
      {"Pause", SDL_SCANCODE_PAUSE, 0, false, K::Pause, {}},
      {"a modifier alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, K::Ignore, {}},
      {"no BIOS code: Alt+Esc", SDL_SCANCODE_ESCAPE, KMOD_LALT, false, K::Ignore, {}},
      {"no BIOS code: Ctrl+digit", SDL_SCANCODE_5, KMOD_LCTRL, false, K::Ignore, {}},
  };
  for (const DownCase& c : cases) {
    const host::KeyDown d = host::translateKeyDown(c.sc, c.mod, c.russian);
    EXPECT_EQ(d.kind, c.kind) << c.what;
    if (c.kind == K::Deliver || c.kind == K::AwaitText) {
      EXPECT_EQ(d.key, c.key) << c.what << ": got ch " << int(d.key.ch) << " scan " << int(d.key.scan);
    }
  }
}

TEST(TranslateText, HostLayoutTextBecomesTheKeystrokeThatTypesIt) {
  struct Case {
    const char* utf8;
    bool russian;
    std::optional<pc::Key> key;
  };
  const std::vector<Case> cases = {
      {"a", false, pc::Key{'a', 0x1E}},  {"Z", false, pc::Key{'Z', 0x2C}},
      {"ж", false, pc::Key{0xA6, 0x27}},  // a Russian host layout: CP866 ж on the ; key
      {"Я", false, pc::Key{0x9F, 0x2C}},  // Я on the Z key
      {"ё", false, pc::Key{0xF1, 0x29}}, {"q", true, pc::Key{0xA9, 0x10}},  // the toggle turns Latin letters Russian: й
      {"Q", true, pc::Key{0x89, 0x10}},                                     // Й
      {"ж", true, pc::Key{0xA6, 0x27}},                                     // already Russian: unchanged
      {"7", true, pc::Key{'7', 0x08}},                                      // not a letter: unchanged
      {"?", false, pc::Key{'?', 0x35}},  {"ä", false, std::nullopt},  // outside the code page: the key-down decides
      {"ab", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto k = host::translateText(c.utf8, c.russian);
    ASSERT_EQ(k.has_value(), c.key.has_value()) << c.utf8;
    if (k) {
      EXPECT_EQ(*k, *c.key) << c.utf8 << ": got ch " << int(k->ch) << " scan " << int(k->scan);
    }
  }
}

TEST(Typematic, RepeatsTheLastHeldKeyAtThePcRate) {
  host::Typematic t;
  const pc::Key a{'a', 0x1E}, b{'b', 0x30};
  constexpr pc::Nanos ms = pc::kNsPerMs;
  EXPECT_FALSE(t.due(0));
  t.press(SDL_SCANCODE_A, a, 0);
  EXPECT_FALSE(t.due(499 * ms));  // 500 ms before the first repeat
  EXPECT_EQ(t.due(500 * ms), a);
  EXPECT_FALSE(t.due(590 * ms));  // then every 91.7 ms
  EXPECT_EQ(t.due(592 * ms), a);
  // A second key takes over the repeat; releasing the first does not stop it.
  t.press(SDL_SCANCODE_B, b, 600 * ms);
  t.release(SDL_SCANCODE_A);
  EXPECT_FALSE(t.due(1099 * ms));
  EXPECT_EQ(t.due(1100 * ms), b);
  // Nobody asked for 1 s: one repeat, not eleven, and the rhythm goes on (next at 2109 ms).
  EXPECT_EQ(t.due(2100 * ms), b);
  EXPECT_FALSE(t.due(2105 * ms));
  EXPECT_EQ(t.due(2110 * ms), b);
  t.release(SDL_SCANCODE_B);
  EXPECT_FALSE(t.due(5000 * ms));
}

}  // namespace
