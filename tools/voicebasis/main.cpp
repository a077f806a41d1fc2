// voicebasis: a phoneme basis from one's own voice (see README.md).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/places/places.h"
#include "tools/voicebasis/make_voice_basis.h"
#include "tools/voicebasis/prompts.h"
#include "tools/voicebasis/recorder.h"

namespace {

// Turns the command line into one of three jobs: showing the prompts, recording takes, or making a
// basis from them. main picks the job by the first word and hands over the remaining arguments,
// and the value each job returns becomes the exit status. Bad arguments end in usage with status
// 2, while a job here that fails in its work returns 1, so a shell chain such as the example in
// the help stops at the first failure.
constexpr const char* kHelp = R"(voicebasis: a phoneme basis from your own voice

  voicebasis prompts [FILE]       the sentences to read aloud, stresses marked by "/" after the
                                  stressed vowel (to FILE, or shown)
  voicebasis record FOLDER        records each prompt through the sound card with a level meter,
                                  lets you hear it and do it again; writes FOLDER/01.wav, 02.wav ...
                                  (prompts already recorded are kept; --again records them anew)
  voicebasis make FOLDER          aligns the takes FOLDER/NN.wav (any recorder, any rate from
                                  8 kHz, mono or stereo) to their prompts and cuts a basis from them:
      --into DIR                  where phonema.c7, phonlen.c7 and BASREZ.C7 go (the current folder)
      --basis DIR                 the default basis it starts from (the build's data folder)
      --skip-bad                  leave out missing or bad takes instead of stopping
                                  Names no take gives keep the default voice, as the report says
                                  (DIR/voice-basis-report.txt).

Example, in the work folder:
  voicebasis record takes && voicebasis make takes && phonbase
)";

// Prints at once and keeps nothing, so callers may pass c_str() of a temporary string. Returning
// the status lets them write "return usage(...)".
int usage(const char* message) {
  std::fprintf(stderr, "voicebasis: %s (voicebasis --help lists what it does)\n", message);
  return 2;
}

int prompts(const std::vector<std::string>& args) {
  std::string text;
  for (const voice::Prompt& p : voice::prompts()) text += p.name + "  " + p.text + "\n";
  if (args.empty()) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::ofstream out(args[0]);
  // A file that did not open fails at the write, so one test covers both cases. The flush brings
  // out errors that buffering would hide until the stream closes.
  if (!(out << text) || !out.flush()) {
    std::fprintf(stderr, "voicebasis: cannot write %s\n", args[0].c_str());
    return 1;
  }
  return 0;
}

int make(const std::vector<std::string>& args) {
  voice::MakeOptions o;
  o.defaultBasis = places::defaultDataFolder();
  o.output = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The option takes the next argument whatever it looks like. With none left, as in "make takes
    // --into", it falls through to the "--" test below and is refused as unknown.
    if ((a == "--into" || a == "--basis") && i + 1 < args.size()) {
      (a == "--into" ? o.output : o.defaultBasis) = args[++i];
    } else if (a == "--skip-bad") {
      o.skipBad = true;
    } else if (a.rfind("--", 0) == 0 || !o.takes.empty()) {
      // A second folder is refused too: "make a b" stops at b.
      return usage(("unknown argument " + a).c_str());
    } else {
      o.takes = a;
    }
  }
  if (o.takes.empty()) return usage("make needs the folder of the takes");
  const voice::MadeBasis made = voice::makeVoiceBasis(voice::prompts(), o);
  const std::string report = voice::reportText(made);
  // Shown before the error is tested, because the error text refers to the takes listed above it.
  std::fputs(report.c_str(), stderr);
  if (!made.error.empty()) {
    std::fprintf(stderr, "voicebasis: %s\n", made.error.c_str());
    return 1;
  }
  // Reached only once the basis is written, by which time makeVoiceBasis has tried to create the
  // output folder.
  std::ofstream(o.output / "voice-basis-report.txt") << report;
  std::fprintf(stderr, "voicebasis: the basis is in %s (phonema.c7, phonlen.c7, BASREZ.C7)\n", o.output.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // Help that was asked for goes to stdout with status 0; a bare call gets it on stderr with
    // status 2.
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  // args is not empty here, so begin() + 1 is valid.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "prompts") return prompts(rest);
  if (args[0] == "make") return make(rest);
  if (args[0] == "record") {
    voice::RecordOptions o;
    // The flag and the folder may come in either order.
    for (const std::string& a : rest) {
      if (a == "--again")
        o.again = true;
      else if (a.rfind("--", 0) == 0 || !o.folder.empty())
        return usage(("unknown argument " + a).c_str());
      else
        o.folder = a;
    }
    if (o.folder.empty()) return usage("record needs a folder for the takes");
    return voice::recordPrompts(voice::prompts(), o);
  }
  return usage(("no command " + args[0]).c_str());
}
