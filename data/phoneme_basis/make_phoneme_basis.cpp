// Makes the default phoneme basis: phonema.c7, phonlen.c7 and BASREZ.C7, and beside them the
// notice of the recordings they are cut from.
//   make_phoneme_basis <corpus folder> <common words> <phoneme numbers> <output folder> [<report file>]
// Without the recorded corpus (its package could not be installed) it says so in one line and
// writes the small synthetic basis instead, so the programs still start.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "data/phoneme_basis/basis_image.h"
#include "data/phoneme_basis/corpus_basis.h"
#include "data/phoneme_basis/formant_basis.h"
#include "pc/cp866.h"

namespace {

void writeReport(const std::string& file, const basisgen::CorpusBasisReport& r) {
  std::ofstream out(file);
  // Gain, scale and length factor come first, then a tab-separated table whose rows must keep the
  // column order of its heading.
  out << "capture gain " << r.captureGain << "  scale " << r.scale << "  largest held sum " << r.heldPeak
      << "  length factor " << r.lengthFactor << " (training sample spoken / recorded " << r.durationRatio << ")\n";
  out << "name\tutterance\tseconds\tvoiced\tlength code\tcandidates\tF1\tF2\n";
  for (const auto& t : r.tokens)
    out << '"' << pc::cp866ToUtf8(t.name) << "\"\t" << t.utterance << '\t' << t.seconds << '\t' << t.voiced << '\t'
        << t.lengthCode << '\t' << t.candidates << '\t' << t.f1Hz << '\t' << t.f2Hz << "\n";
  // measure_basis looks for this exact prefix at the start of a line and splits the rest at
  // spaces, to leave these utterances out of its sentences. Changing the wording would let
  // sentences the periods were cut from into that comparison.
  out << "cut from:";
  for (const auto& u : r.cutUtterances) out << ' ' << u;
  out << "\n";
}

// False means the output could not be opened or written. A notice that cannot be opened for
// reading is no failure: a sentence saying where to find it goes in instead.
bool copyNotice(const std::filesystem::path& corpus, const std::filesystem::path& notice, const std::string& out) {
  std::ifstream in(notice);
  std::ofstream o(out + "/basis-notice.txt");
  if (!o) return false;
  o << "The periods of BASREZ.C7, and the lengths of phonlen.c7, are derived from the\n"
       "recordings and phone labels of the Russian voice found at\n  "
    << corpus.string()
    << "\n(Debian package festvox-ru). Modifications: the recordings were resampled to\n"
       "10,000 samples/s and reduced to 8 bits; single pitch periods and noise segments were\n"
       "cut from them under smooth windows, their mean taken out and all of them scaled by one\n"
       "factor; lengths are median phone durations. The recordings' notice follows.\n\n";
  if (in)
    o << in.rdbuf();
  else
    o << "(The package's copyright file was not found at " << notice.string()
      << "; data/phoneme_basis/NOTICE in the sources holds it.)\n";
  // Flushing before the test brings out write errors, such as a full disk, that would otherwise
  // stay hidden in the stream's buffer.
  return static_cast<bool>(o.flush());
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name, so four or five arguments are accepted. Wrong usage exits with
  // 2, a failed write with 1.
  if (argc != 5 && argc != 6) {
    std::cerr
        << "usage: make_phoneme_basis <corpus folder> <common words> <phoneme numbers> <output folder> [<report file>]\n";
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  const std::string out = argv[4];
  basisgen::BasisImage basis;
  basisgen::CorpusBasisReport report;
  // Stays empty either when a corpus folder is absent or when corpusBasis returns nothing; both
  // cases lead to the synthetic basis.
  std::optional<basisgen::BasisImage> cut;
  if (std::filesystem::is_directory(corpus / "lab") && std::filesystem::is_directory(corpus / "wav"))
    cut =
        basisgen::corpusBasis(corpus, basisgen::readTypedLines(argv[2]), basisgen::readPhonemeNumbers(argv[3]), report);
  if (cut) {
    basis = *cut;
    if (argc == 6) writeReport(argv[5], report);
    const auto notice = std::filesystem::path("/usr/share/doc/festvox-ru/copyright");
    // The notice is written before the basis files, so a failure here stops the run before a
    // corpus basis is written without it.
    if (!copyNotice(corpus, notice, out)) {
      std::cerr << "make_phoneme_basis: cannot write the notice\n";
      return 1;
    }
  } else {
    // Falling back is a normal outcome: the message goes to standard output and the exit code is
    // still 0 if the files are written.
    std::cout << "make_phoneme_basis: no usable recorded corpus at " << corpus.string()
              << " (package festvox-ru): writing the synthetic six-vowel basis\n";
    basis = basisgen::formantBasis();
    // An earlier run may have left a notice in the same folder, and it would wrongly describe the
    // synthetic periods as recordings. Removing a file that does not exist is not an error.
    std::filesystem::remove(out + "/basis-notice.txt");
  }
  // Both branches end here; an empty string means success.
  const std::string error = basisgen::writeBasisFiles(basis, out);
  if (!error.empty()) {
    std::cerr << "make_phoneme_basis: " << error << "\n";
    return 1;
  }
  return 0;
}
