// What the browser tests share: the page's server, Debian's chromium driven by playwright-core,
// headless runs of the native programs for the same scripts, and small readers of their files.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const top = path.resolve(here, '../..');
export const site = process.env.WEB_SITE || path.join(top, 'build-web/site');
export const native = process.env.WEB_NATIVE_BUILD || path.join(top, 'build');

// The chromium found on PATH, or the one a setting names (CHROMIUM=/path/to/chromium).
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// The page's server on a free port; stop() ends it.
export async function startServer() {
  const child = spawn('python3', [path.join(top, 'web/serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/localhost:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
  return { url, stop: () => child.kill('SIGINT') };
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: [
      // This machine's closed network: no background connections, no updates, no sync.
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic',
      // Sound without a gesture's wait, and a microphone that needs no one to allow it.
      '--autoplay-policy=no-user-gesture-required', '--use-fake-ui-for-media-stream',
      '--use-fake-device-for-media-stream',
    ],
  });
}

// The page with `query` (program, keys...), started as a user starts it: the Start button.
export async function openPage(context, url, query = '') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url + (query ? '?' + query : ''));
  await page.evaluate(() => window.workstation.ready);
  await page.click('#start-button');
  await page.waitForFunction(() => window.workstation.running());
  page.errors = errors;
  return page;
}

// Waits until the machine waits for a key with nothing left to do (or `timeoutMs` passes).
export async function settle(page, timeoutMs = 20000) {
  await page.waitForFunction(() => window.workstation.settled(), null, { timeout: timeoutMs, polling: 50 });
}

// The key script's names (as --keys reads them) as the keys a user presses in the browser.
const kKeyNames = {
  esc: 'Escape', enter: 'Enter', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
  home: 'Home', end: 'End', pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete',
  backspace: 'Backspace', tab: 'Tab', space: 'Space',
};
function browserKey(name) {
  const parts = name.split('+');
  const key = parts.pop();
  const lower = key.toLowerCase();
  let k = kKeyNames[lower] || (/^f\d+$/.test(lower) ? key.toUpperCase() : key);
  const mods = parts.map((m) => ({ alt: 'Alt', ctrl: 'Control', shift: 'Shift' })[m.toLowerCase()]);
  return [...mods, k].join('+');
}

// Types a key script's keys and quoted text on the page's keyboard, one key at a time, each
// once the machine has taken the one before (as the script's own hand-over does).
export async function typeScript(page, script) {
  const items = script.match(/'[^']*'|\S+/g) || [];
  const press = async (key) => {
    await page.keyboard.press(key);
    await settle(page);
  };
  for (const item of items) {
    if (item.startsWith("'")) {
      for (const ch of item.slice(1, -1)) await press(ch === ' ' ? 'Space' : ch);
    } else {
      await press(browserKey(item));
    }
  }
}

// A key as a browser with a Russian layout sends it: the key's place and the letter it types.
export async function pressWithLayout(page, code, key) {
  await page.evaluate(([code, key]) => {
    for (const type of ['keydown', 'keyup'])
      document.dispatchEvent(new KeyboardEvent(type, { code, key, bubbles: true, cancelable: true }));
  }, [code, key]);
  await settle(page);
}

// A work folder with the default data, as ./run seeds one.
export function workFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-test-'));
  for (const f of fs.readdirSync(path.join(native, 'data'))) fs.copyFileSync(path.join(native, 'data', f), path.join(dir, f));
  return dir;
}

// The native program run headless on the same script: the screen's text and picture it ends
// with, its sound and the files named in `files` when asked for.
export function headless(program, keys, { audio = false, files = [] } = {}) {
  const dir = workFolder();
  const args = ['--headless', '--keys', keys + ' shot:end.txt shot:end.png'];
  if (audio) args.push('--audio-out', 'out.wav');
  execFileSync(path.join(native, 'bin', program), args, { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  const result = {
    text: fs.readFileSync(path.join(dir, 'end.txt'), 'utf8'),
    picture: readPngFrame(path.join(dir, 'end.png')),
    sound: audio ? readWav16(path.join(dir, 'out.wav')) : null,
    files: Object.fromEntries(files.map((f) => [f, fs.readFileSync(path.join(dir, f))])),
  };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

// A headless shot (640x480 RGB, each of the 200 frame lines repeated as y * 200 / 480 picks it)
// back as the 640x200 frame, RGBA, as the page's hook gives it.
export function readPngFrame(file) {
  const png = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error('not an 8-bit RGB PNG');
    } else if (type === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= 3 ? line[x - 3] : 0, b = prev[x], c = x >= 3 ? prev[x - 3] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + p) & 0xff;
    }
    rows.push(line);
    prev = line;
  }
  const frame = new Uint8Array(640 * 200 * 4);
  for (let y = 0; y < 200; y++) {
    const line = rows[Math.ceil((y * height) / 200)];
    for (let x = 0; x < 640; x++) {
      frame.set([line[x * 3], line[x * 3 + 1], line[x * 3 + 2], 255], (y * 640 + x) * 4);
    }
  }
  return frame;
}

// A 16-bit mono WAV's samples as floats in ±1.
export function readWav16(file) {
  const b = fs.readFileSync(file);
  let at = 12;
  while (at < b.length) {
    const id = b.toString('latin1', at, at + 4);
    const len = b.readUInt32LE(at + 4);
    if (id === 'data') {
      const out = new Float32Array(len / 2);
      for (let i = 0; i < out.length; i++) out[i] = b.readInt16LE(at + 8 + 2 * i) / 32768;
      return out;
    }
    at += 8 + len + (len & 1);
  }
  throw new Error('no data in ' + file);
}

// Where the first of `count` differing pixels are, for a message ("" when the two agree).
export function pictureDifference(a, b) {
  if (a.length !== b.length) return `sizes differ: ${a.length} and ${b.length}`;
  let n = 0, first = -1;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (first < 0) first = i / 4;
      n++;
    }
  }
  return n ? `${n} pixels differ, the first at x ${first % 640}, y ${Math.floor(first / 640)}` : '';
}

// Onsets in seconds: 1 ms windows whose level (RMS above 0.05) jumps above twice the loudest of
// the five before, at least 20 ms apart (the rule the native sound tests use).
export function onsets(x, rate = 48000) {
  const w = rate / 1000;
  const levels = [];
  for (let i = 0; i + w <= x.length; i += w) {
    let s = 0;
    for (let j = i; j < i + w; j++) s += x[j] * x[j];
    levels.push(Math.sqrt(s / w));
  }
  const out = [];
  for (let k = 5; k < levels.length; k++) {
    const before = Math.max(...levels.slice(k - 5, k));
    if (levels[k] > 0.05 && levels[k] > 2 * before && (!out.length || k / 1000 - out[out.length - 1] >= 0.02)) out.push(k / 1000);
  }
  return out;
}

// The frequency of x[from, to) from its rising zero crossings (hysteresis at a fifth of the
// peak), 0 with fewer than two.
export function crossingHz(x, from, to, rate = 48000) {
  let peak = 0;
  for (let i = from; i < to; i++) peak = Math.max(peak, Math.abs(x[i]));
  const h = peak / 5;
  let armed = false, first = -1, last = -1, n = 0;
  for (let i = from + 1; i < to; i++) {
    if (x[i] < -h) armed = true;
    if (armed && x[i - 1] < 0 && x[i] >= 0) {
      const t = i - 1 + -x[i - 1] / (x[i] - x[i - 1]);
      if (first < 0) first = t;
      else n++;
      last = t;
      armed = false;
    }
  }
  return n > 0 ? (n * rate) / (last - first) : 0;
}
