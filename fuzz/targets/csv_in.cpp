// A CSV parameter table as fileconv reads it into PARAM.TAB; a table read must go to CSV and
// back to the same bytes.
#include <cstdlib>
#include <string_view>

#include "tools/fileconv/param_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fileconv::CsvToParam tab = fileconv::csvToParam(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!tab.error.empty()) return 0;
  if (tab.paramTab.size() != 1536) std::abort();
  const fileconv::ParamToCsv csv = fileconv::paramToCsv(tab.paramTab);
  if (!csv.error.empty() || fileconv::csvToParam(csv.csv).paramTab != tab.paramTab) std::abort();
  return 0;
}
