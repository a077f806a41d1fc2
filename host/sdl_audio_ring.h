// A lock-free ring of samples between exactly one producer thread and one consumer thread:
// the program's thread writes the mix, the sound card's callback reads it. Neither side
// blocks or allocates; each side owns its own index and only publishes it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class SampleRing {
 public:
  // `capacityFrames` is rounded up to a power of two so that indices wrap with a mask.
  explicit SampleRing(std::size_t capacityFrames) {
    std::size_t n = 1;
    while (n < capacityFrames) n <<= 1;
    buffer_.assign(n, 0.0f);
    mask_ = n - 1;
  }

  std::size_t capacity() const { return buffer_.size(); }

  // Producer side. Copies as many of `count` samples as fit; returns how many.
  std::size_t write(const float* samples, std::size_t count) {
    const std::uint64_t w = written_.load(std::memory_order_relaxed);
    const std::uint64_t r = read_.load(std::memory_order_acquire);
    const std::size_t space = capacity() - static_cast<std::size_t>(w - r);
    const std::size_t n = std::min(count, space);
    for (std::size_t i = 0; i < n; ++i) buffer_[(w + i) & mask_] = samples[i];
    written_.store(w + n, std::memory_order_release);
    return n;
  }

  // Consumer side. Copies up to `count` samples out; returns how many were there.
  std::size_t read(float* out, std::size_t count) {
    const std::uint64_t r = read_.load(std::memory_order_relaxed);
    const std::uint64_t w = written_.load(std::memory_order_acquire);
    const std::size_t n = std::min(count, static_cast<std::size_t>(w - r));
    for (std::size_t i = 0; i < n; ++i) out[i] = buffer_[(r + i) & mask_];
    read_.store(r + n, std::memory_order_release);
    return n;
  }

  // Producer, only while the consumer cannot run (the card held): drops every sample waiting.
  void dropAll() { read_.store(written_.load(std::memory_order_relaxed), std::memory_order_release); }

  // Either side: samples waiting (a snapshot; exact only on the producer's side from below
  // and on the consumer's side from above).
  std::size_t fill() const {
    const std::uint64_t r = read_.load(std::memory_order_acquire);
    const std::uint64_t w = written_.load(std::memory_order_acquire);
    return static_cast<std::size_t>(w - r);
  }
  // Totals since the ring was made.
  std::uint64_t totalWritten() const { return written_.load(std::memory_order_acquire); }
  std::uint64_t totalRead() const { return read_.load(std::memory_order_acquire); }

 private:
  std::vector<float> buffer_;
  std::size_t mask_ = 0;
  // On separate cache lines: each is written by one thread only.
  alignas(64) std::atomic<std::uint64_t> written_{0};
  alignas(64) std::atomic<std::uint64_t> read_{0};
};

}  // namespace host
