// The editing commands on the screen: each erases the notes, changes them and redraws them
// (edits.h holds the changes), with its messages; and the piece files.
#include <string>
#include <vector>

#include "common/ui/file_failure.h"
#include "pc/cp866.h"
#include "scorepad/piece_file.h"
#include "scorepad/scorepad.h"

namespace scorepad {

using pc::operator""_cp866;

namespace {

// The file name is read as a line; the name holds up to 20 characters.
constexpr int kFileNameMax = 20;
constexpr std::uint16_t kChunkBytes = 0x8000;

BeforeChange eraser(Scorepad& s) {
  return [&s] { eraseNotes(s); };
}

void finish(Scorepad& s, EditResult r) {
  switch (r) {
    case EditResult::Changed: redrawView(s); break;
    case EditResult::Empty: showEmpty(s); break;
    case EditResult::BadBlock: showBadBlock(s); break;
    case EditResult::NoRoom: showNoRoom(s); break;
    case EditResult::Unchanged:
    case EditResult::Defined: break;
  }
}

// F4, F6 and F9 define the block first when none is defined.
bool haveBlock(Scorepad& s) { return s.edit.block.defined || defineBlockAtCursor(s); }

// A file that cannot be opened, read or written is reported where its name was asked for, and
// nothing else changes.
void showFileFailure(Scorepad& s, ui::FileFailure failure) { showPrompt(s, ui::fileFailureMessage(failure)); }

std::string askFileName(Scorepad& s, std::string_view prompt) {
  showPrompt(s, prompt);
  return s.crt.readLine(kFileNameMax);
}

}  // namespace

void setMarkAtCursor(Scorepad& s) { setMark(s.edit, cursorPoint(s)); }

void makeNoteToCursor(Scorepad& s) { finish(s, makeNote(s.edit, s.scroll, cursorPoint(s), eraser(s))); }

void copyNote(Scorepad& s) { finish(s, copyOrMoveNote(s.edit, cursorPoint(s), false, eraser(s))); }

void moveNote(Scorepad& s) { finish(s, copyOrMoveNote(s.edit, cursorPoint(s), true, eraser(s))); }

void deleteNoteAtCursor(Scorepad& s) { finish(s, deleteNoteAtCursor(s.edit, cursorPoint(s), eraser(s))); }

bool defineBlockAtCursor(Scorepad& s) {
  if (defineBlock(s.edit, cursorPoint(s)) != EditResult::Defined) {
    showEmpty(s);
    return false;
  }
  showBlockMessage(s);
  return true;
}

void copyBlockToCursor(Scorepad& s) {
  if (!haveBlock(s)) return;
  const EditResult r = copyBlock(s.edit, cursorPoint(s), eraser(s));
  finish(s, r);
  if (r == EditResult::Changed) showBlockMessage(s);
}

void deleteBlock(Scorepad& s) {
  if (!haveBlock(s)) return;
  finish(s, deleteBlock(s.edit, eraser(s)));
}

void repeatBlock(Scorepad& s) {
  if (!haveBlock(s)) return;
  // A block that no longer lies within the notes is refused before the question.
  if (!blockInsideNotes(s.edit)) {
    showBadBlock(s);
    return;
  }
  int n = -1;
  while (n < 0 || n > 8) {
    writeAt(s, 3, 10, "Сколько раз? "_cp866);
    // One keystroke; a two-byte key is no digit and asks again.
    const std::uint8_t c = s.crt.readKey();
    if (c == 0) {
      s.crt.readKey();
      continue;
    }
    n = c - '0';
  }
  finish(s, repeatBlock(s.edit, n, eraser(s)));
}

void loadPiece(Scorepad& s) {
  const std::string name = askFileName(s, "Имя файла: "_cp866);
  if (name.empty()) return;  // no name: nothing loaded, the piece stays
  pc::Dos& dos = s.pc.dos;
  const auto opened = dos.open(name, pc::OpenMode::Read);
  if (!opened.ok()) {
    showFileFailure(s, ui::FileFailure::NotOpened);
    return;
  }
  // The whole file first: the piece is replaced only once it has been read.
  std::vector<std::uint8_t> bytes;
  bool readFailed = false;
  for (;;) {
    std::vector<std::uint8_t> chunk(kChunkBytes);
    const auto got = dos.read(opened.value, chunk);
    if (!got.ok()) {
      readFailed = true;
      break;
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got.value);
    if (got.value < kChunkBytes) break;
  }
  dos.close(opened.value);
  if (readFailed) {
    showFileFailure(s, ui::FileFailure::ReadError);
    return;
  }
  const PieceFromFile piece = pieceFromRecords(parseRecords(bytes));
  eraseNotes(s);
  s.edit.notes = piece.notes;  // scroll, mark and block stay as they were
  redrawView(s);
  if (piece.cut) showNoRoom(s);
}

void savePiece(Scorepad& s) {
  const std::string name = askFileName(s, "Записать в "_cp866);
  if (name.empty()) return;  // no name: nothing written
  pc::Dos& dos = s.pc.dos;
  const auto created = dos.create(name);
  if (!created.ok()) {
    showFileFailure(s, ui::FileFailure::NotOpened);
    return;
  }
  // The file layer puts a replaced file in place only when it was written whole: a failed
  // save keeps the old file.
  const std::vector<std::uint8_t> bytes = pieceFileBytes(s.edit.notes);
  const auto wrote = dos.write(created.value, bytes);
  const bool complete = wrote.ok() && wrote.value == bytes.size();
  const pc::DosError closed = dos.close(created.value);
  if (!complete || closed != pc::DosError::None) showFileFailure(s, ui::FileFailure::WriteError);
}

}  // namespace scorepad
