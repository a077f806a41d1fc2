// Conversions that play: each runs the programs' own code on a headless machine and records the
// board's output (48 kHz WAV, the samples --audio-out gives).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tools/fileconv/piece_midi.h"

namespace fileconv {

// The piece as scorepad's Alt+2 plays it (the piece as F7 loads it, the wave "git" of the
// piece's folder or of the default data), from the start of the playing to its end.
bool pieceToWav(std::span<const std::uint8_t> piece, const PiecePlayback& p, const std::filesystem::path& pieceFolder,
                const std::filesystem::path& wav, std::string& error);

// A bar of a built-in figure (of each of the ten, one after another, when figure < 0) as
// drumkit's F9 plays it at `tempo`, with the kit (kubex.dat, kubex.gfx) of `kitFolder`, else of
// the default data; the last hit rings out.
bool drumsToWav(int figure, int tempo, const std::filesystem::path& kitFolder, const std::filesystem::path& wav,
                std::string& error);
// The figures (all ten one bar after another when figure < 0) on the General MIDI drum channel,
// one tick a step, the step as long as drumkit's step delay at `tempo`.
std::vector<std::uint8_t> drumsToMidi(int figure, int tempo);

// Spoken by the speech driver (its assembly and its board output) with the BASREZ.C7 of the
// file's folder, else the default basis. A description: one WAV. A dictionary: one WAV per
// element, "<stem>-NNN.wav" in outFolder; the names written are returned.
bool descriptionToWav(const std::filesystem::path& pc7, const std::filesystem::path& wav, std::string& error);
bool dictionaryToWavs(const std::filesystem::path& c7, const std::filesystem::path& outFolder,
                      std::vector<std::filesystem::path>& written, std::string& error);
// Each phoneme of the basis in `basisFolder` (its BASREZ.C7, phonema.c7, phonlen.c7) spoken
// alone for its default length: "NNN-name.wav" in outFolder.
bool basisToWavs(const std::filesystem::path& basisFolder, const std::filesystem::path& outFolder,
                 std::vector<std::filesystem::path>& written, std::string& error);

}  // namespace fileconv
