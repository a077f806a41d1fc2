// The file-failure messages of the status line and their wait: the message shown, a wait (a key,
// or the workbench's error pause), the status line cleared again.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace ui {

// The codes the programs pass around for a failed file operation.
enum class FileFailure : std::uint8_t {
  None = 0,
  NotOpened = 1,   // " Файл не открыт": the file could not be opened or created
  WriteError = 2,  // " Ошибка записи"
  ReadError = 3,   // " Ошибка чтения"
  SeekError = 4,   // " Ошибка": positioning in the file failed
};

// CP866 text of the code's message; empty for None and for any value outside the table.
std::string_view fileFailureMessage(FileFailure failure);

using StatusWriter = std::function<void(std::string_view cp866Text)>;
using FailureWait = std::function<void()>;

// show(message), wait(), show(""): the program passes its own status line and wait.
void showFileFailure(std::string_view cp866Message, const StatusWriter& show, const FailureWait& wait);
// As above with the code's message; None (and an unknown code) shows nothing and does not wait.
void showFileFailure(FileFailure failure, const StatusWriter& show, const FailureWait& wait);

}  // namespace ui
