/*
 * Pins the byte layout of the parameter file and its round trip through encoder and decoder.
 * Tables are encoded into a 1536-byte image, which is compared with bytes worked by hand or
 * decoded into a second table. A value that the 6-byte real cannot hold must be reported with its
 * row.
 */
#include "wavelab/param_table.h"

#include <gtest/gtest.h>

namespace wavelab {
namespace {

TEST(ParameterFile, RowLayoutAndFiller) {
  ParameterTableRows table{};
  table[0] = {3, 1000.0, 0.5};
  table[95] = {-2, -1.5, 2.5};
  ParameterFileImage image;
  // A non-zero fill shows that the encoder itself writes the zeros of unset rows and filler.
  image.fill(0xAA);
  EXPECT_EQ(encodeParameterFile(table, image).badRow, 0);
  const std::uint8_t row1[14] = {0x03, 0x00, 0x8A, 0, 0, 0, 0, 0x7A, 0x80, 0, 0, 0, 0, 0};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(image[static_cast<std::size_t>(i)], row1[i]) << i;
  // Row 96 starts at 95 * 14 = 1330. Its -2 is FE FF, low byte first; -1.5 has exponent byte 81h
  // and 40h + sign 80h = C0h on top.
  const std::uint8_t row96[14] = {0xFE, 0xFF, 0x81, 0, 0, 0, 0, 0xC0, 0x82, 0, 0, 0, 0, 0x20};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(image[static_cast<std::size_t>(1330 + i)], row96[i]) << i;
  for (std::size_t i = 14; i < 1330; ++i) ASSERT_EQ(image[i], 0) << i;    // rows never set are zero
  for (std::size_t i = 1344; i < 1536; ++i) ASSERT_EQ(image[i], 0) << i;  // filler
}

TEST(ParameterFile, AllRowsComeBackExactly) {
  ParameterTableRows table{};
  // Values are rounded to the 6-byte format beforehand, so exact equality can be demanded after
  // decoding.
  for (int r = 0; r < kParameterRows; ++r)
    table[static_cast<std::size_t>(r)] = {static_cast<std::int16_t>(r % 97), roundToReal48(0.16 + r * 52.1234567),
                                          roundToReal48(r * 0.0256)};
  ParameterFileImage image;
  ASSERT_EQ(encodeParameterFile(table, image).badRow, 0);
  image[1400] = 0x55;  // filler is ignored
  ParameterTableRows back{};
  decodeParameterRows(std::span<const std::uint8_t, kParameterRowsBytes>(image.data(), kParameterRowsBytes), back);
  for (int r = 0; r < kParameterRows; ++r) {
    const auto& a = table[static_cast<std::size_t>(r)];
    const auto& b = back[static_cast<std::size_t>(r)];
    EXPECT_EQ(a.TableNumber, b.TableNumber) << r;
    EXPECT_EQ(a.Frequency, b.Frequency) << r;
    EXPECT_EQ(a.Duration, b.Duration) << r;
  }
}

TEST(ParameterFile, AValueOutsideTheFormatNamesItsRow) {
  ParameterTableRows table{};
  table[6].Duration = 1e39;
  ParameterFileImage image;
  const ParameterEncodeResult r = encodeParameterFile(table, image);
  // Rows count from 1, so index 6 is reported as 7 and 0 stays free to mean no bad row.
  EXPECT_EQ(r.badRow, 7);
  EXPECT_EQ(r.error, Real48Error::TooLarge);
}

}  // namespace
}  // namespace wavelab
