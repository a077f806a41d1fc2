// The window's events and keys: host keys to PC keystrokes (with the layout toggle, the text
// events that say what a key types, typematic repeat, Pause), handed to the keyboard controller
// one at a time as the machine takes them.
#include <SDL.h>

#include "host/window.h"
#include "host/x11_window_watch.h"
#include "pc/cp866.h"

namespace host {

namespace {

// A printable key-down waits this long for the text event that tells what it types.
constexpr std::int64_t kTextWaitNs = 40 * pc::kNsPerMs;

}  // namespace

void WindowHost::keyboardPolled(pc::Pc& pc) {
  checkClosed();
  script_.poll(pc);
  handOverKey();
}

void WindowHost::pumpEvents() {
  lastPumpNs_ = steadyNowNs();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  if (x11WindowGone()) closed_ = true;  // destroyed from outside: a close like any other
  if (pending_ && steadyNowNs() - pending_->sinceNs >= kTextWaitNs) resolvePending();
}

void WindowHost::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_SYSWMEVENT:
      if (isX11WindowDestroyed(e)) closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        closed_ = true;
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        redrawWanted_ = true;  // drawn in the program's slack, like every other picture
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        typematic_.releaseAll();  // the key-up will go to another window
      break;
    case SDL_KEYDOWN:
      resolvePending();
      keyDown(e.key);
      break;
    case SDL_KEYUP:
      resolvePending();
      typematic_.release(e.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT: text(e.text.text); break;
    default: break;
  }
}

void WindowHost::keyDown(const SDL_KeyboardEvent& e) {
  if (e.repeat) return;  // the PC keyboard's own repeat runs on virtual time (Typematic)
  lastKeyDownNs_ = steadyNowNs();
  const SDL_Scancode sc = e.keysym.scancode;
  const KeyDown d = translateKeyDown(sc, e.keysym.mod, russian_);
  using K = KeyDown::Kind;
  switch (d.kind) {
    case K::Ignore: return;
    case K::ToggleFullscreen: screen_->toggleFullscreen(); return;
    case K::ToggleLayout:
      russian_ = !russian_;
      updateTitle();
      return;
    case K::PrintScreen: printScreen(); return;
    case K::Pause:
      if (!paused_) keys_.push({{}, true});
      return;
    case K::Deliver:
      if (paused_) {
        pauseEnds_ = true;  // the key that ends a pause is not typed
        return;
      }
      keys_.push({d.key});
      typematic_.press(sc, d.key, pc_.now());
      return;
    case K::AwaitText:
      if (paused_) {
        pauseEnds_ = true;
        return;
      }
      pending_ = PendingKey{sc, d.key, steadyNowNs()};
      return;
  }
}

void WindowHost::text(const char* utf8) {
  if (paused_) return;
  const auto typed = translateText(utf8, russian_);
  if (pending_) {
    // Keep the key-down's scan code when it types the same character (the keypad's digits
    // are other keys than the top row's).
    pc::Key k = pending_->fallback;
    if (typed && typed->ch != k.ch) k = *typed;
    keys_.push({k});
    typematic_.press(pending_->scancode, k, pc_.now());
    pending_.reset();
    return;
  }
  // Text with no key-down before it (an input method): each character as its keystroke.
  const std::string cp = pc::utf8ToCp866(utf8);
  for (char c : cp)
    if (const auto k = pc::keyForCharacter(static_cast<std::uint8_t>(c))) keys_.push({*k});
}

void WindowHost::resolvePending() {
  if (!pending_) return;
  keys_.push({pending_->fallback});
  typematic_.press(pending_->scancode, pending_->fallback, pc_.now());
  pending_.reset();
}

bool WindowHost::handOverKey() {
  for (;;) {
    switch (keys_.handOver(pc_, paused_, typematic_)) {
      case KeyQueue::Handed::Key: lastKeyHandedNs_ = steadyNowNs(); return true;  // one key per callback
      case KeyQueue::Handed::Pause: pauseMachine(); continue;
      case KeyQueue::Handed::None: return false;
    }
  }
}

void WindowHost::waitForHostKey() {
  while (!pauseEnds_ && !closed_) {
    pumpEvents();
    if (pictureDue()) present();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void WindowHost::pauseMachine() {
  paused_ = true;
  pauseEnds_ = false;
  typematic_.releaseAll();
  out_->queue().setSuspended(true);
  updateTitle();
  waitForHostKey();
  paused_ = false;
  out_->queue().setSuspended(false);
  updateTitle();
  // Virtual time stood still while the card played the ring dry; the program now refills it
  // up to the target and goes on from there.
  checkClosed();
}

}  // namespace host
