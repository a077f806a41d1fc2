// The basis the driver speaks with: BASREZ.C7 of the current folder, read again before every
// phrase so that a basis phonbase has just saved is the one heard next; without it, the default
// basis beside the programs. Read as phonbase reads it: the table cleared, then at most 32,768
// bytes, so a short file leaves the later phonemes silent and a longer one is cut.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "pc/pc.h"
#include "common/speech/assembly.h"
#include "common/speech/dos_file.h"
#include "speechdriver/speech_driver.h"

namespace speechdriver {

namespace {

constexpr std::string_view kBasisName = "BASREZ.C7";

std::optional<std::vector<std::uint8_t>> readHostFile(const std::filesystem::path& path, std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(maxBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(maxBytes));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

bool SpeechDriver::readBasis() {
  basis_.fill(0);
  // A file that opens but fails part way is used as far as it was read, as phonbase does.
  speech::DosFileRead local = speech::readDosFile(pc_, kBasisName, speech::kBasisBytes);
  if (local.fault != speech::DosReadFault::NotOpened) {
    std::copy(local.bytes.begin(), local.bytes.end(), basis_.begin());
    missingBasisReported_ = false;
    reportSilentBasis("BASREZ.C7 in the work folder");
    return true;
  }
  if (!defaultBasisRead_) {
    if (auto bytes = readHostFile(defaultBasisPath_, speech::kBasisBytes)) {
      defaultBasis_ = std::move(*bytes);
      defaultBasisRead_ = true;
    }
  }
  if (defaultBasisRead_) {
    std::copy(defaultBasis_.begin(), defaultBasis_.end(), basis_.begin());
    missingBasisReported_ = false;
    reportSilentBasis("the default basis");
    return true;
  }
  // Neither: the phrase is silent. Said once, not for every phrase of a demonstration's loop.
  if (!missingBasisReported_) {
    std::fprintf(stderr, "speech driver: no BASREZ.C7 in the work folder and none at %s: speaking nothing\n",
                 defaultBasisPath_.string().c_str());
    missingBasisReported_ = true;
  }
  return false;
}

// A basis that opens but holds no sound makes every phrase silent, which looks like a broken
// driver: said once per run, naming the default basis a user can go back to.
void SpeechDriver::reportSilentBasis(const char* which) {
  if (silentBasisReported_ || !speech::basisIsSilent(basis_)) return;
  std::fprintf(stderr,
               "speech driver: %s holds no sound (every period is silent): speaking silence; the default basis is %s\n",
               which, defaultBasisPath_.string().c_str());
  silentBasisReported_ = true;
}

}  // namespace speechdriver
