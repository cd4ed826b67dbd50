// The CPU share and the wake-ups of headless Chromium with the game's page,
// beside its floor: a blank page in the same browser, in the same run.
//
//     node bench/browser_cpu.mjs [BUILD_WEB]      (default build-web; make web first)
//
// The browser (started as the browser test starts it) first shows a blank
// page, then the game's page waiting on its first screen (the directions of
// a first run), then the game being played (the boat fact clicked away, the
// countdown and the boat sailing).  Each is
// measured over MEASURE_SECONDS (default 5): the CPU time of every process
// of the browser from /proc, and the wake-ups, the times a thread of it
// went to sleep of its own accord (voluntary context switches).
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { Browser, serveFolder, waitForPageState } from '../tests/browser/cdp.mjs';

const webDir = path.resolve(process.argv[2] ?? 'build-web');
const seconds = Number(process.env.MEASURE_SECONDS ?? 5);
const chromium = process.env.CHROMIUM ?? 'chromium';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The screen's size, as the build wrote it for the page (kelpar-facts.js).
const facts = new Function(`${readFileSync(path.join(webDir, 'kelpar-facts.js'), 'utf8')}; return kelparFacts;`)();
const W = facts.screenWidth, H = facts.screenHeight;

const profile = mkdtempSync(path.join(os.tmpdir(), 'kelpar-bench-chromium-'));
const { server, url } = await serveFolder(webDir);
const browser = new Browser(chromium, profile);
const watchdog = setTimeout(() => {
  console.error('browser_cpu: out of time');
  process.exit(1);
}, 120000 + 8000 * seconds);

// The browser's processes: its own and every descendant.
function browserPids() {
  const root = browser.process.pid;
  const parents = new Map();
  for (const entry of execFileSync('ps', ['-e', '-o', 'pid=,ppid=']).toString().trim().split('\n')) {
    const [pid, ppid] = entry.trim().split(/\s+/).map(Number);
    parents.set(pid, ppid);
  }
  const pids = [];
  for (const pid of parents.keys()) {
    let p = pid;
    while (p && p !== root && parents.has(p)) p = parents.get(p);
    if (p === root) pids.push(pid);
  }
  return pids;
}

// CPU nanoseconds (the scheduler's count) and voluntary switches of every
// thread of the browser, and of its audio path alone: the threads named for
// audio (the audio service's worker, the renderer's audio output device,
// the worklet's realtime thread).
function counts() {
  let cpu = 0, wakeups = 0, audioCpu = 0, audioWakeups = 0;
  for (const pid of browserPids()) {
    let tasks = [];
    try { tasks = readdirSync(`/proc/${pid}/task`); } catch { continue; }
    for (const task of tasks) {
      try {
        const taskCpu = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'latin1').split(' ')[0]);
        const status = readFileSync(`/proc/${pid}/task/${task}/status`, 'latin1');
        const taskWakeups = Number(/voluntary_ctxt_switches:\s+(\d+)/.exec(status)?.[1] ?? 0);
        cpu += taskCpu;
        wakeups += taskWakeups;
        if (/audio/i.test(/^Name:\s*(.*)$/m.exec(status)?.[1] ?? '')) {
          audioCpu += taskCpu;
          audioWakeups += taskWakeups;
        }
      } catch {}
    }
  }
  return { cpu, wakeups, audioCpu, audioWakeups };
}

async function measure(name) {
  const before = counts(), t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = counts(), wall = Number(process.hrtime.bigint() - t0);
  const figure = { name, cpu: (after.cpu - before.cpu) / wall,
                   wakeups: (after.wakeups - before.wakeups) / (wall / 1e9),
                   audioCpu: (after.audioCpu - before.audioCpu) / wall,
                   audioWakeups: (after.audioWakeups - before.audioWakeups) / (wall / 1e9) };
  console.log(`browser_cpu: ${name.padEnd(22)} ${(100 * figure.cpu).toFixed(2).padStart(6)} % of one core, ` +
              `${figure.wakeups.toFixed(0).padStart(5)} wake-ups a second; its audio path ` +
              `${(100 * figure.audioCpu).toFixed(2)} %, ${figure.audioWakeups.toFixed(0)} wake-ups a second`);
  return figure;
}

let failed = false;
try {
  const page = await browser.page();
  const state = () => page.evaluate('kelparPage.state()');
  const waitFor = (what, test, timeoutMs) => waitForPageState(page, what, test, timeoutMs, 50);
  async function pointAt(px, py) {
    const box = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
    return { x: box.left + (px + 0.5) * box.width / W, y: box.top + (py + 0.5) * box.height / H };
  }

  await sleep(2000);
  const blank = await measure('blank page');

  await page.send('Page.navigate', { url: `${url}index.html?clock=10:00:00.00&date=01-15-1991` });
  await waitFor('the first picture', (s) => s.shown, 20000);
  await waitFor('the directions', (s) => s.now >= 4.5e6, 20000);
  const waiting = await measure('the game waiting');

  // Esc leaves the directions for the boat fact; a click starts the level.
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  const fact = (await state()).now;
  await waitFor('the boat fact', (s) => s.now >= fact + 1.6e6, 20000);
  const { x, y } = await pointAt(300, 200);
  await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
  await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
  await sleep(1000);
  const playing = await measure('the game playing');
  // The level over, a screen that waits for a key with the sound started:
  // the speaker rests once it has been quiet for a while.
  await waitFor('the speaker resting', (s) => s.audio === 'resting', 90000);
  const after = await measure('waiting, speaker rests');

  for (const f of [waiting, playing, after])
    console.log(`browser_cpu: ${f.name}: ${(f.cpu / blank.cpu).toFixed(1)} x the blank page in CPU, ` +
                `${(f.wakeups / blank.wakeups).toFixed(1)} x in wake-ups`);
} catch (error) {
  console.error(`browser_cpu: ${error.message}`);
  failed = true;
} finally {
  clearTimeout(watchdog);
  await browser.close();
  server.close();
  for (let i = 0; i < 10; ++i) {
    try { rmSync(profile, { recursive: true, force: true }); break; } catch { await sleep(200); }
  }
}
process.exit(failed ? 1 : 0);
