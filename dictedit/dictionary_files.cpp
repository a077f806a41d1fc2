#include "dictedit/dictionary_files.h"

#include <vector>

#include "common/speech/dictionary.h"
#include "dictedit/dictionary_model.h"
#include "pc/dos/dos.h"

namespace dictedit {

ui::FileFailure writeDictionaryFile(pc::Dos& dos, std::string_view name, const PhoneticDictionary& d) {
  std::vector<std::uint16_t> lengths;
  for (std::uint16_t i = 0; i < d.ElementCount; ++i) lengths.push_back(d.ElementTable[i].length);
  // The model never holds more than a 65,537-byte file makes, so the table is always there.
  const auto table = speech::dictionaryTable(lengths);
  if (!table) return ui::FileFailure::WriteError;
  const auto created = dos.create(name);
  if (!created.ok()) return ui::FileFailure::NotOpened;
  const std::uint16_t handle = created.value;
  // The table, then each element as one write of its length. The first failed write ends it:
  // the file is abandoned at close whatever follows.
  bool written = dos.write(handle, *table).value == table->size();
  for (std::uint16_t i = 0; written && i < d.ElementCount; ++i) {
    const ElementEntry e = d.ElementTable[i];
    if (e.length > 0) written = dos.write(handle, elementAddress(d, i), e.length).value == e.length;
  }
  const pc::DosError closed = dos.close(handle);
  return written && closed == pc::DosError::None ? ui::FileFailure::None : ui::FileFailure::WriteError;
}

}  // namespace dictedit
