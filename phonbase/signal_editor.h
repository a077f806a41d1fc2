// The signal time-form editor (main-menu mode 1): the work buffer page by page as a time form,
// or the whole buffer as a panorama of its envelope; pointers, play and capture, signal files,
// and the cutting of basis periods into the period window (samples 0..127).
//
// One run keeps its own view state (the cursor step, signal or panorama form); the cursor,
// pointers and buffer are the program's and persist between runs.
#pragma once

#include <cstdint>

#include "pc/memory.h"

namespace phonbase {

struct Phonbase;

// Main-menu mode 1; returns on Esc.
void signalEditor(Phonbase& p);

// The panorama: value p (0..511) := (sum of |sample| over the 128 samples from 512 + 128p on) div
// 128, stored as sample p of page 0, in ascending p, so the last four stretches, which wrap
// round to the start of the buffer, read values already replaced. 128 samples of -128 give 128,
// which as a sample would be -128 and draw as a bar pointing down: it is stored as 127.
void computePanorama(const pc::SegmentView& buffer);

// ---- Inside the editor (signal_editor.cpp, signal_view.cpp) -------------------------------------

struct SignalEditor {
  Phonbase& p;
  int step = 20;          // of Left and Right: 20 or 1
  bool panorama = false;  // the view shows page 0 as bars, the cursor is the panorama position
};

inline constexpr int kPanoramaPoints = 512;
inline constexpr int kPageSamples = 512;

// The whole view in its current form: frame, grid, samples, base line, cursor, numbers.
void drawView(SignalEditor& e);
// "X", "Y", " Стр." and the name of the current phoneme.
void writeLabels(SignalEditor& e);
// "Указатели" and the last three pointers.
void drawPointerList(SignalEditor& e);
// Handles the cursor keys until another key comes, and returns that key.
int viewKeys(SignalEditor& e);

}  // namespace phonbase
