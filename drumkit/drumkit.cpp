// Start-up, the command loop and the shutdown of the drum machine.
#include "drumkit/drumkit.h"

#include "drumkit/tempo.h"

namespace drumkit {

namespace {

constexpr std::uint8_t kIrq0Bit = 0x01;
constexpr std::uint8_t kIrq7Bit = 0x80;
constexpr std::uint8_t kIrq7Vector = 0x0F;

Image capture(Drumkit& d, int x1, int y1, int x2, int y2) {
  Image image(d.graph.imageSize(x1, y1, x2, y2));
  d.graph.getImage(x1, y1, x2, y2, image);
  return image;
}

}  // namespace

void startUp(Drumkit& d) {
  int driver = pc::graph::Detect;
  int mode = 0;
  d.graph.initGraph(driver, mode);
  if (d.graph.getDriver() == pc::graph::CGA) {
    d.graph.setGraphMode(pc::graph::CGAC0);  // 320x200, palette 0
  } else {
    // An EGA shows the CGA modes too; mode 0 of its own driver would be 640x200.
    driver = pc::graph::CGA;
    mode = pc::graph::CGAC0;
    d.graph.initGraph(driver, mode);
  }
  d.graph.setBkColor(0);
  d.graph.clearDevice();

  loadPictureFile(d);
  loadSampleBank(d);
  d.crt.delay(4000);  // the picture stays up as the title

  d.output.variant = board::OutputVariant::Drumkit;
  d.output.sampleArea = pc::FarPtr{d.sampleBankSegment, 0};
  board::SetUpDrumkit(d.pc);  // period 125, serial clocks 5, serial CEh/25h, end of interrupt

  // The system timer stays masked for the whole run: every wait is the calibrated delay.
  d.savedInterruptMask = d.pc.in(0x21);
  d.pc.out(0x21, static_cast<std::uint8_t>(d.savedInterruptMask | kIrq0Bit));
  d.savedIrq7Vector = d.pc.dos.getVector(kIrq7Vector);
  board::InstallOutputInterrupt(d.pc, d.output);  // IRQ 7 stays masked until the first hit

  d.hiHatImage = capture(d, 36, 73, 80, 92);
  d.hiHatStripImage = capture(d, 36, 93, 80, 96);
  d.pedalImage = capture(d, 136, 128, 152, 149);

  setIndicator(d, kRecordIndicator, false);
  d.keyStrings = defaultKeyStrings();
  setDefaultFigures(d.figures);

  d.graph.setBkColor(0);
  d.emptyColumnImage = capture(d, 1, 0, 5, 40);
  d.cleanGridImage = capture(d, 0, 0, 206, 40);
  d.cleanBlockStripImage = capture(d, 8, 50, 198, 52);

  drawFigure(d);
  d.graph.setColor(1);
  toggleMarker(d);
  drawTempo(d);
  drawFigureNumber(d);
}

void dispatchKey(Drumkit& d, int code) {
  d.graph.setViewPort(0, 0, 319, 199, true);  // every command starts from the full screen
  switch (code) {
    case key::Right:
    case key::Left:
    case key::Home:
    case key::End: moveMarker(d, code); return;
    case key::PageDown:
    case key::PageUp: selectFigure(d, code); return;
    case key::F2: enterTempo(d); return;
    case key::F9: playFigures(d); return;
    case key::F4:
      d.showHit = !d.showHit;
      setIndicator(d, kShowHitIndicator, d.showHit);
      return;
    case key::F3:
      d.record = !d.record;
      setIndicator(d, kRecordIndicator, d.record);
      return;
    case key::Del: deleteNote(d); return;
    case key::F7: markBlockStart(d); return;
    case key::F8: markBlockEnd(d); return;
    case key::AltC: copyBlock(d); return;
    case key::AltM: moveBlock(d); return;
    case key::AltD: deleteBlock(d); return;
    case key::AltQ: d.running = false; return;
    case key::Enter: setBarEnd(d); return;
    default: break;
  }
  if (code >= '0' && code <= '9') {
    selectFigure(d, code);
    return;
  }
  if (const auto letter = findVoiceForKey(d.keyStrings, code)) {
    triggerHit(d, *letter);
    if (d.record) recordHit(d, code);
  }
}

void commandLoop(Drumkit& d) {
  while (d.running) {
    dispatchKey(d, readCommandKey(d));
  }
}

void shutDown(Drumkit& d) {
  d.graph.closeGraph();
  d.pc.out(0x21, static_cast<std::uint8_t>(d.savedInterruptMask | kIrq7Bit));
  // IRQ 7 is masked now; the vector goes back to what it was so that nothing points at this
  // run's handler once it has ended.
  d.pc.dos.setVector(kIrq7Vector, d.savedIrq7Vector);
}

}  // namespace drumkit

int drumkitMain(pc::Pc& pc, std::span<const std::string> /*args*/) {
  drumkit::Drumkit d(pc);
  drumkit::startUp(d);
  drumkit::commandLoop(d);
  drumkit::shutDown(d);
  return 0;
}
