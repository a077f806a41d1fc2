// The page in a real browser (Debian's chromium, headless): the keys a user types reach the
// programs as in the window, the screen is the headless run's exactly, files stay across a
// reload and go in and out, and the sound is the machine's.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  crossingHz, headless, launchBrowser, onsets, openPage, pictureDifference, pressWithLayout, settle,
  startServer, typeScript,
} from './support.mjs';

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

async function screenOf(page) {
  return page.evaluate(() => ({ text: window.workstation.screenText(), picture: window.workstation.picture() }));
}

describe('the screen after typed keys is the headless run of the same script', () => {
  // The launcher first, then a program chosen on it, as a user meets them.
  const cases = [
    { name: 'the launcher, the selection moved', query: '', keys: 'Down Down Up' },
    {
      name: 'wavelab chosen in the launcher, a sine drawn by the harmonic generator',
      query: '',
      program: 'launcher',
      keys: "Enter Down Down Down Down Down Down Down Down Down Enter Enter '1 39.0625 0' Enter",
    },
    { name: 'drumkit\'s help screen', query: 'program=drumkit', program: 'drumkit', keys: 'F1' },
    { name: 'dictedit: an element chosen', query: 'program=dictedit', program: 'dictedit', keys: 'Down Down End' },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const context = await browser.newContext();
      const page = await openPage(context, server.url, c.query);
      await settle(page);
      await typeScript(page, c.keys);
      const shown = await screenOf(page);
      const expected = headless(c.program || 'launcher', c.keys);
      assert.equal(shown.text, expected.text);
      assert.equal(pictureDifference(shown.picture, expected.picture), '');
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

test('Russian letters: from a Russian layout, and from the Latin keys after F12', async () => {
  const keys = "Down Enter Ctrl+F6 'ма/ма'";
  const expected = headless('phonbase', keys).text;
  const context = await browser.newContext();
  // A host with a Russian layout: the browser says which letter each key types.
  let page = await openPage(context, server.url, 'program=phonbase');
  await settle(page);
  await typeScript(page, 'Down Enter Ctrl+F6');
  for (const [code, key] of [['KeyV', 'м'], ['KeyF', 'а'], ['Slash', '.'], ['KeyV', 'м'], ['KeyF', 'а']]) {
    // The Russian layout's "." key is where the US "/" is; the typed text decides, as in the window.
    await pressWithLayout(page, code, key === '.' ? '/' : key);
  }
  assert.equal((await screenOf(page)).text, expected);
  await page.close();
  // A Latin host: F12 puts the Russian letters on the same keys (the note above the screen says so).
  page = await openPage(context, server.url, 'program=phonbase');
  await settle(page);
  await typeScript(page, 'Down Enter Ctrl+F6 F12');
  assert.match(await page.textContent('#note'), /Russian letters/);
  await typeScript(page, "'vf/vf'");
  assert.equal((await screenOf(page)).text, expected);
  await context.close();
});

test('a file saved in a program is there after a reload, and goes out and in', async () => {
  const context = await browser.newContext({ acceptDownloads: true });
  let page = await openPage(context, server.url, 'program=phonbase');
  await settle(page);
  await typeScript(page, "Down Enter F12 Ctrl+F6 'vf/vf' Enter F12 Ctrl+F3 'mama' Enter");
  await page.evaluate(() => window.workstation.sync());
  await page.reload();
  await page.evaluate(() => window.workstation.ready);
  const files = await page.evaluate(() => window.workstation.files());
  assert.ok(files.includes('mama.pc7'), files.join(' '));
  // The default data came on the first visit and stays.
  assert.ok(files.includes('PARAM.TAB') && files.includes('demovoc.c7'), files.join(' '));

  // Download: the file as the program wrote it (the headless run writes the same bytes).
  const download = page.waitForEvent('download');
  await page.click('#files a >> text=mama.pc7');
  const saved = await (await download).path();
  const native = headless('phonbase', "Down Enter Ctrl+F6 'ма/ма' Enter Ctrl+F3 'mama' Enter", { files: ['mama.pc7'] });
  assert.deepEqual(fs.readFileSync(saved), native.files['mama.pc7']);

  // Upload: a file from outside lands in the work folder under its own name (and no path).
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-upload-'));
  const piece = path.join(dir, 'tune.not');
  fs.writeFileSync(piece, Buffer.from([1, 2, 3, 4, 5]));
  await page.setInputFiles('#upload', piece);
  // The page says so once the file is in the browser's storage.
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('tune.not'));
  await page.reload();
  await page.evaluate(() => window.workstation.ready);
  assert.ok((await page.evaluate(() => window.workstation.files())).includes('tune.not'));
  fs.rmSync(dir, { recursive: true, force: true });
  await context.close();
});

// What the page played (the worklet's output as it went to the card) for a key script given in
// the address, from the start until `seconds` have passed.
async function pageSoundOnce(query, seconds) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url + '?' + query);
  await page.evaluate(() => window.workstation.ready);
  await page.evaluate(() => window.workstation.record(true));  // from the card's first frame
  await page.click('#start-button');
  await page.waitForFunction(() => window.workstation.running());
  await page.waitForTimeout(seconds * 1000);
  const underruns = await page.evaluate(() => window.workstation.underruns());
  await page.evaluate(() => window.workstation.record(false));
  await page.waitForFunction(() => window.workstation.recordings().length > 0);
  await page.waitForTimeout(200);
  const parts = await page.evaluate(() => window.workstation.recordings());
  const dryAt = await page.evaluate(() => window.workstation.dryAt().map((f) => f / 48000));
  await context.close();
  return { sound: Float32Array.from(parts.flat()), underruns, dryAt };
}

