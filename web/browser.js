// The machine's calls into the page (web/browser.h): each hands over to the page's own object,
// Module.page (site/page.js), which owns the canvas, the sound and the microphone.
mergeInto(LibraryManager.library, {
  webSoundWrite: function (samples, count) {
    Module.page.soundWrite(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },
  webSoundPlayedFrames: function () {
    return Module.page.soundPlayedFrames();
  },
  webSoundUnderruns: function () {
    return Module.page.soundUnderruns();
  },
  webSoundSuspend: function (on) {
    Module.page.soundSuspend(on !== 0);
  },
  webWait__deps: ['$Asyncify'],
  webWait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(ms, wakeUp);
    });
  },
  webPresent: function (rgba) {
    Module.page.present(HEAPU8.subarray(rgba, rgba + 640 * 200 * 4));
  },
  webNote: function (utf8) {
    Module.page.note(UTF8ToString(utf8));
  },
  webMicrophone: function () {
    Module.page.microphone();
  },
  webEnded: function (code) {
    Module.page.ended(code);
  },
});
