/*
 * Turns the binary parameter table into CSV text and parses such text back into the same byte
 * layout. paramToCsv slices the file into fixed-size rows and prints each real twice, as a decimal
 * and as hex. csvToParam splits lines with fields, places each row by its row number in a zeroed
 * buffer, and lets realField choose between the two forms of a real. The buffer is handed over
 * once the header and all the rows have been seen, so a result with an error carries no table.
 */
#include "tools/fileconv/param_csv.h"

#include <array>
#include <charconv>
#include <cmath>

#include "wavelab/param_table.h"
#include "wavelab/real48.h"

namespace fileconv {

namespace {

constexpr std::string_view kHeader = "row,table,frequency_hz,duration_s,frequency_bytes,duration_bytes";
// The bytes after the last row: 96 rows of 14 bytes make 1,344, which leaves 192 of the 1,536.
constexpr std::size_t kFillerBytes = wavelab::kParameterFileBytes - wavelab::kParameterRowsBytes;

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// The length test comes first because the loop reads two characters for each output byte without
// looking at the end. Upper and lower case digits both pass. On failure some of out may already be
// overwritten, so callers must drop it.
bool unhex(std::string_view text, std::span<std::uint8_t> out) {
  if (text.size() != 2 * out.size()) return false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, v, 16);
    // The end test catches a pair whose second character is no digit: "1g" parses as 1 but stops
    // one character early.
    if (ec != std::errc{} || end != text.data() + 2 * i + 2) return false;
    out[i] = static_cast<std::uint8_t>(v);
  }
  return true;
}

std::string decimal(double v) {
  std::array<char, 64> buffer{};
  // Without a format or precision, to_chars writes the shortest text that from_chars reads back to
  // the same double, whatever the locale. 64 characters are more than any double needs in that
  // form.
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  return ec == std::errc{} ? std::string(buffer.data(), end) : "0";
}

// Fields of one line: commas between, blanks around a field and double quotes around it
// (as spreadsheets may write them) taken off.
std::vector<std::string> fields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = line.find(',', from);
    std::string_view f = line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '\r')) f.remove_suffix(1);
    // The size test keeps a lone quote from being taken as both the opening and the closing one.
    // Blanks inside the quotes stay, since trimming is already done.
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
    out.emplace_back(f);
    // Tested after the field is stored, so an empty line gives one empty field, and a comma at the
    // end of a line gives an empty last field.
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return out;
}

// The whole text has to be the number: "12x", " 12" and "+12" all fail, and so does a value that T
// cannot hold.
template <typename T>
bool number(const std::string& text, T& v) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return !text.empty() && ec == std::errc{} && end == text.data() + text.size();
}

std::string realError(wavelab::Real48Error e) {
  switch (e) {
    case wavelab::Real48Error::TooLarge: return "is too large for a 6-byte real";
    case wavelab::Real48Error::TooSmall: return "is too close to 0 for a 6-byte real";
    case wavelab::Real48Error::NotFinite: return "is not a finite number";
    case wavelab::Real48Error::None: break;
  }
  return "";
}

// The real from its decimal and bytes columns (see the header); "" or a message.
std::string realField(const std::string& decimalText, const std::string& bytesText, std::span<std::uint8_t, 6> out,
                      const char* what) {
  // Decoded into a local array, so out stays untouched until one of the two forms has been chosen.
  // Bytes that are present but malformed are an error even when the decimal could stand alone.
  std::array<std::uint8_t, 6> bytes{};
  const bool haveBytes = !bytesText.empty();
  if (haveBytes && !unhex(bytesText, bytes)) return std::string(what) + " bytes are not 12 hex digits";
  if (decimalText.empty()) {
    if (!haveBytes) return std::string("no ") + what;
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return "";
  }
  double v = 0;
  if (!number(decimalText, v)) return std::string(what) + " \"" + decimalText + "\" is not a number";
  // Compared by value, not by bits, so a decimal of 0 keeps the exact bytes of any real that
  // decodes to zero. After an edit the values differ, the old bytes are passed over and the
  // decimal is encoded.
  if (haveBytes && wavelab::decodeReal48(bytes) == v) {
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return "";
  }
  const wavelab::Real48Error e = wavelab::encodeReal48(v, out);
  if (e != wavelab::Real48Error::None) return std::string(what) + " " + decimalText + " " + realError(e);
  return "";
}

}  // namespace

