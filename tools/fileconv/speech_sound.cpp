// Descriptions, dictionaries and the basis's phonemes spoken by the speech driver: the resident
// installed on a headless machine whose work folder is the file's, so that it takes that
// folder's BASREZ.C7 (or the default basis, as it does for every program).
#include <algorithm>
#include <cstdio>
#include <system_error>

#include "common/speech/description_image.h"
#include "common/speech/dictionary.h"
#include "common/speech/driver_calls.h"
#include "common/speech/names.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "speechdriver/speech_driver.h"
#include "tools/fileconv/machine_sound.h"
#include "tools/fileconv/output_file.h"
#include "tools/fileconv/sounds.h"

namespace fileconv {

namespace fs = std::filesystem;

namespace {

constexpr pc::Nanos kTailNs = 50 * pc::kNsPerMs;
constexpr std::uint8_t kLengthShift = 5;  // the length code in bits 7..5 of the attribute

struct Speaker {
  explicit Speaker(const fs::path& folder) : machine(config(folder)) {
    driver = speechdriver::installSpeechDriver(machine);
    const auto block = machine.dos.allocate(static_cast<std::uint16_t>((speech::kDescriptionImageBytes + 15) / 16 + 1));
    segment = block.ok() ? block.value : 0;
  }
  static pc::PcConfig config(const fs::path& folder) {
    pc::PcConfig c;
    c.workDir = folder.empty() ? fs::path(".") : folder;
    return c;
  }
  // One element (a description image of at most 513 bytes) into a WAV.
  bool speak(std::span<const std::uint8_t> element, const fs::path& wav, std::string& error) {
    if (segment == 0) {
      error = "no memory for the description";
      return false;
    }
    for (std::size_t i = 0; i < element.size(); ++i)
      machine.mem.at(segment, static_cast<std::uint16_t>(i)) = element[i];
    return recordSound(
        machine, wav,
        [&] {
          speech::SpeakText(machine, {segment, 0}, static_cast<std::uint16_t>(element.size()));
        },
        kTailNs, error);
  }
  pc::Pc machine;
  std::unique_ptr<speechdriver::SpeechDriver> driver;
  std::uint16_t segment = 0;
};

// The output folder, made when it is missing (`made` says so).
bool makeFolder(const fs::path& folder, bool& made, std::string& error) {
  std::error_code ec;
  made = !fs::exists(folder, ec) && fs::create_directories(folder, ec);
  if (fs::is_directory(folder, ec)) return true;
  error = "cannot make the folder " + folder.string();
  return false;
}

// Removes what a failed run wrote (and the folder it made), so that nothing partial is left.
void removeAll(std::vector<fs::path>& written, const fs::path& folder, bool made) {
  std::error_code ec;
  for (const fs::path& p : written) fs::remove(p, ec);
  written.clear();
  if (made) fs::remove(folder, ec);  // only when empty
}

// A file name from a phoneme name: its letters as UTF-8, anything else as "_".
std::string fileNamePart(const std::string& cp866) {
  std::string out;
  for (unsigned char c : cp866) {
    if (c == ' ') continue;
    const bool letter = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
    out += letter ? pc::cp866ToUtf8(std::string(1, static_cast<char>(c))) : std::string("_");
  }
  return out.empty() ? "_" : out;
}

std::string number3(std::size_t n) {
  char b[24];
  std::snprintf(b, sizeof b, "%03zu", n);
  return b;
}

}  // namespace

bool descriptionToWav(const fs::path& pc7, const fs::path& wav, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readWhole(pc7, bytes, error)) return false;
  // A description is the image phonbase writes: the period byte and at least one entry, at most
  // the whole 513-byte block.
  if (bytes.size() < 3 || bytes.size() > speech::kDescriptionImageBytes) {
    error = pc7.string() + " is not a description: " + std::to_string(bytes.size()) + " bytes, a .pc7 has 3 to 513";
    return false;
  }
  Speaker s(pc7.parent_path());
  return s.speak(bytes, wav, error);
}

bool dictionaryToWavs(const fs::path& c7, const fs::path& outFolder, std::vector<fs::path>& written,
                      std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readWhole(c7, bytes, error)) return false;
  const speech::DictionaryRead dict = speech::readDictionary(bytes);
  if (!dict.ok()) {
    static constexpr const char* kWhy[] = {"", "", "its offset table runs past the end", "its offsets are out of order",
                                           "its elements run past the end"};
    error = c7.string() + " is not a dictionary: " + kWhy[static_cast<int>(dict.fault)];
    return false;
  }
  if (dict.elements.empty()) {
    error = c7.string() + " holds no elements";
    return false;
  }
  bool made = false;
  if (!makeFolder(outFolder, made, error)) return false;
  Speaker s(c7.parent_path());
  for (std::size_t i = 0; i < dict.elements.size(); ++i) {
    const fs::path wav = outFolder / (c7.stem().string() + "-" + number3(i) + ".wav");
    if (!s.speak(dict.elements[i], wav, error)) {
      removeAll(written, outFolder, made);
      return false;
    }
    written.push_back(wav);
  }
  return true;
}

bool basisToWavs(const fs::path& basisFolder, const fs::path& outFolder, std::vector<fs::path>& written,
                 std::string& error) {
  std::vector<std::uint8_t> names, lengths, basis;
  const fs::path folder = basisFolder.empty() ? fs::path(".") : basisFolder;
  if (!readWhole(folder / "BASREZ.C7", basis, error) || !readWhole(folder / "phonema.c7", names, error) ||
      !readWhole(folder / "phonlen.c7", lengths, error))
    return false;
  names.resize(speech::kNamesFileBytes, 0);
  lengths.resize(speech::kPhonemeCount, 0);
  const int count = std::min<int>(speech::basisPeriodCount(speech::NamesView(names.data(), speech::kNamesFileBytes)),
                                  static_cast<int>(basis.size() / 128));
  if (count == 0) {
    error = (folder / "BASREZ.C7").string() + " holds no whole period";
    return false;
  }
  bool made = false;
  if (!makeFolder(outFolder, made, error)) return false;
  Speaker s(folder);
  for (int n = 0; n < count; ++n) {
    const std::string name = speech::shownName(speech::NamesView(names.data(), speech::kNamesFileBytes), n);
    const auto length = static_cast<std::uint8_t>((lengths[static_cast<std::size_t>(n)] & 7) << kLengthShift);
    // The phoneme at its default length and the monotone period of a new description, then a pause.
    const std::uint8_t element[] = {speech::kInitialMonotonePeriod, static_cast<std::uint8_t>(n), length,
                                    speech::kPausePhoneme, 0};  // the shortest pause
    const fs::path wav = outFolder / (number3(static_cast<std::size_t>(n)) + "-" + fileNamePart(name) + ".wav");
    if (!s.speak(element, wav, error)) {
      removeAll(written, outFolder, made);
      return false;
    }
    written.push_back(wav);
  }
  return true;
}

}  // namespace fileconv
