// The page around the machine (workstation.js): the start, the picture, the sound, the
// microphone, the keys and the work folder. The machine calls in through Module.page
// (browser.js); the page calls the machine's exported functions.
'use strict';

const kRate = 48000;
const kWidth = 640;
const kHeight = 200;
// The work folder is written to the browser's storage this often while the machine runs
// (and whenever the page is hidden or a file comes in), so a reload finds what was saved.
const kSyncEveryMs = 2000;

const params = new URLSearchParams(location.search);

// The key's place on the keyboard (KeyboardEvent.code) as the USB usage SDL numbers keys by.
const kScancodes = (() => {
  const t = {};
  for (let i = 0; i < 26; i++) t['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; i++) t['Digit' + i] = 29 + i;
  t.Digit0 = 39;
  for (let i = 1; i <= 12; i++) t['F' + i] = 57 + i;
  Object.assign(t, {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46, BracketLeft: 47,
    BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54, Period: 55,
    Slash: 56, CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72, Insert: 73, Home: 74,
    PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81,
    ArrowUp: 82, NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87,
    NumpadEnter: 88, Numpad1: 89, Numpad2: 90, Numpad3: 91, Numpad4: 92, Numpad5: 93, Numpad6: 94,
    Numpad7: 95, Numpad8: 96, Numpad9: 97, Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100,
  });
  return t;
})();
// SDL's modifier bits (KMOD_*), which the shared key decisions read.
const kModShift = 0x0001, kModCtrl = 0x0040, kModAlt = 0x0100, kModNum = 0x1000, kModCaps = 0x2000;

const el = (id) => document.getElementById(id);

// The browser's sound card, or, without one, the wall clock playing nothing at the same rate.
class Sound {
  constructor() {
    this.context = null;
    this.node = null;
    this.report = { played: 0, queued: 0, underruns: 0, dryRuns: 0, time: 0 };
    this.written = 0;
    this.recordings = [];
    this.recordFromStart = false;
    this.wallStart = 0;
    this.wallBase = 0;
  }

  async open() {
    try {
      this.context = new AudioContext({ sampleRate: kRate, latencyHint: 'interactive' });
      await this.context.audioWorklet.addModule('sound-worklet.js');
      this.node = new AudioWorkletNode(this.context, 'machine-output', { outputChannelCount: [1] });
      this.node.port.onmessage = (e) => {
        if (e.data.recorded) this.recordings.push(e.data.recorded);
        else this.report = e.data;
      };
      if (this.recordFromStart) this.record(true);
      this.node.connect(this.context.destination);
      if (this.context.state !== 'running') await this.context.resume();
      return '';
    } catch (err) {
      this.context = null;
      this.node = null;
      this.wallStart = performance.now();
      return 'no sound: ' + err.message;
    }
  }

  write(samples) {
    this.written += samples.length;
    if (this.node) {
      const copy = samples.slice();
      this.node.port.postMessage({ samples: copy }, [copy.buffer]);
    }
  }

  // Frames the card has played: the last report, moved on by the audio clock since then.
  playedFrames() {
    if (this.node) {
      const r = this.report;
      const since = Math.max(0, (this.context.currentTime - r.time) * kRate);
      return r.played + Math.min(r.queued, since);
    }
    // Silent: the wall clock plays; a machine that falls behind is not raced to catch up.
    let played = this.wallBase + (performance.now() - this.wallStart) * kRate / 1000;
    if (played > this.written) {
      this.wallBase = this.written;
      this.wallStart = performance.now();
      played = this.written;
    }
    return played;
  }

  underruns() { return this.report.underruns; }
  dryRuns() { return this.report.dryRuns; }
  suspend(on) { if (this.node) this.node.port.postMessage({ suspend: on }); }
  record(on) { if (this.node) this.node.port.postMessage({ record: on }); }
}

// The CGA picture: 640x200 frames drawn at 4:3, first scaled up by whole pixels (nearest
// neighbour) past the shown size, then down to it smoothly, so cells stay sharp and the 2.4
// screen lines per frame line come out even.
class Picture {
  constructor(canvas) {
    this.canvas = canvas;
    this.frame = document.createElement('canvas');
    this.frame.width = kWidth;
    this.frame.height = kHeight;
    this.large = document.createElement('canvas');
    this.image = new ImageData(kWidth, kHeight);
    this.shown = false;
    new ResizeObserver(() => this.draw()).observe(canvas);
  }

  present(rgba) {
    this.image.data.set(rgba);
    this.frame.getContext('2d').putImageData(this.image, 0, 0);
    this.shown = true;
    this.draw();
  }

  draw() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    if (this.canvas.width !== w || this.canvas.height !== h) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
    if (!this.shown) return;
    const kx = Math.max(1, Math.ceil(w / kWidth));
    const ky = Math.max(1, Math.ceil(h / kHeight));
    if (this.large.width !== kWidth * kx || this.large.height !== kHeight * ky) {
      this.large.width = kWidth * kx;
      this.large.height = kHeight * ky;
    }
    const lc = this.large.getContext('2d');
    lc.imageSmoothingEnabled = false;
    lc.drawImage(this.frame, 0, 0, this.large.width, this.large.height);
    const c = this.canvas.getContext('2d');
    c.imageSmoothingEnabled = true;
    c.imageSmoothingQuality = 'high';
    c.drawImage(this.large, 0, 0, w, h);
  }
}

