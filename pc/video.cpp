// Temporary bodies: the display follows.
#include "pc/video.h"

#include "pc/pc.h"

namespace pc {
const std::array<std::uint32_t, 16> kCgaColors = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
Video::Video(Pc& pc, Adapter adapter) : pc_(pc), adapter_(adapter) {}
void Video::setMode(int mode) { mode_ = mode; }
int Video::colorCount() const { return mode_ == 6 ? 2 : mode_ == kEgaMode ? 16 : 4; }
void Video::setColorSelect(std::uint8_t) {}
std::uint8_t Video::colorSelect() const { return 0; }
void Video::setEgaPalette(int, std::uint8_t) {}
int Video::pixel(int, int) const { return 0; }
void Video::setPixel(int, int, int) {}
std::uint8_t Video::egaPlane(int, std::uint16_t) const { return 0; }
void Video::setEgaPlane(int, std::uint16_t, std::uint8_t) {}
void Video::setCursor(int, int) {}
int Video::cursorColumn() const { return 0; }
int Video::cursorRow() const { return 0; }
void Video::setCursorShape(std::uint8_t, std::uint8_t) {}
std::uint8_t Video::cursorStart() const { return 6; }
std::uint8_t Video::cursorEnd() const { return 7; }
void Video::writeCharAttr(std::uint8_t, std::uint8_t, int) {}
void Video::writeChar(std::uint8_t, std::uint8_t, int) {}
std::uint16_t Video::readCharAttr() const { return 0; }
void Video::teletype(std::uint8_t, std::uint8_t) {}
void Video::scrollUp(int, int, int, int, int, std::uint8_t) {}
void Video::scrollDown(int, int, int, int, int, std::uint8_t) {}
void Video::render(Frame& frame) const { frame.pixels.fill(0); }
std::uint64_t Video::contentVersion() const { return 0; }
int Video::cellCharacter(int, int) const { return -1; }
}  // namespace pc