// A take in which the card never ran dry once the sound had begun (a dry run in a silence
// between two sounds moves the second). On a machine too busy to keep a page in real time
// (other builds beside the test) a take can run dry: it is taken again, up to three times.
async function pageSound(query, seconds) {
  let take;
  for (let attempt = 1; attempt <= 3; attempt++) {
    take = await pageSoundOnce(query, seconds);
    // Only the take itself counts (handing the recording over holds the page's thread).
    const start = firstSound(take.sound) / 48000;
    const end = take.sound.length / 48000;
    take.clean = take.underruns === 0 && take.dryAt.every((t) => t < start || t > end);
    if (take.clean) return take;
    console.log(`# the card ran dry at ${take.dryAt.map((t) => t.toFixed(3))} s (the sound began at ${start.toFixed(3)} s): taken again`);
  }
  return take;
}

// The same samples (the WAV's are rounded to 16 bits) as far as both go.
function assertSameSamples(wav, sound) {
  let worst = 0, at = 0;
  const n = Math.min(wav.length, sound.length);
  for (let i = 0; i < n; i++) {
    const d = Math.abs(wav[i] - sound[i]);
    if (d > worst) [worst, at] = [d, i];
  }
  assert.ok(worst <= 1 / 32768, `samples differ by up to ${worst} at ${(at / 48000).toFixed(4)} s`);
}

// The first sample at -40 dBFS or more.
function firstSound(x) {
  return x.findIndex((v) => Math.abs(v) >= 0.01);
}

