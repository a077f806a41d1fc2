/*
 * Draws the periods of a basis file into an RGB image in memory and saves it as a PNG through
 * libpng. basisSheet reads the two input files, sizes the image from the number of whole periods,
 * draws cell by cell and hands the result to writePng. That function writes to a part path and
 * commits it to the target only after libpng and the closing of the file have both succeeded.
 */
#include "tools/fileconv/basis_sheet.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <system_error>
#include <vector>

#include "common/speech/names.h"
#include "pc/display/font.h"
#include "tools/fileconv/output_file.h"

namespace fileconv {

namespace fs = std::filesystem;

namespace {

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb kInk{0, 0, 0}, kGrid{200, 200, 200}, kVoiced{20, 60, 170}, kVoiceless{190, 70, 20};
constexpr int kPeriodBytes = 128;

// Pixels lie row by row from the top, three bytes each; the fill of 255 makes the background
// white.
struct Picture {
  int width, height;
  std::vector<std::uint8_t> rgb;
  Picture(int w, int h)
      : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 255) {}
  void set(int x, int y, Rgb c) {
    // Points outside the picture are dropped, so text and lines may run over an edge without
    // writing outside rgb.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    rgb[i] = c[0];
    rgb[i + 1] = c[1];
    rgb[i + 2] = c[2];
  }
  // CP866 text in the 8x8 font of the display.
  void text(int x, int y, const std::string& cp866, Rgb c) {
    // Unsigned, so that CP866 letters from 0x80 up index the font at 128 to 255 instead of a
    // negative place.
    for (unsigned char ch : cp866) {
      const pc::Glyph8& g = pc::kFont8x8[ch];
      for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
          if (g[static_cast<std::size_t>(r)] & (0x80 >> b)) set(x + b, y + r, c);
      x += 8;
    }
  }
};

bool writePng(const Picture& p, const fs::path& target, std::string& error) {
  const fs::path part = partPath(target);
  FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) {
    error = "cannot write " + target.string();
    return false;
  }
  // With no handlers given, libpng reports an error by jumping to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Volatile keeps the value dependable when control comes back through longjmp.
  volatile bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)))
    ok = false;
  else if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y)
      png_write_row(png, p.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) * 3);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show only here; the result counts as part of
  // the write.
  const bool closed = std::fclose(f) == 0;
  if (!closed) ok = false;
  if (!ok) {
    error = "cannot write " + target.string();
    std::error_code ec;
    fs::remove(part, ec);
    return false;
  }
  return commitPart(part, target, error);
}

}  // namespace

bool basisSheet(const fs::path& basisFolder, const fs::path& png, int& periods, std::string& error) {
  const fs::path folder = basisFolder.empty() ? fs::path(".") : basisFolder;
  std::vector<std::uint8_t> basis, names;
  if (!readWhole(folder / "BASREZ.C7", basis, error) || !readWhole(folder / "phonema.c7", names, error)) return false;
  // Pads a short names file with zeros, or cuts a long one, to the size the view is told.
  names.resize(speech::kNamesFileBytes, 0);
  // An incomplete last period is left out: 300 bytes give 2 periods.
  periods = static_cast<int>(std::min<std::size_t>(basis.size() / kPeriodBytes, speech::kPhonemeCount));
  if (periods == 0) {
    error = (folder / "BASREZ.C7").string() + " holds no whole period of 128 bytes";
    return false;
  }
  // Rounds up, so 17 periods take (17 + 15) / 16 = 2 rows.
  const int rows = (periods + kSheetColumns - 1) / kSheetColumns;
  Picture p(kSheetColumns * kSheetCellWidth, rows * kSheetCellHeight);
  const speech::NamesView view(names.data(), speech::kNamesFileBytes);
  for (int n = 0; n < periods; ++n) {
    const int x0 = (n % kSheetColumns) * kSheetCellWidth, y0 = (n / kSheetColumns) * kSheetCellHeight;
    const std::uint8_t* period = basis.data() + static_cast<std::size_t>(n) * kPeriodBytes;
    // The flag is bit 0 of the first sample, a byte that is also drawn as part of the wave.
    const bool voiceless = (period[0] & 1) != 0;
    for (int x = 0; x < kSheetCellWidth; ++x) p.set(x0 + x, y0 + kSheetCellHeight - 1, kGrid);
    for (int y = 0; y < kSheetCellHeight; ++y) p.set(x0 + kSheetCellWidth - 1, y0 + y, kGrid);
    // The wave: 128 samples across, +-128 as +-32 pixels about the zero line at y0 + 46.
    const int zero = y0 + 46;
    for (int x = 0; x < kPeriodBytes; ++x) p.set(x0 + 4 + x, zero, kGrid);
    int last = zero;
    for (int i = 0; i < kPeriodBytes; ++i) {
      // Screen y grows downwards, hence the minus. 127 / 4 = 31 and -128 / 4 = -32 keep the wave
      // between y0 + 15 and y0 + 78, clear of the text and the bottom grid line.
      const int y = zero - static_cast<std::int8_t>(period[i]) / 4;
      // Fills the column from the previous height to this one, so steep slopes stay joined.
      for (int yy = std::min(last, y); yy <= std::max(last, y); ++yy)
        p.set(x0 + 4 + i, yy, voiceless ? kVoiceless : kVoiced);
      last = y;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%03d ", n);
    p.text(x0 + 4, y0 + 3, number + speech::shownName(view, n), kInk);
    // Starts eight characters in: the number and its space take four, which leaves four for the
    // name.
    p.text(x0 + 4 + 8 * 8, y0 + 3, voiceless ? "unvoiced" : "voiced", voiceless ? kVoiceless : kVoiced);
  }
  return writePng(p, png, error);
}

}  // namespace fileconv
