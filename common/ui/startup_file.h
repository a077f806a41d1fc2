// The end of a run on a start-up file that is missing or too short, as the file layer's run-time
// error ended the programs that read their data once at start: the text screen back, a message
// naming the file, and the run-time error number as the exit code.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/types.h"

namespace pc {
class Pc;
class Crt;
class Graph;
}  // namespace pc

namespace ui {

// The file layer's run-time error numbers, kept as the exit codes.
inline constexpr int kExitFileNotFound = 2;
inline constexpr int kExitDiskReadError = 100;
inline constexpr int kExitOutOfMemory = 8;

// Ends the run with `exitCode`: graphics closed, the whole screen as the text window in the
// normal colours and cleared, `cp866Message` on it and on standard error (as UTF-8, so that a
// window's user sees it too in the terminal that started the program).
[[noreturn]] void endRunWithMessage(pc::Pc& pc, pc::Graph& graph, pc::Crt& crt, std::string_view cp866Message,
                                    int exitCode);

// Opens `name` and reads exactly one record of `bytes` into `destination` (a longer file is read
// only up to the record). A missing file ends the run with "Файл NAME не найден" (exit 2), a short
// one or a failed read with "Файл NAME короче N байт" (exit 100).
void readStartupRecord(pc::Pc& pc, pc::Graph& graph, pc::Crt& crt, std::string_view name, pc::FarPtr destination,
                       std::uint16_t bytes);

}  // namespace ui
