/*
 * Loads one fixed-size record at start-up; if the file can't be opened or the record filled, the
 * run ends with a message and exit code, so a normal return means the record is complete.
 */
#include "common/ui/startup_file.h"

#include <cstdio>
#include <string>

#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"

namespace ui {

using pc::operator""_cp866;

void endRunWithMessage(pc::Pc& pc, pc::Graph& graph, pc::Crt& crt, std::string_view message, int exitCode) {
  if (graph.active()) graph.closeGraph();
  crt.window(1, 1, 80, 25);
  crt.normVideo();
  crt.clrScr();
  crt.writeLn(message);
  std::fprintf(stderr, "%s\n", pc::cp866ToUtf8(message).c_str());
  pc.dos.exit(exitCode);
}

void readStartupRecord(pc::Pc& pc, pc::Graph& graph, pc::Crt& crt, std::string_view name, pc::FarPtr destination,
                       std::uint16_t bytes) {
  const std::string file = "Файл "_cp866.str() + std::string(name);
  const auto opened = pc.dos.open(name, pc::OpenMode::Read);
  // This call never returns, so the handle below is valid.
  if (!opened.ok()) endRunWithMessage(pc, graph, crt, file + " не найден"_cp866.str(), kExitFileNotFound);
  const auto got = pc.dos.read(opened.value, destination, bytes);
  // Closed before the result is tested, so both outcomes release the handle.
  pc.dos.close(opened.value);
  // Reading past the end succeeds with a smaller count, hence the second test.
  if (!got.ok() || got.value < bytes)
    endRunWithMessage(pc, graph, crt, file + " короче "_cp866.str() + std::to_string(bytes) + " байт"_cp866.str(),
                      kExitDiskReadError);
}

}  // namespace ui
