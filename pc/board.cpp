// Placeholder until the device model lands: decodes nothing, raises nothing.
#include "pc/board.h"

namespace pc {
// An inert board: writes, audio ends and traces are ignored, state queries answer zero or false,
// and the empty Impl is owned by the Board, which deletes it.
struct Board::Impl {};
Board::Board(Machine&, Pic&) : impl_(new Impl) {}
Board::~Board() { delete impl_; }
void Board::write(std::uint32_t, std::uint8_t) {}
// 80h is zero in offset binary, so an input sample reads as silence.
std::uint8_t Board::read(std::uint32_t) { return 0x80; }
void Board::setAudioSink(AudioSink*) {}
void Board::setAudioSource(AudioSource*) {}
void Board::sync() {}
std::uint16_t Board::periodCount() const { return 0; }
bool Board::rtsOn() const { return false; }
std::int8_t Board::slot(int) const { return 0; }
std::uint32_t Board::toneCount(int, int) const { return 0; }
void Board::setBusTrace(BusTrace) {}
}  // namespace pc
