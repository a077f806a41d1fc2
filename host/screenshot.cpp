/*
 * Saves the emulated screen to a file, as an RGB image written through libpng or as text taken
 * from the video state, chosen by the file name's ending. Failures travel as message strings,
 * where an empty one means success, so the rename to the requested name is tried only while the
 * message is still empty.
 */
#include "host/screenshot.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "pc/pc.h"
#include "pc/display/render_text.h"

namespace host {

namespace {

// 640x200 to 640x480 at 4:3: output line y shows frame line y * 200 / 480 (nearest neighbour,
// so each line is repeated two or three times and no colour outside the CGA's 16 appears).
constexpr int kShotHeight = 480;

// Only `s` is folded to lower case, so `tail` must be given in lower case: "SHOT.TXT" matches
// ".txt".
bool endsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char a = s[s.size() - tail.size() + i];
    const char b = tail[i];
    if (std::tolower(static_cast<unsigned char>(a)) != b) return false;
  }
  return true;
}

std::string writePng(const pc::Frame& frame, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "cannot create " + path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return "out of memory writing " + path;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(pc::Frame::kWidth) * 3);
  // libpng reports an error by jumping back here, so one cleanup serves the png calls below. `row`
  // is built before this point so that the jump does not pass over its construction.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return "cannot write " + path;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, pc::Frame::kWidth, kShotHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kShotHeight; ++y) {
    const std::uint32_t* src = frame.pixels.data() + (y * pc::Frame::kHeight / kShotHeight) * pc::Frame::kWidth;
    for (int x = 0; x < pc::Frame::kWidth; ++x) {
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may be written only at the close, so its result counts too.
  if (std::fclose(f) != 0) return "cannot write " + path;
  return {};
}

}  // namespace

std::string writeShot(pc::Pc& pc, const std::string& file) {
  // Written under a temporary name and renamed, so a failed shot leaves no half file.
  const std::string temp = file + ".part";
  std::string error;
  if (endsWith(file, ".txt")) {
    std::ofstream out(temp, std::ios::binary);
    if (!out) return "cannot create " + temp;
    out << pc::screenText(pc.video);
    // Closing flushes the stream, so the test after it also catches a late write failure.
    out.close();
    if (!out) error = "cannot write " + temp;
  } else {
    auto frame = std::make_unique<pc::Frame>();
    pc.video.render(*frame);
    error = writePng(*frame, temp);
  }
  std::error_code ec;
  if (error.empty()) {
    std::filesystem::rename(temp, file, ec);
    if (ec) error = "cannot rename " + temp + " to " + file + ": " + ec.message();
  }
  if (!error.empty()) std::filesystem::remove(temp, ec);
  return error;
}

}  // namespace host