const sound = new Sound();
let picture = null;
let running = false;
let wake = null;
let wakeTimer = 0;
let microphoneAsked = false;
let syncing = null;
let syncAgain = false;
let readyResolve;
const ready = new Promise((r) => { readyResolve = r; });
const channel = new MessageChannel();
channel.port1.onmessage = () => wakeNow();

function wakeNow() {
  const w = wake;
  if (!w) return;
  wake = null;
  clearTimeout(wakeTimer);
  w();
}

function setStatus(text) { el('status').textContent = text; }

// The work folder to the browser's storage (one write at a time; a call meanwhile writes again
// once that one is done).
function syncWork() {
  if (syncing) {
    syncAgain = true;
    return syncing;
  }
  syncing = new Promise((resolve) => {
    FS.syncfs(false, (err) => {
      if (err) setStatus('the work folder could not be saved in the browser: ' + err);
      resolve();
    });
  }).then(() => {
    syncing = null;
    if (syncAgain) {
      syncAgain = false;
      return syncWork();
    }
  });
  return syncing;
}

function workFiles() {
  return FS.readdir('/work').filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat('/work/' + n).mode)).sort();
}

let listed = '';

// The list under the screen, drawn again when a file came, went or changed its size.
function listFiles() {
  const names = workFiles();
  const shown = names.map((n) => n + ':' + FS.stat('/work/' + n).size).join('/');
  if (shown === listed) return;
  listed = shown;
  const list = el('files');
  list.textContent = '';
  for (const name of names) {
    const li = document.createElement('li');
    const a = document.createElement('a');
    a.textContent = name;
    a.href = '#';
    a.title = 'Download ' + name;
    a.addEventListener('click', (e) => {
      e.preventDefault();
      download(name);
    });
    const size = document.createElement('span');
    size.textContent = ' ' + FS.stat('/work/' + name).size + ' bytes';
    li.append(a, size);
    list.append(li);
  }
}

