// Temporary bodies: the drawing code follows.
#include "pc/graph.h"

#include <utility>

#include "pc/pc.h"

namespace pc {
Graph::Graph(Pc& pc) : pc_(pc) {}
// Any adapter other than EGA is reported as CGA. Both outcomes are 640x200 modes, which agrees
// with the fixed 199 in getMaxY.
void Graph::detectGraph(int& driver, int& mode) const {
  driver = pc_.video.adapter() == Adapter::Ega ? graph::EGA : graph::CGA;
  mode = driver == graph::EGA ? graph::EGALo : graph::CGAHi;
}
// Both arguments are references: with Detect the caller gets the chosen driver and mode back,
// otherwise its own values are used as given.
void Graph::initGraph(int& driver, int& mode) {
  if (driver == graph::Detect) detectGraph(driver, mode);
  driver_ = driver;
  mode_ = mode;
  active_ = true;
  // BIOS mode 6 is 640x200 in two colours, mode 4 is 320x200 in four; for EGA the mode argument
  // does not affect the choice.
  pc_.video.setMode(driver == graph::EGA ? Video::kEgaMode : (mode == graph::CGAHi ? 6 : 4));
}
// Reading the result resets it, so a second call in a row returns grOk.
int Graph::graphResult() { return std::exchange(result_, graph::grOk); }
// Mode 3 is 80x25 colour text. driver_ keeps its value, so setGraphMode can return to graphics
// afterwards.
void Graph::closeGraph() { pc_.video.setMode(3); active_ = false; }
// initGraph takes references, so it gets a copy of driver_ rather than the field itself.
void Graph::setGraphMode(int mode) { int d = driver_; initGraph(d, mode); }
int Graph::getMaxX() const { return driver_ == graph::CGA && mode_ != graph::CGAHi ? 319 : 639; }
int Graph::getMaxY() const { return 199; }
// The highest colour number, not the count: 16 colours give 15.
int Graph::getMaxColor() const { return driver_ == graph::EGA ? 15 : (mode_ == graph::CGAHi ? 1 : 3); }
void Graph::clearDevice() {}
void Graph::clearViewPort() {}
void Graph::setViewPort(int x1, int y1, int x2, int y2, bool clip) { view_ = {x1, y1, x2, y2, clip}; }
// Coordinates count from the viewport's corner: with view_.x1 at 100, x = 5 lands in screen column
// 105.
void Graph::putPixel(int x, int y, int color) { pc_.video.setPixel(x + view_.x1, y + view_.y1, color); }
int Graph::getPixel(int x, int y) const { return pc_.video.pixel(x + view_.x1, y + view_.y1); }
void Graph::moveTo(int x, int y) { cpX_ = x; cpY_ = y; }
void Graph::moveRel(int dx, int dy) { cpX_ += dx; cpY_ += dy; }
void Graph::line(int, int, int, int) {}
void Graph::lineTo(int x, int y) { moveTo(x, y); }
void Graph::lineRel(int dx, int dy) { moveRel(dx, dy); }
void Graph::rectangle(int, int, int, int) {}
void Graph::bar(int, int, int, int) {}
void Graph::setFillStyle(int pattern, int color) { fillStyle_ = pattern; fillColor_ = color; }
// The colour is shared with setFillStyle, so the later call of the two decides it.
void Graph::setFillPattern(const graph::FillPattern& pattern, int color) { userFill_ = pattern; fillColor_ = color; }
void Graph::setWriteMode(int mode) { writeMode_ = mode; }
void Graph::setLineStyle(int style, std::uint16_t pattern, int thickness) { lineStyle_ = style; linePattern_ = pattern; thickness_ = thickness; }
void Graph::setColor(int color) { color_ = color; }
void Graph::setBkColor(int color) { bkColor_ = color; }
void Graph::setPalette(int, int) {}
std::uint32_t Graph::imageSize(int, int, int, int) const { return 4; }
void Graph::getImage(int, int, int, int, std::span<std::uint8_t>) const {}
void Graph::putImage(int, int, std::span<const std::uint8_t>, int) {}
void Graph::getImage(int, int, int, int, FarPtr) const {}
void Graph::putImage(int, int, FarPtr, int) {}
void Graph::outTextXY(int, int, std::string_view) {}
void Graph::writeAt(int, int, std::string_view, int) {}
}  // namespace pc
