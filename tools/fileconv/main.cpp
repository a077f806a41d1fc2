// fileconv: the workstation's files to and from the formats other programs read.
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tools/fileconv/basis_sheet.h"
#include "tools/fileconv/output_file.h"
#include "tools/fileconv/param_csv.h"
#include "tools/fileconv/piece_midi.h"
#include "tools/fileconv/signal_wav.h"
#include "tools/fileconv/sounds.h"

namespace fs = std::filesystem;
using namespace fileconv;

namespace {

// Printed as it stands. The defaults and ranges in it are plain text, so a change to kOptions or
// to the limits in run() has to be repeated here.
constexpr const char* kHelp = R"(fileconv: the workstation's files in and out

usage: fileconv CONVERSION IN OUT [OPTIONS]

Music (scorepad pieces; options --counter N, --tempo N, --offset N as scorepad's F10,
Ctrl+Right and Ctrl+Page Down set them: 73, 120 and 35 unless given):
  piece-to-midi  PIECE MIDI     one MIDI note per note, times as scorepad plays them
                                fileconv piece-to-midi demo.not demo.mid
  midi-to-piece  MIDI PIECE     the notes of a MIDI file as a piece (says what it keeps)
                                fileconv midi-to-piece song.mid song.not --tempo 100
  piece-to-wav   PIECE WAV      played as scorepad's Alt+2 plays it ("git" beside the piece,
                                else the default)
                                fileconv piece-to-wav demo.not demo.wav
Drums (drumkit's ten figures, a bar each, or --figure 0..9 alone; --tempo N (120)):
  drums-to-midi  MIDI           on the GM drum channel
                                fileconv drums-to-midi figures.mid
  drums-to-wav   WAV            the same from drumkit's sequencer (--kit FOLDER: kubex.dat and
                                kubex.gfx; else the current folder's or the default)
                                fileconv drums-to-wav figure3.wav --figure 3
Signals (raw files of wavelab, 16-bit, and phonbase, 8-bit; the WAV has the capture rate,
--playback for the playback rate, --e (or /e) for phonbase's halved rates):
  wavelab-to-wav  SIGNAL WAV    fileconv wavelab-to-wav tone tone.wav
  wav-to-wavelab  WAV SIGNAL    fileconv wav-to-wavelab voice.wav voice
  phonbase-to-wav SIGNAL WAV    fileconv phonbase-to-wav vowel vowel.wav --e
  wav-to-phonbase WAV SIGNAL    fileconv wav-to-phonbase vowel.wav vowel
Speech (spoken by the speech driver with the file's folder's BASREZ.C7, else the default):
  speak FILE.pc7 WAV            a description: fileconv speak mama.pc7 mama.wav
  speak FILE.c7 FOLDER          a dictionary, one WAV per element: fileconv speak demovoc.c7 demovoc/
  basis-sheet  FOLDER PNG       every period of FOLDER's BASREZ.C7 with its name and flag
                                fileconv basis-sheet work basis.png
  basis-sounds FOLDER OUTFOLDER each phoneme held for its length (phonlen.c7)
                                fileconv basis-sounds work phonemes/
Parameter table:
  param-to-csv PARAM.TAB CSV    a table for a spreadsheet: fileconv param-to-csv PARAM.TAB param.csv
  csv-to-param CSV PARAM.TAB    and back: fileconv csv-to-param param.csv PARAM.TAB

A bad input gets one line and exit code 1 (a wrong command line 2); an output is written whole
or not at all.
)";

// The command line after the conversion's name: files in the order given, and option values as
// text under their names without the dashes. An option missing from the map was not given, which
// is how run() knows to keep its default.
struct Args {
  std::vector<std::string> files;
  std::map<std::string, std::string> values;  // --counter 73 ...
  bool playback = false, e = false;
};

// Returns the exit code for a wrong command line, so callers can report and leave in one return
// statement; fail() does the same with 1 for bad input or a failed write.
int usage(const std::string& why) {
  std::fprintf(stderr, "fileconv: %s (fileconv --help lists the conversions)\n", why.c_str());
  return 2;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "fileconv: %s\n", why.c_str());
  return 1;
}

// Results and notes go to standard output, apart from the errors on standard error.
void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

// Reads one whole-number option into v. When the option was not given, v stays untouched and the
// call succeeds, so the caller's starting value is the default.
bool intValue(const Args& a, const std::string& name, int low, int high, int& v, std::string& error) {
  const auto it = a.values.find(name);
  if (it == a.values.end()) return true;
  const std::string& t = it->second;
  // from_chars accepts neither a leading space nor a plus sign, and the check of `end` refuses
  // trailing text such as "12x". v is written before the range check, so after a failure it may
  // hold the refused number.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc{} || end != t.data() + t.size() || v < low || v > high) {
    error = "--" + name + " takes a whole number " + std::to_string(low) + ".." + std::to_string(high) + ", not \"" +
            t + "\"";
    return false;
  }
  return true;
}

