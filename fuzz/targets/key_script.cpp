// A key script (--keys or --script) as the runner parses it, then handed to a program that
// reads keys: every key it names goes through the keyboard controller and the BIOS, and its
// waits pass virtual time.
#include <algorithm>
#include <string_view>

#include "fuzz/support/fuzz_machine.h"
#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::ParsedScript parsed = host::parseScript(text);
  if (!parsed.error.empty()) return 0;
  for (const auto& item : parsed.items)
    if (item.kind == host::ScriptItem::Kind::Key) (void)pc::describeKey(item.key);
  // Shots are left out: they write files the input names, which is the user's business.
  std::erase_if(parsed.items, [](const host::ScriptItem& i) { return i.kind == host::ScriptItem::Kind::Shot; });
  fuzz::runOnMachine(
      [](pc::Pc& pc) {
        for (;;) (void)pc.readKey();
      },
      std::move(parsed.items), false);
  return 0;
}