function download(name) {
  const data = FS.readFile('/work/' + name);
  const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// A name from outside may not lead out of the work folder: its last part only, and not one
// the file system would read as a folder.
function safeName(name) {
  const base = name.split(/[\\/]/).pop();
  if (!base || base === '.' || base === '..' || base.includes('\0')) return '';
  return base;
}

async function upload(files) {
  const taken = [];
  for (const f of files) {
    const name = safeName(f.name);
    if (!name) continue;
    FS.writeFile('/work/' + name, new Uint8Array(await f.arrayBuffer()));
    taken.push(name);
  }
  await syncWork();
  listFiles();
  setStatus(taken.length ? 'Put into the work folder: ' + taken.join(', ') : 'No file was taken.');
}

async function openMicrophone() {
  try {
    const stream = await navigator.mediaDevices.getUserMedia({
      audio: { channelCount: 1, echoCancellation: false, noiseSuppression: false, autoGainControl: false },
    });
    if (!sound.context) throw new Error('the page has no sound');
    const source = sound.context.createMediaStreamSource(stream);
    const node = new AudioWorkletNode(sound.context, 'microphone-input', { numberOfOutputs: 0 });
    node.port.onmessage = (e) => {
      const samples = e.data;
      const at = Module._webCaptureBuffer(samples.length);
      HEAPF32.set(samples, at >> 2);
      Module._webCaptured(at, samples.length);
    };
    source.connect(node);
    el('microphone').textContent = 'Microphone: on';
  } catch (err) {
    el('microphone').textContent = 'Microphone: not available (' + err.message + '); the board hears silence';
  }
}

// What the machine calls (browser.js).
const page = {
  soundWrite: (samples) => sound.write(samples),
  soundPlayedFrames: () => sound.playedFrames(),
  soundUnderruns: () => sound.underruns(),
  soundSuspend: (on) => sound.suspend(on),
  wait(ms, wakeUp) {
    wake = wakeUp;
    if (ms <= 0) channel.port2.postMessage(0);  // a turn without the timers' 4 ms clamp
    else wakeTimer = setTimeout(wakeNow, ms);
  },
  present: (rgba) => picture.present(rgba),
  note: (text) => { el('note').textContent = text; },
  microphone() {
    if (microphoneAsked) return;
    microphoneAsked = true;
    openMicrophone();
  },
  ended(code) {
    running = false;
    syncWork().then(listFiles);
    el('ended').hidden = false;
    el('ended-code').textContent = String(code);
  },
};

function onKey(e, down) {
  if (!running || (e.target instanceof Element && e.target.closest('#panel'))) return;
  const scancode = kScancodes[e.code];
  if (scancode === undefined) return;
  if (down && e.code === 'Enter' && e.altKey) {
    e.preventDefault();
    toggleFullscreen();
    return;
  }
  // Every key the machine takes is kept from the browser, where the browser lets the page.
  e.preventDefault();
  if (!down) {
    Module._webKeyUp(scancode);
    return;
  }
  if (e.repeat) return;  // the PC keyboard's own repeat runs on virtual time
  let mod = 0;
  if (e.shiftKey) mod |= kModShift;
  if (e.ctrlKey) mod |= kModCtrl;
  if (e.altKey) mod |= kModAlt;
  if (e.getModifierState('NumLock')) mod |= kModNum;
  if (e.getModifierState('CapsLock')) mod |= kModCaps;
  const typed = [...e.key].length === 1 ? e.key.codePointAt(0) : 0;
  Module._webKeyDown(scancode, mod, typed);
  wakeNow();
}

async function toggleFullscreen() {
  const box = el('screen-box');
  if (document.fullscreenElement) {
    await document.exitFullscreen();
    return;
  }
  await box.requestFullscreen();
  // In full screen Chromium lets the page have the keys it otherwise keeps (Ctrl+W, Ctrl+T...).
  if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
}

function programArguments() {
  const args = [params.get('program') || 'launcher'];
  if (params.has('keys')) args.push('--keys', params.get('keys'));
  if (params.has('mem')) args.push('--mem', params.get('mem'));
  if (params.has('adapter')) args.push('--adapter', params.get('adapter'));
  if (params.has('no-speech-driver')) args.push('--no-speech-driver');
  return args;
}

async function start() {
  if (running) return;
  el('start').hidden = true;
  const message = await sound.open();
  if (message) setStatus(message);
  running = true;
  el('screen').focus();
  setInterval(() => { if (running) syncWork().then(listFiles); }, kSyncEveryMs);
  Module.callMain(programArguments());
}

// The work folder: the browser's storage mounted at /work, with the default data copied in
// where a file is missing (never over the user's own).
function mountWork() {
  FS.mkdir('/work');
  FS.mount(IDBFS, {}, '/work');
  addRunDependency('work');
  FS.syncfs(true, (err) => {
    if (err) setStatus('the browser keeps no files for this page (' + err + '); they last until it is closed');
    for (const name of FS.readdir('/seed')) {
      if (name === '.' || name === '..' || FS.analyzePath('/work/' + name).exists) continue;
      FS.writeFile('/work/' + name, FS.readFile('/seed/' + name));
    }
    syncWork().then(() => removeRunDependency('work'));
  });
}

var Module = {
  page,
  arguments: [],
  preRun: [mountWork],
  print: (text) => console.log(text),
  printErr: (text) => {
    console.error(text);
    setStatus(text);
  },
  onRuntimeInitialized() {
    listFiles();
    el('start-button').disabled = false;
    el('start-button').textContent = 'Start';
    readyResolve();
  },
};

// The hook the browser tests read; it changes nothing the user sees.
window.workstation = {
  ready,
  running: () => running,
  screenText: () => UTF8ToString(Module._webScreenText()),
  picture: () => {
    const at = Module._webPicture();
    return at ? Array.from(HEAPU8.subarray(at, at + kWidth * kHeight * 4)) : [];
  },
  settled: () => Module._webSettled() === 1,
  underruns: () => sound.underruns(),
  dryRuns: () => sound.dryRuns(),
  dryAt: () => sound.report.dryAt || [],
  soundRunning: () => !!sound.node,
  // Records what the card plays from its first frame on (call before Start), or stops.
  record: (on) => {
    if (sound.node) sound.record(on);
    else sound.recordFromStart = on;
  },
  recordings: () => sound.recordings.map((r) => Array.from(r)),
  sync: () => syncWork(),
  files: () => workFiles(),
};

window.addEventListener('DOMContentLoaded', () => {
  picture = new Picture(el('screen'));
  el('start-button').addEventListener('click', start);
  document.addEventListener('keydown', (e) => onKey(e, true));
  document.addEventListener('keyup', (e) => onKey(e, false));
  window.addEventListener('blur', () => { if (running) Module._webFocusLost(); });
  document.addEventListener('visibilitychange', () => { if (document.hidden && running) syncWork(); });
  el('layout').addEventListener('click', () => {
    if (running) {
      Module._webToggleLayout();
      wakeNow();
    }
    el('screen').focus();
  });
  el('upload').addEventListener('change', (e) => upload(e.target.files).then(() => { e.target.value = ''; }));
  el('refresh').addEventListener('click', () => {
    listed = '';
    listFiles();
  });
  el('fullscreen').addEventListener('click', () => toggleFullscreen());
  const script = document.createElement('script');
  script.src = 'workstation.js';
  document.body.append(script);
});