describe('the page sounds as the headless run of the same script', () => {
  test('drumkit figure 1: the hits on their steps, the very samples of the headless run', async () => {
    const keys = '1 F9 wait:1000 F10 wait:1500';
    const wav = headless('drumkit', keys, { audio: true }).sound;
    const { sound, clean, dryAt } = await pageSound('program=drumkit&keys=' + encodeURIComponent(keys), 8);
    assert.ok(clean, `the card ran dry at ${dryAt} s in every take`);
    // Both from 10 ms before their first sound, so that the onsets' 1 ms windows fall alike.
    const a = firstSound(wav) - 480, b = firstSound(sound) - 480;
    assert.ok(a >= 0 && b >= 0, 'the figure was heard');
    const expected = onsets(wav.subarray(a)), heard = onsets(sound.subarray(b));
    assert.ok(expected.length >= 10);
    assert.equal(heard.length, expected.length, `hits at ${heard} against ${expected}`);
    for (let i = 0; i < heard.length; i++)
      assert.ok(Math.abs(heard[i] - expected[i]) <= 0.0011, `hit ${i} at ${heard[i]} s against ${expected[i]} s`);
    assertSameSamples(wav.subarray(a), sound.subarray(b));
  });

  test('scorepad playing the demo piece: the very samples of the headless run', async () => {
    // The piece lasts 30 s; its first 3 s are compared.
    const keys = "F7 'demo.not' Enter Alt+2";
    const wav = headless('scorepad', keys, { audio: true }).sound;
    const { sound, clean, dryAt } = await pageSound('program=scorepad&keys=' + encodeURIComponent(keys), 4);
    assert.ok(clean, `the card ran dry at ${dryAt} s in every take`);
    const a = firstSound(wav), b = firstSound(sound);
    assert.ok(a >= 0 && b >= 0 && sound.length - b > 2 * 48000, 'the piece was heard');
    assertSameSamples(wav.subarray(a), sound.subarray(b));
  });

  test('speakdemo: the driver speaks the first screen as headless', async () => {
    const wav = headless('speakdemo', 'wait:4000', { audio: true }).sound;
    const { sound, clean, dryAt } = await pageSound('program=speakdemo', 5);
    assert.ok(clean, `the card ran dry at ${dryAt} s in every take`);
    const a = firstSound(wav), b = firstSound(sound);
    assert.ok(a >= 0 && b >= 0 && sound.length - b > 2 * 48000, 'the speech was heard');
    assertSameSamples(wav.subarray(a), sound.subarray(b));
  });

  test('a wavelab scale: the same notes at the same times', async () => {
    const keys =
      "Down Down Down Down Down Down Down Down Down Enter Enter '1 39.0625 0' Enter Esc Esc Up Up Up Enter '1' " +
      "Enter Down Enter Down Down Enter Esc Down Enter '*' '1' Enter Ins '*' '42' Enter Ins '=' wait:2600 Esc Esc";
    const expected = headless('wavelab', keys, { audio: true }).sound;
    const { sound, clean, dryAt } = await pageSound('program=wavelab&keys=' + encodeURIComponent(keys), 7);
    assert.ok(clean, `the card ran dry at ${dryAt} s in every take`);
    const a = firstSound(expected), b = firstSound(sound);
    assert.ok(a >= 0 && b >= 0, 'the scale was heard');
    // The pitch every 50 ms over the scale's two seconds, measured alike in both.
    const w = 2400;
    let notes = 0;
    for (let t = 0; t + w < 2 * 48000; t += w) {
      const want = crossingHz(expected, a + t, a + t + w);
      const got = crossingHz(sound, b + t, b + t + w);
      if (want === 0) continue;
      notes++;
      assert.ok(Math.abs(got - want) <= want * 0.002, `at ${t / 48} ms: ${got.toFixed(1)} Hz against ${want.toFixed(1)} Hz`);
    }
    assert.ok(notes >= 30, `${notes} windows had a pitch`);
  });
});

test('dictaphone records from the microphone, asked for only then, and plays it back', async () => {
  // Chromium's stand-in microphone sends a short beep every second.
  const context = await browser.newContext();
  const page = await openPage(context, server.url, 'program=dictaphone');
  await settle(page);
  assert.match(await page.textContent('#microphone'), /asked for when a program records/);
  await page.evaluate(() => window.workstation.record(true));
  await page.keyboard.press('F1');  // 6.7 s from the board's input
  await page.waitForFunction(() => /Microphone: on/.test(document.getElementById('microphone').textContent));
  await settle(page, 30000);
  await page.keyboard.press('F2');  // and back
  await page.waitForTimeout(500);
  await settle(page, 30000);
  await page.evaluate(() => window.workstation.record(false));
  await page.waitForFunction(() => window.workstation.recordings().length > 0);
  const played = Float32Array.from((await page.evaluate(() => window.workstation.recordings())).flat());
  // The beeps came back: several bursts of sound in what the card played.
  assert.ok(onsets(played).length >= 3, `${onsets(played).length} bursts`);
  await context.close();
});
