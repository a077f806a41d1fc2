// What the page gives the machine (web/browser.js, linked as a JavaScript library).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// Sound out: frames at 48 kHz to the worklet; frames the card has played (estimated between
// the worklet's reports from the audio clock); under-runs counted so far; while suspended the
// worklet may run dry without counting it.
void webSoundWrite(const float* samples, std::size_t count);
double webSoundPlayedFrames();
std::uint32_t webSoundUnderruns();
void webSoundSuspend(int on);
// Gives the page its turn for up to `ms` milliseconds; a key or the page's own call ends the
// wait early. A yield point for Asyncify.
void webWait(double ms);
// The 640x200 picture, RGBA bytes.
void webPresent(const std::uint32_t* rgba);
// The line above the screen that the window's title would be (UTF-8).
void webNote(const char* utf8);
// The board reads its input for the first time: the page asks for the microphone.
void webMicrophone();
// The run has ended with `code`.
void webEnded(int code);
}