ParamToCsv paramToCsv(std::span<const std::uint8_t> file) {
  ParamToCsv out;
  if (file.size() < wavelab::kParameterFileBytes) {
    out.error = "not a PARAM.TAB: " + std::to_string(file.size()) + " bytes, the table has 1536";
    return out;
  }
  if (file.size() > wavelab::kParameterFileBytes)
    out.notes.push_back(std::to_string(file.size() - wavelab::kParameterFileBytes) +
                        " bytes after the table's 1536 left out (wavelab does not read them)");
  out.csv = std::string(kHeader) + "\n";
  for (std::size_t row = 0; row < wavelab::kParameterRows; ++row) {
    const std::span<const std::uint8_t> r =
        file.subspan(row * wavelab::kParameterRowBytes, wavelab::kParameterRowBytes);
    // Low byte first, and signed: FE FF gives 0xFFFE, which is -2.
    const auto table = static_cast<std::int16_t>(r[0] | (r[1] << 8));
    const std::span<const std::uint8_t, 6> frequency = r.subspan<2, 6>();
    const std::span<const std::uint8_t, 6> duration = r.subspan<8, 6>();
    out.csv += std::to_string(row + 1) + "," + std::to_string(table) + "," + decimal(wavelab::decodeReal48(frequency)) +
               "," + decimal(wavelab::decodeReal48(duration)) + "," + hex(frequency) + "," + hex(duration) + "\n";
  }
  const std::span<const std::uint8_t> filler = file.subspan(wavelab::kParameterRowsBytes, kFillerBytes);
  bool zero = true;
  for (std::uint8_t b : filler) zero = zero && b == 0;
  // Five commas put the hex into the sixth field, where csvToParam looks for it.
  if (!zero) out.csv += "filler,,,,," + hex(filler) + "\n";
  return out;
}

CsvToParam csvToParam(std::string_view csv) {
  CsvToParam out;
  // Starting from zeros means that a text without a filler line gives a filler of zeros.
  std::vector<std::uint8_t> file(wavelab::kParameterFileBytes, 0);
  std::array<bool, wavelab::kParameterRows> seen{};
  std::size_t lineNumber = 0, from = 0;
  if (csv.substr(0, 3) == "\xEF\xBB\xBF") from = 3;  // a spreadsheet's byte-order mark
  bool header = false;
  // Returns a copy of out, whose paramTab is still empty at every call.
  auto fail = [&](const std::string& why) {
    out.error = "line " + std::to_string(lineNumber) + ": " + why;
    return out;
  };
  while (from < csv.size()) {
    const std::size_t nl = csv.find('\n', from);
    std::string_view line = csv.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
    // Moved on before any of the continues below, which would otherwise read the same line for
    // ever.
    from = nl == std::string_view::npos ? csv.size() : nl + 1;
    ++lineNumber;
    std::vector<std::string> f = fields(line);
    if (f.size() == 1 && f[0].empty()) continue;  // a blank line
    if (!header) {
      std::string joined;
      // Joined again from the trimmed fields, so a header whose names a spreadsheet put in quotes
      // still matches.
      for (std::size_t i = 0; i < f.size(); ++i) joined += (i ? "," : "") + f[i];
      if (joined != kHeader) return fail("the header must be " + std::string(kHeader));
      header = true;
      continue;
    }
    if (f.size() != 6) return fail("6 fields expected, found " + std::to_string(f.size()));
    if (f[0] == "filler") {
      if (!unhex(f[5], std::span<std::uint8_t>(file).subspan(wavelab::kParameterRowsBytes, kFillerBytes)))
        return fail("the filler is not 384 hex digits");
      continue;
    }
    int row = 0;
    if (!number(f[0], row) || row < 1 || row > static_cast<int>(wavelab::kParameterRows))
      return fail("row \"" + f[0] + "\" is not a number 1..96");
    if (seen[static_cast<std::size_t>(row - 1)]) return fail("row " + f[0] + " comes twice");
    // Lines may come in any order, since the row number decides the place; this array finds
    // repeated rows here and missing ones at the end.
    seen[static_cast<std::size_t>(row - 1)] = true;
    int table = 0;
    // Read as an int first, so that 40000 is refused rather than wrapped to a negative table
    // number.
    if (!number(f[1], table) || table < -32768 || table > 32767)
      return fail("table \"" + f[1] + "\" is not a whole number of 16 bits");
    // Row 1 starts at byte 0, row 2 at byte 14. The span refers to the file buffer, so the writes
    // below go straight into the table.
    const std::span<std::uint8_t> r = std::span<std::uint8_t>(file).subspan(
        static_cast<std::size_t>(row - 1) * wavelab::kParameterRowBytes, wavelab::kParameterRowBytes);
    r[0] = static_cast<std::uint8_t>(table & 0xFF);
    r[1] = static_cast<std::uint8_t>((table >> 8) & 0xFF);
    if (std::string e = realField(f[2], f[4], r.subspan<2, 6>(), "frequency"); !e.empty()) return fail(e);
    if (std::string e = realField(f[3], f[5], r.subspan<8, 6>(), "duration"); !e.empty()) return fail(e);
  }
  if (!header) {
    out.error = "no header line: not a parameter table";
    return out;
  }
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (!seen[i]) {
      out.error = "row " + std::to_string(i + 1) + " is missing (the table has 96 rows)";
      return out;
    }
  out.paramTab = std::move(file);
  return out;
}

}  // namespace fileconv
