// The 1 MiB real-mode memory image. Plain RAM only: device registers (the board's window in
// upper memory) are reached through Pc::peek/poke, which decode the address first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "pc/types.h"

namespace pc {

// The BIOS data area, where the BIOS keeps its state (the key buffer, the video mode, the clock).
inline constexpr std::uint16_t kBdaSegment = 0x0040;

class Memory {
 public:
  static constexpr std::uint32_t kSize = 1u << 20;

  Memory() : bytes_(std::make_unique<std::uint8_t[]>(kSize)) {}

  std::uint8_t& at(std::uint32_t linear) { return bytes_[linear & (kSize - 1)]; }
  std::uint8_t at(std::uint32_t linear) const { return bytes_[linear & (kSize - 1)]; }
  std::uint8_t& at(std::uint16_t seg, std::uint16_t off) { return at(FarPtr{seg, off}.linear()); }
  std::uint8_t& at(FarPtr p) { return at(p.linear()); }

  // Little-endian word inside one segment: the word at offset FFFFh takes its high byte from
  // offset 0000h of the same segment, as the 8086 does.
  std::uint16_t word(std::uint16_t seg, std::uint16_t off) const {
    return static_cast<std::uint16_t>(at(FarPtr{seg, off}.linear()) |
                                      (at(FarPtr{seg, static_cast<std::uint16_t>(off + 1)}.linear()) << 8));
  }
  void setWord(std::uint16_t seg, std::uint16_t off, std::uint16_t v) {
    at(seg, off) = static_cast<std::uint8_t>(v);
    at(seg, static_cast<std::uint16_t>(off + 1)) = static_cast<std::uint8_t>(v >> 8);
  }
  FarPtr farPtr(std::uint16_t seg, std::uint16_t off) const {
    return {word(seg, static_cast<std::uint16_t>(off + 2)), word(seg, off)};
  }
  void setFarPtr(std::uint16_t seg, std::uint16_t off, FarPtr p) {
    setWord(seg, off, p.off);
    setWord(seg, static_cast<std::uint16_t>(off + 2), p.seg);
  }

  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

// A segment's 64 KiB window of RAM. Offsets are 16-bit, so stepping past FFFFh wraps to 0000h
// of the same segment and never reaches outside the window.
class SegmentView {
 public:
  SegmentView() = default;
  SegmentView(Memory& m, std::uint16_t seg) : mem_(&m), seg_(seg) {}

  std::uint16_t segment() const { return seg_; }
  FarPtr at(std::uint16_t off) const { return {seg_, off}; }

  std::uint8_t& operator[](std::uint16_t off) const { return mem_->at(seg_, off); }
  std::uint8_t u8(std::uint16_t off) const { return mem_->at(seg_, off); }
  std::int8_t s8(std::uint16_t off) const { return static_cast<std::int8_t>(mem_->at(seg_, off)); }
  void setU8(std::uint16_t off, std::uint8_t v) const { mem_->at(seg_, off) = v; }
  std::uint16_t u16(std::uint16_t off) const { return mem_->word(seg_, off); }
  std::int16_t s16(std::uint16_t off) const { return static_cast<std::int16_t>(mem_->word(seg_, off)); }
  void setU16(std::uint16_t off, std::uint16_t v) const { mem_->setWord(seg_, off, v); }
  void setS16(std::uint16_t off, std::int16_t v) const { mem_->setWord(seg_, off, static_cast<std::uint16_t>(v)); }

 private:
  Memory* mem_ = nullptr;
  std::uint16_t seg_ = 0;
};

// A block of 16-bit samples in DOS memory, indexed by sample number: sample i lies at byte
// offset base + 2i of the block's segment (wrapping within the window).
class WordArray {
 public:
  WordArray() = default;
  WordArray(Memory& m, FarPtr base, std::uint32_t count) : view_(m, base.seg), base_(base.off), count_(count) {}

  std::uint32_t size() const { return count_; }
  FarPtr address(std::uint32_t i = 0) const { return view_.at(static_cast<std::uint16_t>(base_ + 2 * i)); }
  std::int16_t get(std::uint32_t i) const { return view_.s16(static_cast<std::uint16_t>(base_ + 2 * i)); }
  void set(std::uint32_t i, std::int16_t v) const { view_.setS16(static_cast<std::uint16_t>(base_ + 2 * i), v); }
  bool valid() const { return count_ != 0; }

 private:
  SegmentView view_;
  std::uint16_t base_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace pc
