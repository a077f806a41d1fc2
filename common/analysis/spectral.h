// Spectral figures of a stretch of sound: its power spectrum, centre of gravity (the power-
// weighted mean frequency, how "sharp" a hiss is), the level of a band, and the RMS level of
// 8-bit samples against full scale.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace analysis {

// The discrete Fourier transform in place (radix 2; the size a power of two).
void fft(std::vector<std::complex<double>>& a);

// Power |X(k)|^2 of bins 0..n/2 for the stretch under a Hann window, zero-padded to the next
// power of two of at least `minimumSize`.
std::vector<double> powerSpectrum(std::span<const double> x, std::size_t minimumSize = 0);
double binHz(std::size_t k, std::size_t bins, double rateHz);  // bins = n/2 + 1

// Average of power spectra of 512-sample frames every 256 samples (a whole stretch's spectrum).
std::vector<double> averageSpectrum(std::span<const double> x);

double centreOfGravityHz(std::span<const double> x, double rateHz);
// Energy of the band [loHz, hiHz) in dB (relative: compare two bands of one stretch).
double bandLevelDb(std::span<const double> x, double rateHz, double loHz, double hiHz);

// RMS of samples on the 8-bit scale (full scale 128) in dBFS.
double rmsDbfs(std::span<const double> x8);

}  // namespace analysis
