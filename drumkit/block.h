// The block of steps the editor copies, moves and deletes: pure operations over the figures,
// so that every case can be checked without a screen.
#pragma once

#include <array>
#include <cstdint>

#include "drumkit/voices.h"

namespace drumkit {

struct Block {
  bool defined = false;
  std::uint16_t figure = 0;
  std::uint8_t start = 1;
  std::uint8_t end = 0;
  std::uint8_t length = 0;
};

// F7: the block's figure and start; the defined flag and the length stay as they were.
void markBlockStartAt(Block& block, int currentFigure, int marker);
// F8: defines the block up to the marker when it lies in the block's figure after its start,
// else clears it. Returns whether the block is now defined.
bool markBlockEndAt(Block& block, int currentFigure, int marker);
// Alt+C / Alt+M: the block's steps go to the copy buffer first (so overlapping places work),
// a move then rests the source, and the buffer is written from the marker up to step 32 at
// most; the written stretch becomes the block. Nothing happens without a defined block.
// Returns whether anything was done.
bool copyBlockTo(Figures& figures, Block& block, int currentFigure, int marker, bool move);
// Alt+D: rests the block's steps start..end of its figure and clears the block.
bool deleteBlockSteps(Figures& figures, Block& block);

}  // namespace drumkit
