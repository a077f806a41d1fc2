/*
 * Sorts an utterance id into one of three sets by looking it up in two fixed lists, with training
 * as the remainder. The same lists are handed out whole as spans, so a caller walking a set and a
 * caller asking about one id cannot disagree.
 */
#include "data/phoneme_basis/sentence_sets.h"

#include <algorithm>
#include <array>

namespace basisgen {

namespace {

// The size is part of the type: one name too many does not compile, but one too few leaves an
// empty view at the end, and an empty id would then count as held out.
constexpr std::array<std::string_view, 100> kHeldOut = {
    "ru_0004", "ru_0012", "ru_0024", "ru_0040", "ru_0052", "ru_0060", "ru_0067", "ru_0075", "ru_0085", "ru_0099",
    "ru_0103", "ru_0113", "ru_0121", "ru_0142", "ru_0146", "ru_0154", "ru_0172", "ru_0181", "ru_0199", "ru_0206",
    "ru_0214", "ru_0221", "ru_0227", "ru_0237", "ru_0244", "ru_0251", "ru_0260", "ru_0266", "ru_0279", "ru_0288",
    "ru_0297", "ru_0302", "ru_0310", "ru_0319", "ru_0326", "ru_0334", "ru_0340", "ru_0362", "ru_0370", "ru_0376",
    "ru_0382", "ru_0388", "ru_0403", "ru_0410", "ru_0415", "ru_0423", "ru_0429", "ru_0445", "ru_0450", "ru_0455",
    "ru_0461", "ru_0470", "ru_0475", "ru_0487", "ru_0491", "ru_0502", "ru_0511", "ru_0517", "ru_0521", "ru_0530",
    "ru_0537", "ru_0552", "ru_0560", "ru_0567", "ru_0573", "ru_0579", "ru_0585", "ru_0590", "ru_0599", "ru_0611",
    "ru_0616", "ru_0622", "ru_0635", "ru_0641", "ru_0648", "ru_0653", "ru_0664", "ru_0670", "ru_0677", "ru_0682",
    "ru_0689", "ru_0693", "ru_0699", "ru_0712", "ru_0721", "ru_0725", "ru_0730", "ru_0735", "ru_0740", "ru_0749",
    "ru_0753", "ru_0757", "ru_0767", "ru_0773", "ru_0784", "ru_0791", "ru_0795", "ru_0802", "ru_0808", "ru_0813",
};

// Shares no id with the list above; one entered in both would count as held out, since that list
// is searched first.
constexpr std::array<std::string_view, 50> kReserved = {
    "ru_0009", "ru_0017", "ru_0030", "ru_0050", "ru_0058", "ru_0062", "ru_0070", "ru_0079", "ru_0088", "ru_0101",
    "ru_0105", "ru_0118", "ru_0140", "ru_0144", "ru_0150", "ru_0163", "ru_0178", "ru_0195", "ru_0203", "ru_0209",
    "ru_0217", "ru_0224", "ru_0231", "ru_0240", "ru_0246", "ru_0254", "ru_0262", "ru_0270", "ru_0285", "ru_0291",
    "ru_0300", "ru_0305", "ru_0316", "ru_0324", "ru_0331", "ru_0336", "ru_0350", "ru_0367", "ru_0374", "ru_0379",
    "ru_0384", "ru_0394", "ru_0408", "ru_0412", "ru_0418", "ru_0427", "ru_0439", "ru_0447", "ru_0452", "ru_0457",
};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const std::string_view> heldOutSentences() { return kHeldOut; }
std::span<const std::string_view> reservedSentences() { return kReserved; }

// Ids are compared whole and exactly: "ru_0004" is held out, "ru_0009" reserved, "ru_0005"
// training.
SentenceSet sentenceSet(std::string_view utteranceId) {
  if (std::find(kHeldOut.begin(), kHeldOut.end(), utteranceId) != kHeldOut.end()) return SentenceSet::HeldOut;
  if (std::find(kReserved.begin(), kReserved.end(), utteranceId) != kReserved.end()) return SentenceSet::Reserved;
  // An unknown, misspelt or empty id also ends here, without an error.
  return SentenceSet::Training;
}

}  // namespace basisgen
