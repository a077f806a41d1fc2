#include "host/options.h"

#include <charconv>

namespace host {

namespace {
constexpr double kLongestSeconds = 365.0 * 24 * 3600;

bool parseNumber(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && out >= 0;
  } catch (...) {
    return false;
  }
}
}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      o.programArgs.insert(o.programArgs.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (a.rfind("--", 0) != 0) {
      o.programArgs.push_back(a);
      continue;
    }
    std::string name = a;
    std::string value;
    bool hasValue = false;
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    auto needValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= args.size()) {
        r.error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    if (name == "--headless")
      o.headless = true;
    else if (name == "--fullscreen")
      o.fullscreen = true;
    else if (name == "--no-speech-driver")
      o.speechDriver = false;
    else if (name == "--help")
      o.help = true;
    else if (name == "--read-only")
      o.readOnly = true;
    else if (name == "--desktop")
      o.desktop = true;
    else if (name == "--fail-writes-after") {
      if (!needValue()) return r;
      double v = 0;
      // Below 2^64 before the cast (a larger double has no uint64_t value).
      if (!parseNumber(value, v) || !(v < 18446744073709551616.0) ||
          v != static_cast<double>(static_cast<std::uint64_t>(v))) {
        r.error = "--fail-writes-after needs a whole number of bytes, not '" + value + "'";
        return r;
      }
      o.failWritesAfter = static_cast<std::uint64_t>(v);
    } else if (name == "--keys") {
      if (!needValue()) return r;
      o.keys += (o.keys.empty() ? "" : " ") + value;
    } else if (name == "--script") {
      if (!needValue()) return r;
      o.scriptFile = value;
    } else if (name == "--audio-out") {
      if (!needValue()) return r;
      o.audioOut = value;
    } else if (name == "--audio-in") {
      if (!needValue()) return r;
      o.audioIn = value;
    } else if (name == "--max-seconds") {
      if (!needValue()) return r;
      // At most a year of virtual time, as a script's wait: more would not fit the clock's
      // nanoseconds (and inf or nan are no time at all).
      if (!parseNumber(value, o.maxSeconds) || !(o.maxSeconds > 0 && o.maxSeconds <= kLongestSeconds)) {
        r.error = "--max-seconds needs a positive number of seconds up to a year, not '" + value + "'";
        return r;
      }
    } else if (name == "--scale") {
      if (!needValue()) return r;
      double v = 0;
      if (!parseNumber(value, v) || v < 1 || v > 16 || v != static_cast<int>(v)) {
        r.error = "--scale needs a whole number from 1 to 16, not '" + value + "'";
        return r;
      }
      o.scale = static_cast<int>(v);
    } else if (name == "--mem") {
      if (!needValue()) return r;
      double v = 0;
      if (!parseNumber(value, v) || v > 640 || v != static_cast<int>(v)) {
        r.error = "--mem needs kilobytes of free memory from 0 to 640, not '" + value + "'";
        return r;
      }
      o.memKb = static_cast<std::uint32_t>(v);
    } else if (name == "--adapter") {
      if (!needValue()) return r;
      if (value == "cga")
        o.adapter = pc::Adapter::Cga;
      else if (value == "ega")
        o.adapter = pc::Adapter::Ega;
      else {
        r.error = "--adapter is cga or ega, not '" + value + "'";
        return r;
      }
    } else {
      r.error = "unknown option " + name + " (see --help)";
      return r;
    }
  }
  return r;
}

std::string optionsHelp(const std::string& program, bool speechDriverBuilt) {
  const std::string noDriver = speechDriverBuilt
                                   ? "  --no-speech-driver   start without the resident speech driver\n"
                                   : "  --no-speech-driver   no effect yet: this build has no speech driver\n";
  return "usage: " + program +
         " [options] [--] [program arguments]\n"
         "  --headless           no window and no sound card: runs as fast as it can, deterministic\n"
         "  --keys \"ITEMS\"       key script: key names (F1, Enter, Alt+E, ...), 'quoted text',\n"
         "                       wait:MS, shot:FILE.png or shot:FILE.txt\n"
         "  --script FILE        the key script from a file (# starts a comment)\n"
         "  --audio-out FILE     write the board's output to a 48 kHz WAV file\n"
         "  --audio-in FILE      feed a WAV file to the board's input instead of the microphone\n"
         "  --max-seconds N      stop after N seconds of virtual time (exit code 124; default 3600)\n"
         "  --scale N            window size: N times 640x480\n"
         "  --fullscreen         start in full screen (Alt+Enter toggles)\n"
         "  --mem KB             free DOS memory in kilobytes (default 560)\n" +
         noDriver +
         "  --adapter cga|ega    display adapter (default cga)\n"
         "  --fail-writes-after BYTES  every file write fails once BYTES have been written (tests)\n"
         "  --read-only          the work folder refuses to create or write files (tests)\n"
         "  --desktop            work in ~/.local/share/workstation/work (as the menu entry does)\n"
         "  --help               this text\n";
}

}  // namespace host
