/*
 * Turns a file-failure code into its status-line text and runs the show, wait, clear sequence
 * through the callbacks the caller supplies.
 */
#include "common/ui/file_failure.h"

#include "pc/cp866.h"

namespace ui {

using pc::operator""_cp866;

namespace {
constexpr auto kNotOpened = " Файл не открыт"_cp866;
constexpr auto kWriteError = " Ошибка записи"_cp866;
constexpr auto kReadError = " Ошибка чтения"_cp866;
constexpr auto kSeekError = " Ошибка"_cp866;
}  // namespace

std::string_view fileFailureMessage(FileFailure failure) {
  switch (failure) {
    case FileFailure::NotOpened: return kNotOpened;
    case FileFailure::WriteError: return kWriteError;
    case FileFailure::ReadError: return kReadError;
    case FileFailure::SeekError: return kSeekError;
    case FileFailure::None: break;
  }
  // None and values cast from outside the enum end here; the empty view tells showFileFailure
  // there is nothing to report.
  return {};
}

void showFileFailure(std::string_view message, const StatusWriter& show, const FailureWait& wait) {
  show(message);
  wait();
  show("");
}

void showFileFailure(FileFailure failure, const StatusWriter& show, const FailureWait& wait) {
  const std::string_view message = fileFailureMessage(failure);
  // Returning before wait() matters: a successful operation must not pause the program or clear
  // its status line.
  if (message.empty()) return;
  showFileFailure(message, show, wait);
}

}  // namespace ui