// Replaces only the settings that were given and stops at the first bad one. The limits are those
// of a signed 16-bit number.
bool playback(const Args& a, PiecePlayback& p, std::string& error) {
  return intValue(a, "counter", -32768, 32767, p.counter, error) &&
         intValue(a, "tempo", -32768, 32767, p.tempo, error) &&
         intValue(a, "offset", -32768, 32767, p.pitchOffset, error);
}

// The whole file, or with maxBytes 0 only the check that it is a readable file.
bool read(const fs::path& file, std::vector<std::uint8_t>& bytes, std::string& error,
          std::uintmax_t maxBytes = 64u << 20) {
  // In this mode `bytes` is left alone; the message tells a folder from a missing path. The
  // default limit of the other mode is 64 MiB.
  if (maxBytes == 0) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return true;
    error = "cannot read " + file.string() + ": " + (fs::exists(file, ec) ? "not a file" : "no such file");
    return false;
  }
  return readWhole(file, bytes, error, maxBytes);
}

// Carries out one conversion and returns the exit code. The branches check the file count and
// options first, so a wrong command line ends with 2 before the input is read. Where a converter
// returns bytes, they are written only after its error text proved empty, and notes are printed
// only after the write succeeded.
int run(const std::string& command, const Args& a) {
  std::string error;
  std::vector<std::uint8_t> in;
  const auto& f = a.files;
  auto files = [&](std::size_t n) { return f.size() == n; };
  // Compares the files themselves, not the spelling of their paths, so "a.mid" and "./a.mid" count
  // as the same. An output that does not exist yet cannot match, and drums, with a single file,
  // never do.
  auto sameFile = [&] {
    std::error_code ec;
    return f.size() == 2 && fs::exists(f[1], ec) && fs::equivalent(f[0], f[1], ec);
  };
  if (sameFile()) return usage("the output would replace the input");

  if (command == "piece-to-midi" || command == "midi-to-piece" || command == "piece-to-wav") {
    if (!files(2)) return usage(command + " takes an input and an output file");
    PiecePlayback p;
    if (!playback(a, p, error)) return usage(error);
    if (!read(f[0], in, error)) return fail(error);
    if (command == "piece-to-midi") {
      const PieceToMidi r = pieceToMidi(in, p);
      if (!r.error.empty()) return fail(f[0] + ": " + r.error);
      if (!writeWhole(f[1], r.midi, error)) return fail(error);
      for (const std::string& c : r.changes) say("changed: " + c);
      return 0;
    }
    if (command == "midi-to-piece") {
      const MidiToPiece r = midiToPiece(in, p);
      if (!r.error.empty()) return fail(f[0] + ": " + r.error);
      if (!writeWhole(f[1], r.piece, error)) return fail(error);
      say(r.summary);
      return 0;
    }
    // pieceToWav writes the output itself. It also gets the piece's folder, which is an empty path
    // when the piece was named without one.
    if (!pieceToWav(in, p, fs::path(f[0]).parent_path(), f[1], error)) return fail(error);
    return 0;
  }

  if (command == "drums-to-midi" || command == "drums-to-wav") {
    if (!files(1)) return usage(command + " takes one output file");
    // -1 stands for all figures and cannot be typed, since the option takes 0..9 only.
    int figure = -1, tempo = 120;
    if (!intValue(a, "figure", 0, 9, figure, error) || !intValue(a, "tempo", 1, 1005, tempo, error))
      return usage(error);
    if (command == "drums-to-midi") {
      if (!writeWhole(f[0], drumsToMidi(figure, tempo), error)) return fail(error);
      return 0;
    }
    const auto kit = a.values.find("kit");
    // Without --kit the current folder is tried first; drumsToWav itself falls back to the default
    // data folder.
    if (!drumsToWav(figure, tempo, kit == a.values.end() ? fs::path(".") : fs::path(kit->second), f[0], error))
      return fail(error);
    return 0;
  }

  if (command == "wavelab-to-wav" || command == "phonbase-to-wav" || command == "wav-to-wavelab" ||
      command == "wav-to-phonbase") {
    if (!files(2)) return usage(command + " takes an input and an output file");
    // The four names differ in two ways: which program's signal it is, found here, and the
    // direction, told below by the "wav-to" prefix.
    const bool wavelab = command.find("wavelab") != std::string::npos;
    if (wavelab && a.e) return usage("--e is phonbase's option; wavelab has one pair of rates");
    const SignalKind kind = wavelab ? SignalKind::Wavelab : SignalKind::Phonbase;
    const SignalRate rate = signalRate(a.playback, a.e);
    if (command.starts_with("wav-to")) {
      // A sound file may be long: libsndfile reads only what the signal can hold.
      if (!read(f[0], in, error, 0)) return fail(error);
      SignalFromWav r = wavToSignal(kind, fs::path(f[0]), rate);
      if (!r.result.error.empty()) return fail(f[0] + ": " + r.result.error);
      if (!writeWhole(f[1], r.signal, error)) return fail(error);
      for (const std::string& n : r.result.notes) say(n);
      return 0;
    }
    if (!read(f[0], in, error)) return fail(error);
    // Gets the output path and writes the WAV itself, so no writeWhole follows.
    const Conversion c = signalToWav(kind, in, rate, f[1]);
    if (!c.error.empty()) return fail(f[0] + ": " + c.error);
    for (const std::string& n : c.notes) say(n);
    return 0;
  }

  if (command == "speak") {
    if (!files(2)) return usage("speak takes a .pc7 or .c7 file and an output");
    std::string ext = fs::path(f[0]).extension().string();
    // Lower case lets "MAMA.PC7" match; the cast keeps bytes above 127 from reaching tolower as
    // negative numbers.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".pc7") {
      if (!descriptionToWav(f[0], f[1], error)) return fail(error);
      return 0;
    }
    if (ext == ".c7") {
      // Collects the paths of the files made, here only for the count in the closing message.
      std::vector<fs::path> written;
      if (!dictionaryToWavs(f[0], f[1], written, error)) return fail(error);
      say(std::to_string(written.size()) + " elements spoken into " + f[1]);
      return 0;
    }
    return usage("speak takes a description (.pc7) or a dictionary (.c7)");
  }

  if (command == "basis-sheet" || command == "basis-sounds") {
    if (!files(2)) return usage(command + " takes the basis's folder and an output");
    if (command == "basis-sheet") {
      int periods = 0;
      if (!basisSheet(f[0], f[1], periods, error)) return fail(error);
      say(std::to_string(periods) + " periods");
      return 0;
    }
    std::vector<fs::path> written;
    if (!basisToWavs(f[0], f[1], written, error)) return fail(error);
    say(std::to_string(written.size()) + " phonemes spoken into " + f[1]);
    return 0;
  }

  if (command == "param-to-csv" || command == "csv-to-param") {
    if (!files(2)) return usage(command + " takes an input and an output file");
    if (!read(f[0], in, error)) return fail(error);
    if (command == "param-to-csv") {
      const ParamToCsv r = paramToCsv(in);
      if (!r.error.empty()) return fail(f[0] + ": " + r.error);
      // Hands over the text's own bytes without a copy; r keeps them alive during the call.
      if (!writeWhole(f[1], std::span(reinterpret_cast<const std::uint8_t*>(r.csv.data()), r.csv.size()), error))
        return fail(error);
      for (const std::string& n : r.notes) say(n);
      return 0;
    }
    // The view points into `in`, which lives until run() returns.
    const CsvToParam r = csvToParam(std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
    if (!r.error.empty()) return fail(f[0] + ": " + r.error);
    if (!writeWhole(f[1], r.paramTab, error)) return fail(error);
    return 0;
  }
  // Unknown names are noticed only here, after the options have been parsed and the two paths
  // compared.
  return usage("no conversion named \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage("no conversion given");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  const std::string command = args[0];
  Args a;
  // True marks an option that takes a value, false a plain switch.
  static const std::map<std::string, bool> kOptions = {{"counter", true}, {"tempo", true}, {"offset", true},
                                                       {"figure", true},  {"kit", true},   {"playback", false},
                                                       {"e", false}};
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    // The slash form is tested before file names, so a path written exactly "/e" cannot be given
    // as a file.
    if (s == "/e" || s == "/E") {
      a.e = true;
    } else if (s.starts_with("--") && s.size() > 2) {
      // Both "--tempo=100" and "--tempo 100" work: the first is split at the equals sign, the
      // second leaves the value empty for now.
      std::string name = s.substr(2), value;
      if (const auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      const auto it = kOptions.find(name);
      if (it == kOptions.end()) return usage("no option " + s);
      if (it->second) {
        if (value.empty()) {
          if (i + 1 >= args.size()) return usage(s + " needs a value");
          // Takes the next word whatever it looks like, so "--offset -5" gives -5, and steps over
          // it so that it is not read again as a file.
          value = args[++i];
        }
        // An option given twice keeps its last value.
        a.values[name] = value;
      } else {
        (name == "e" ? a.e : a.playback) = true;
      }
    } else if (s == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    } else {
      // Other words are files, including a lone "--" and words with a single dash.
      a.files.push_back(s);
    }
  }
  // Turns exceptions, such as those recordSound passes on after removing its part file, into one
  // line and exit code 1. The second handler is for thrown objects that do not derive from
  // std::exception.
  try {
    return run(command, a);
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("the conversion stopped on an unexpected fault");
  }
}
