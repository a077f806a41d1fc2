// Temporary bodies: the screen code follows.
#include "pc/crt.h"

#include "pc/pc.h"

namespace pc {
// Offers window-relative screen, keyboard and sound calls on top of the Pc's video BIOS, key
// reader and speaker. Text goes through teletype() in the current attribute.
Crt::Crt(Pc& pc) : pc_(pc) {}
// Window coordinates count from 1 and the BIOS cursor from 0, hence the 2: with the window's left
// edge at 11, x = 1 gives column 10.
void Crt::gotoXY(int x, int y) { pc_.video.setCursor(winX1_ + x - 2, winY1_ + y - 2); }
int Crt::whereX() { return pc_.video.cursorColumn() - winX1_ + 2; }
int Crt::whereY() { return pc_.video.cursorRow() - winY1_ + 2; }
void Crt::window(int x1, int y1, int x2, int y2) { winX1_ = x1; winY1_ = y1; winX2_ = x2; winY2_ = y2; }
void Crt::clrScr() {}
void Crt::clrEol() {}
void Crt::insLine() {}
void Crt::delLine() {}
// Replaces the foreground and the blink bit, keeping background bits 4 to 6; textBackground() does
// the reverse.
void Crt::textColor(int color) { textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x70) | (color & 0x8F)); }
void Crt::textBackground(int color) { textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x8F) | ((color & 7) << 4)); }
void Crt::write(std::string_view text) { for (char c : text) pc_.video.teletype(static_cast<std::uint8_t>(c), textAttr_); }
void Crt::writeLn(std::string_view text) { write(text); write("\r\n"); }
bool Crt::keyPressed() { return pendingScan_.has_value() || pc_.keyAvailable(); }
std::uint8_t Crt::readKey() {
  // The second half of an extended key: the call before returned 0 and kept the scan code, which
  // keyPressed() also counts as waiting.
  if (pendingScan_) { auto s = *pendingScan_; pendingScan_.reset(); return s; }
  Key k = pc_.readKey();
  if (k.ch == 0) pendingScan_ = k.scan;
  return k.ch;
}
void Crt::delay(unsigned ms) { pc_.wait(static_cast<Nanos>(ms) * kNsPerMs); }
void Crt::sound(unsigned hz) { pc_.speaker.sound(hz); }
void Crt::noSound() { pc_.speaker.nosound(); }
std::string Crt::readLine(int) { return {}; }
void Crt::setCursorShape(int s, int e) { pc_.video.setCursorShape(static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(e)); }
// Bit 5 of the start line hides the cursor.
void Crt::cursorOff() { setCursorShape(0x20, 0); }
void Crt::cursorOn() { setCursorShape(6, 7); }
}  // namespace pc
