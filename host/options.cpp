/*
 * Parses the command line and prints the usage text, both from the one table kOptions, so a row
 * added there is accepted and listed together. parseOptions walks the arguments from left to
 * right, finds the row by name, settles the value and calls the row's `set`, which stores it in
 * Options or returns a message. The first message ends the parse and reaches the caller as
 * ParsedOptions::error. Words for the program are gathered along the way, between options as well
 * as after them.
 */
#include "host/options.h"

#include <charconv>
#include <string_view>

namespace host {

namespace {
constexpr double kLongestSeconds = 365.0 * 24 * 3600;

// std::stod throws when there is no number or it is out of range, and stops quietly at the first
// character it cannot use; comparing `used` with the length is what refuses "12x". NaN fails the
// last test, but "inf" passes it, so callers set their own upper bound. `out` may be changed even
// when the result is false.
bool parseNumber(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

// One option: its name, the argument it takes (empty: a flag), its help text (a line, or lines
// continued under it) and what it sets in Options. `set` gets the value ("" for a flag) and
// returns a message for the user when the value will not do.
struct Option {
  std::string_view name;
  std::string_view argument;
  std::string_view help;
  // A plain function pointer, so the lambdas in the table cannot capture; what they change goes
  // through `o`.
  std::string (*set)(Options& o, const std::string& value);
};

std::string wholeBytes(Options& o, const std::string& value) {
  double v = 0;
  // Below 2^64 before the cast (a larger double has no uint64_t value).
  if (!parseNumber(value, v) || !(v < 18446744073709551616.0) ||
      v != static_cast<double>(static_cast<std::uint64_t>(v)))
    return "--fail-writes-after needs a whole number of bytes, not '" + value + "'";
  // The value came through a double: "1e3" is 1000 and "1.5" has been refused, but counts above
  // 2^53 may be rounded to a neighbour.
  o.failWritesAfter = static_cast<std::uint64_t>(v);
  return "";
}

// The number is parsed straight into the option, so a refused value stays there; check the error
// before using maxSeconds.
std::string virtualSeconds(Options& o, const std::string& value) {
  // At most a year of virtual time, as a script's wait: more would not fit the clock's
  // nanoseconds (and inf or nan are no time at all).
  if (!parseNumber(value, o.maxSeconds) || !(o.maxSeconds > 0 && o.maxSeconds <= kLongestSeconds))
    return "--max-seconds needs a positive number of seconds up to a year, not '" + value + "'";
  return "";
}

std::string windowScale(Options& o, const std::string& value) {
  // The range is tested before the cast, so the int can hold the value; 2.5 casts to 2, differs
  // and is refused. 0, the field's default, is refused too.
  double v = 0;
  if (!parseNumber(value, v) || v < 1 || v > 16 || v != static_cast<int>(v))
    return "--scale needs a whole number from 1 to 16, not '" + value + "'";
  o.scale = static_cast<int>(v);
  return "";
}

std::string freeMemory(Options& o, const std::string& value) {
  double v = 0;
  if (!parseNumber(value, v) || v > 640 || v != static_cast<int>(v))
    return "--mem needs kilobytes of free memory from 0 to 640, not '" + value + "'";
  // Storing even 0 sets the optional, which configFor tells apart from no --mem at all.
  o.memKb = static_cast<std::uint32_t>(v);
  return "";
}

std::string displayAdapter(Options& o, const std::string& value) {
  if (value == "cga")
    o.adapter = pc::Adapter::Cga;
  else if (value == "ega")
    o.adapter = pc::Adapter::Ega;
  else
    return "--adapter is cga or ega, not '" + value + "'";
  return "";
}

// The help of --no-speech-driver in a build without the driver.
constexpr std::string_view kNoDriverBuiltHelp = "no effect yet: this build has no speech driver";

// In the order --help lists them.
const Option kOptions[] = {
    {"--headless", "", "no window and no sound card: runs as fast as it can, deterministic",
     [](Options& o, const std::string&) {
       o.headless = true;
       return std::string();
     }},
    {"--keys", "\"ITEMS\"",
     "key script: key names (F1, Enter, Alt+E, ...), 'quoted text',\nwait:MS, shot:FILE.png or shot:FILE.txt",
     [](Options& o, const std::string& v) {
       // Repeated --keys add up, parted by a blank so that items do not run together: "F1" and
       // then "Enter" give "F1 Enter".
       o.keys += (o.keys.empty() ? "" : " ") + v;
       return std::string();
     }},
    {"--script", "FILE", "the key script from a file (# starts a comment)",
     [](Options& o, const std::string& v) {
       o.scriptFile = v;
       return std::string();
     }},
    {"--audio-out", "FILE", "write the board's output to a 48 kHz WAV file",
     [](Options& o, const std::string& v) {
       o.audioOut = v;
       return std::string();
     }},
    {"--audio-in", "FILE", "feed a WAV file to the board's input instead of the microphone",
     [](Options& o, const std::string& v) {
       o.audioIn = v;
       return std::string();
     }},
    {"--max-seconds", "N", "stop after N seconds of virtual time (exit code 124; default 3600)", virtualSeconds},
    {"--scale", "N", "window size: N times 640x480", windowScale},
    {"--fullscreen", "", "start in full screen (Alt+Enter toggles)",
     [](Options& o, const std::string&) {
       o.fullscreen = true;
       return std::string();
     }},
    {"--mem", "KB", "free DOS memory in kilobytes (default 560)", freeMemory},
    {"--no-speech-driver", "", "start without the resident speech driver",
     [](Options& o, const std::string&) {
       o.speechDriver = false;
       return std::string();
     }},
    {"--adapter", "cga|ega", "display adapter (default cga)", displayAdapter},
    {"--fail-writes-after", "BYTES", "every file write fails once BYTES have been written (tests)", wholeBytes},
    {"--read-only", "", "the work folder refuses to create or write files (tests)",
     [](Options& o, const std::string&) {
       o.readOnly = true;
       return std::string();
     }},
    {"--desktop", "", "work in ~/.local/share/workstation/work (as the menu entry does)",
     [](Options& o, const std::string&) {
       o.desktop = true;
       return std::string();
     }},
    {"--help", "", "this text",
     [](Options& o, const std::string&) {
       // The parse goes on after this, so a bad option later in the line still ends in an error
       // instead of the help.
       o.help = true;
       return std::string();
     }},
};

const Option* optionNamed(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// "  --name ARG" padded to the help column (23), or followed by two blanks when it is wider.
std::string helpLines(const Option& option, std::string_view help) {
  constexpr std::size_t kHelpColumn = 23;
  std::string left = "  ";
  left += option.name;
  if (!option.argument.empty()) {
    left += ' ';
    left += option.argument;
  }
  // "  --help" is 8 wide and gets 15 blanks; "  --fail-writes-after BYTES" is 27 wide and gets
  // two, so its text starts further right than the others.
  left += left.size() < kHelpColumn ? std::string(kHelpColumn - left.size(), ' ') : std::string(2, ' ');
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t end = help.find('\n', start);
    // Only the first piece has start 0; continuation lines are indented to the column instead of
    // repeating the name.
    out += (start == 0 ? left : std::string(kHelpColumn, ' '));
    out += help.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    out += '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}
}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      // The + 1 skips the "--" itself; what follows is copied unread, even a word such as
      // "--help".
      o.programArgs.insert(o.programArgs.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    // A single dash is not enough to make an option: "-x" goes to the program.
    if (a.rfind("--", 0) != 0) {
      o.programArgs.push_back(a);
      continue;
    }
    std::string name = a;
    std::string value;
    bool hasValue = false;
    // Split at the first '=', so "--script=a=b.txt" keeps "a=b.txt". "--scale=" counts as having
    // an empty value and does not take the next argument.
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    const Option* option = optionNamed(name);
    if (!option) {
      r.error = "unknown option " + name + " (see --help)";
      return r;
    }
    if (option->argument.empty()) {
      value.clear();  // a flag takes no value ("--headless=x" is --headless)
    } else if (!hasValue) {
      if (i + 1 >= args.size()) {
        r.error = "option " + name + " needs a value";
        return r;
      }
      // The next argument is taken whatever it looks like, so "--keys --headless" makes
      // "--headless" the script text. Advancing `i` keeps the loop from reading it again.
      value = args[++i];
    }
    r.error = option->set(o, value);
    if (!r.error.empty()) return r;
  }
  return r;
}

std::string optionsHelp(const std::string& program, bool speechDriverBuilt) {
  std::string out = "usage: " + program + " [options] [--] [program arguments]\n";
  for (const Option& option : kOptions) {
    // Only the help text changes; parseOptions accepts the option either way.
    const bool unbuiltDriver = option.name == "--no-speech-driver" && !speechDriverBuilt;
    out += helpLines(option, unbuiltDriver ? kNoDriverBuiltHelp : option.help);
  }
  return out;
}

}  // namespace host
