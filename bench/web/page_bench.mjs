// The page in Debian's chromium, headless, as a user meets it: how much of one core the machine
// takes on the page's thread while a program plays in real time, and how often the sound ran
// dry. Run with `./run web-bench` (builds the page first); figures in bench/README.md.
//
// The machine runs on the page's main thread: Chromium's own count of the time that thread spent
// running script (the Performance domain's ScriptDuration, wasm included) over the wall time is
// its share of a core. The worklet's under-runs are counted by the page.
import { launchBrowser, openPage, startServer } from '../../web/tests/support.mjs';

const kSeconds = Number(process.env.BENCH_SECONDS || 30);
const cases = [
  // Figure 1 over and over (F9 plays the chosen figure until F10).
  { name: 'drumkit playing figure 1', query: 'program=drumkit&keys=' + encodeURIComponent('1 F9') },
  // The demo piece through the score player (30 s).
  { name: 'scorepad playing the demo piece', query: 'program=scorepad&keys=' + encodeURIComponent("F7 'demo.not' Enter Alt+2") },
  // The speech driver speaking the presentation's screens.
  { name: 'speakdemo speaking', query: 'program=speakdemo' },
  { name: 'the launcher waiting for a key', query: '' },
];

const server = await startServer();
const browser = await launchBrowser();
try {
  for (const c of cases) {
    const context = await browser.newContext();
    const page = await openPage(context, server.url, c.query);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    await page.waitForTimeout(5000);  // past drumkit's 4 s title and the start-up
    const u0 = await page.evaluate(() => window.workstation.underruns());
    const d0 = await page.evaluate(() => window.workstation.dryRuns());
    const m0 = await metric();
    const t0 = performance.now();
    await page.waitForTimeout(kSeconds * 1000);
    const m1 = await metric();
    const wall = (performance.now() - t0) / 1000;
    const u1 = await page.evaluate(() => window.workstation.underruns());
    const d1 = await page.evaluate(() => window.workstation.dryRuns());
    const script = (m1.ScriptDuration - m0.ScriptDuration) / wall;
    const task = (m1.TaskDuration - m0.TaskDuration) / wall;
    console.log(`${c.name}: ${(100 * script).toFixed(1)} % of a core running the machine ` +
                `(${(100 * task).toFixed(1)} % for all the page's tasks), ${u1 - u0} under-runs in ${wall.toFixed(0)} s` +
                ` (${u0} at start-up; ${d1 - d0} silences stretched)`);
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}
