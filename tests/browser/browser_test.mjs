// KELPAR in a real browser: the page of build-web/ in headless Chromium,
// played as a player would, its screens checked against kelpar-headless.
//
//     node tests/browser/browser_test.mjs BUILD_WEB KELPAR_HEADLESS DATA_DIR
//
// The page's machine runs on the same kind of clock as the runner's: its own
// time, paced to the page's clock, with every key and click entering at a
// step of it.  The page is opened at the runner's time of day (?clock=, as
// the script's `clock` line) and reports the machine time at which each
// input entered.  The runner then replays the same keys and clicks at those
// times, so both machines draw the same boards (the random generator is
// seeded from the clock ticks), however busy the computer is, and the
// screens the test took from the page's canvas at known times must equal
// the runner's shots of the same
// moments, pixel for pixel but for the pointer (which the runner does not
// draw).  What is checked:
//   - the title after PRESENTS, the directions, the boat fact over the new
//     board, the board in the countdown, the board after a tile turn (and
//     that only the clicked tile changed), the second run's first screens;
//   - the canvas is shown at 4:3 and drawn with crisp pixels;
//   - a sunk boat, the initials, no to playing again: the page's end message;
//   - the tones after the first click reach Web Audio at the speaker's level;
//   - KELPAR.SCR is the runner's file byte for byte, survives a reload, and a
//     save the browser's storage refuses keeps the old table.
// It prints the CPU share of the browser while the game waits and plays.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser, serveFolder } from './cdp.mjs';
import { decodePng, encodePng } from './png.mjs';

const [webDir, runner, dataDir] = process.argv.slice(2);
if (!webDir || !runner || !dataDir) {
  console.error('usage: browser_test.mjs BUILD_WEB KELPAR_HEADLESS DATA_DIR');
  process.exit(2);
}
const chromium = process.env.CHROMIUM ?? 'chromium';
// The screens that differ go beside the build tree, never into the page's folder.
const artifacts = path.resolve(process.env.KELPAR_TEST_ARTIFACTS ?? 'build-wasm/browser-test');
rmSync(artifacts, { recursive: true, force: true });
mkdirSync(artifacts, { recursive: true });

const W = 640, H = 350;
const Clock = '10:00:00.00', Date_ = '01-15-1991';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed; else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' - ' + detail : ''}`);
  return ok;
}

// --- the page --------------------------------------------------------------------

const profile = mkdtempSync(path.join(os.tmpdir(), 'kelpar-chromium-'));
const { server, url } = await serveFolder(path.resolve(webDir));
const browser = new Browser(chromium, profile);
const page = await browser.page();
const address = `${url}index.html?clock=${Clock}&date=${Date_}`;
const watchdog = setTimeout(() => {
  console.error('browser test: out of time');
  process.exit(1);
}, 150000);

const state = () => page.evaluate('kelparPage.state()');

async function waitFor(what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    // A page still loading has no state yet.
    const s = await state().catch((error) => ({ error: error.message }));
    if (!s.error && test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await sleep(20);
  }
}
const untilMachineTime = (micros, timeoutMs = 30000) =>
  waitFor(`machine time ${micros}`, (s) => s.now >= micros, timeoutMs);

async function open() {
  await page.send('Page.navigate', { url: address });
  await waitFor('the first picture', (s) => s.shown, 20000);
}

// The 640 x 350 picture the page last presented (pointer included).
async function capture(name) {
  const result = await page.evaluate(`(() => {
    const now = kelparPage.state().now;
    const data = kelparPage.pageCanvas.getContext('2d').getImageData(0, 0, ${W}, ${H}).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { now, mouse: kelparPage.state().mouse, pixels: btoa(text) };
  })()`);
  const rgba = Buffer.from(result.pixels, 'base64');
  const rgb = new Uint8Array(W * H * 3);
  for (let i = 0; i < W * H; ++i)
    for (let k = 0; k < 3; ++k) rgb[i * 3 + k] = rgba[i * 4 + k];
  return { name, now: result.now, mouse: { x: Math.floor(result.mouse / 1000), y: result.mouse % 1000 }, rgb };
}

// Pixels that differ, outside the pointer's box.
function differences(a, b, mouse) {
  let count = 0;
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x) {
      if (mouse && x >= mouse.x && x < mouse.x + 11 && y >= mouse.y && y < mouse.y + 18) continue;
      const i = (y * W + x) * 3;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
    }
  return count;
}

// Sends input; returns when the page's machine has taken it.
const inputs = [];
async function send(line, dispatch) {
  const before = (await state()).lastInput;
  await dispatch();
  const s = await waitFor(`input ${line}`, (s) => s.lastInput !== before, 5000);
  inputs.push({ at: s.lastInput, line: line.replace('@', `${s.mouse % 1000}`).replace('#', `${Math.floor(s.mouse / 1000)}`) });
}

const throttle = (rate) => page.send('Emulation.setCPUThrottlingRate', { rate });

async function canvasBox() {
  return page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
}
async function movePointer(px, py) {
  const box = await canvasBox();
  const x = box.left + (px + 0.5) * box.width / W, y = box.top + (py + 0.5) * box.height / H;
  await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  return { x, y };
}
async function click(px, py) {
  const { x, y } = await movePointer(px, py);
  await send('click # @', async () => {
    await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
    await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
  });
}
const KeyCodes = { Escape: [27, 'Escape', 1], Enter: [13, 'Enter', 28] };
async function key(name) {
  let event, line;
  if (KeyCodes[name]) {
    const [ascii, code, scan] = KeyCodes[name];
    event = { key: name, code, windowsVirtualKeyCode: ascii };
    line = `key ${ascii} ${scan}`;
  } else {
    const upper = name.toUpperCase();
    event = { key: name, code: `Key${upper}`, text: name, windowsVirtualKeyCode: upper.charCodeAt(0) };
    line = `type ${name}`;
  }
  await send(line, async () => {
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  });
}

// --- the CPU share of the whole browser -----------------------------------------

function browserCpuSeconds() {
  const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());
  let total = 0;
  const root = browser.process.pid;
  const parents = new Map();
  const times = new Map();
  for (const entry of execFileSync('ps', ['-e', '-o', 'pid=,ppid=']).toString().trim().split('\n')) {
    const [pid, ppid] = entry.trim().split(/\s+/).map(Number);
    parents.set(pid, ppid);
  }
  for (const pid of parents.keys()) {
    let p = pid;
    while (p && p !== root && parents.has(p)) p = parents.get(p);
    if (p !== root) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      times.set(pid, (Number(fields[11]) + Number(fields[12])) / ticks);
    } catch {}
  }
  for (const t of times.values()) total += t;
  return total;
}
async function cpuShare(seconds) {
  const start = browserCpuSeconds(), t0 = Date.now();
  await sleep(seconds * 1000);
  return (browserCpuSeconds() - start) / ((Date.now() - t0) / 1000);
}

// --- the runner ------------------------------------------------------------------

function runHeadless(name, shotTimes, { scores = null, inputLines = inputs } = {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), `kelpar-${name}-`));
  for (const file of ['KELPAR.OV1', 'KELPAR.OV2', 'KELPAR.OV4', 'KELPAR.OV5', 'KELPAR.OV7', 'KELPAR.JFT'])
    copyFileSync(path.join(dataDir, file), path.join(dir, file));
  if (scores) writeFileSync(path.join(dir, 'KELPAR.SCR'), scores);
  const lines = [`clock ${Clock}`, `date ${Date_}`];
  const events = [...inputLines.map((i) => ({ at: i.at, line: i.line }))];
  shotTimes.forEach((t, n) => events.push({ at: t, line: `shot shot${n}.png` }));
  events.sort((a, b) => a.at - b.at);
  for (const e of events) lines.push(`at ${(e.at / 1e6).toFixed(6)} ${e.line}`);
  const last = events.length ? events[events.length - 1].at / 1e6 : 0;
  writeFileSync(path.join(dir, 'script.txt'), lines.join('\n') + '\n');
  try {
    execFileSync(path.resolve(runner), ['--script', 'script.txt', '--limit', String(last + 2)],
                 { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    if (e.status !== 0 && e.status !== 3) throw e;
  }
  const shots = shotTimes.map((_, n) => decodePng(readFileSync(path.join(dir, `shot${n}.png`))).rgb);
  let file = null;
  try { file = readFileSync(path.join(dir, 'KELPAR.SCR')); } catch {}
  rmSync(dir, { recursive: true, force: true });
  return { shots, scores: file };
}

// The page's screen at `shot.now` against the runner's of the same moment
// (or a few milliseconds before: the canvas shows the last frame presented).
const Lags = [0, 8000, 16000, 24000];
function compareShots(captures, replay) {
  captures.forEach((shot, n) => {
    let best = Infinity;
    for (let k = 0; k < Lags.length; ++k)
      best = Math.min(best, differences(shot.rgb, replay.shots[n * Lags.length + k], shot.mouse));
    if (best !== 0) {
      writeFileSync(path.join(artifacts, `${shot.name}-page.png`), encodePng(W, H, shot.rgb));
      writeFileSync(path.join(artifacts, `${shot.name}-runner.png`), encodePng(W, H, replay.shots[n * Lags.length]));
    }
    check(`the page's ${shot.name} screen is the runner's`, best === 0, best ? `${best} pixels differ` : '');
  });
}
const shotTimesOf = (captures) => captures.flatMap((c) => Lags.map((lag) => Math.max(0, c.now - lag)));

const tileOf = (col, row) => ({ x: 235 + 41 * (col - 1), y: 25 + 31 * (row - 1), w: 41, h: 31 });
function cellChanged(a, b, cell) {
  for (let y = cell.y; y < cell.y + cell.h; ++y)
    for (let x = cell.x; x < cell.x + cell.w; ++x)
      for (let k = 0; k < 3; ++k) if (a[(y * W + x) * 3 + k] !== b[(y * W + x) * 3 + k]) return true;
  return false;
}

// --- the session -----------------------------------------------------------------

let cpuWaiting = NaN, cpuPlaying = NaN;
let consoleChecked = Infinity;
try {
  // A slow, busy computer while the game starts and deals its boards: the
  // page's main thread gets a fraction of the processor, so the machine
  // falls behind the page's clock now and then.  It must play the same game
  // all the same.  (Not while the CPU share is measured: the throttle itself
  // keeps a core busy.)
  await throttle(6);
  await open();
  const captures = [];
  await movePointer(630, 340);

  // The title after PRESENTS, then the directions of a first run.
  await untilMachineTime(2.3e6);
  captures.push(await capture('title'));
  await untilMachineTime(3.6e6);
  captures.push(await capture('directions'));
  await throttle(1);
  cpuWaiting = await cpuShare(3);
  await throttle(6);

  // The canvas: 4:3 in the window, crisp pixels (every pixel of a real
  // screenshot has a colour of the page: no blends of neighbours).
  const box = await canvasBox();
  check('the canvas is shown at 4:3', Math.abs(box.width / box.height - 4 / 3) < 0.01,
        `${box.width} x ${box.height}`);
  const screenshot = await page.send('Page.captureScreenshot', {
    format: 'png', clip: { x: box.left, y: box.top, width: box.width, height: box.height, scale: 1 } });
  const picture = decodePng(Buffer.from(screenshot.data, 'base64'));
  const palette = new Set();
  const directions = captures[1].rgb;
  for (let i = 0; i < W * H; ++i) palette.add((directions[i * 3] << 16) | (directions[i * 3 + 1] << 8) | directions[i * 3 + 2]);
  let blended = 0;
  for (let i = 0; i < picture.width * picture.height; ++i)
    if (!palette.has((picture.rgb[i * 3] << 16) | (picture.rgb[i * 3 + 1] << 8) | picture.rgb[i * 3 + 2])) ++blended;
  // Scaled down horizontally, smoothly; most pixels stay pure colours.
  check('the canvas is drawn with crisp pixels', blended < 0.25 * picture.width * picture.height,
        `${(100 * blended / (picture.width * picture.height)).toFixed(1)}% blended`);

  // Esc: the boat fact over the new board.
  await key('Escape');
  await untilMachineTime(inputs.at(-1).at + 1.6e6);
  captures.push(await capture('boat fact'));

  // The level: the countdown, then a tile turned.
  await click(300, 200);
  await untilMachineTime(inputs.at(-1).at + 2.2e6);
  await movePointer(630, 340);
  await sleep(100);
  const countdown = await capture('countdown');
  captures.push(countdown);
  let turned = null;
  for (const [col, row] of [[5, 2], [2, 7], [8, 6], [4, 4]]) {
    const cell = tileOf(col, row);
    await click(cell.x + 20, cell.y + 15);
    await sleep(150);
    await movePointer(630, 340);
    await sleep(100);
    const after = await capture(`tile ${col},${row} turned`);
    if (cellChanged(countdown.rgb, after.rgb, cell)) {
      turned = { cell, after };
      break;
    }
  }
  if (check('a click turns a tile', turned !== null)) {
    captures.push(turned.after);
    // Nothing else of the board changed.
    let others = 0;
    for (let col = 1; col <= 9; ++col)
      for (let row = 1; row <= 8; ++row) {
        const cell = tileOf(col, row);
        if (cell.x === turned.cell.x && cell.y === turned.cell.y) continue;
        if (cellChanged(countdown.rgb, turned.after.rgb, cell)) ++others;
      }
    check('only the clicked tile changed', others === 0, `${others} other cells changed`);
  }
  await throttle(1);
  cpuPlaying = await cpuShare(3);

  // The boat sails and sinks: the results, then the initials (the second
  // 400 Hz half-tick tone), the table, no to playing again.
  let prompt = null;
  for (const end = Date.now() + 60000; prompt === null;) {
    const starts = await page.evaluate(
      'kelparPage.tones.filter((t) => t[1] === 400 && Math.abs(t[2] - 27465) < 100).map((t) => t[0])');
    if (starts.length >= 2) prompt = starts[1];
    else if (Date.now() > end) throw new Error('no initials prompt');
    else await sleep(100);
  }
  await untilMachineTime(prompt + 0.5e6);
  for (const letter of 'kjp') await key(letter);
  await key('Enter');
  await untilMachineTime(inputs.at(-1).at + 2e6);
  await key('y');   // the table: go on
  await untilMachineTime(inputs.at(-1).at + 2e6);
  await key('n');   // play again: no
  const end = await waitFor('the end of the program', (s) => s.ended !== null, 10000);
  // The tones since the first click went through the game's synthesizer
  // into Web Audio, at the speaker's level.
  check('the speaker plays through Web Audio', end.audioPeak > 0.2 && end.audioPeak < 0.3,
        `peak ${end.audioPeak.toFixed(3)}, audio ${end.audio}`);
  check('the program ends normally', end.ended === 0);
  const message = await page.evaluate(`[document.getElementById('message').hidden,
    document.getElementById('again').hidden, document.getElementById('message-text').textContent]`);
  check('the page shows its end message with a button to play again', !message[0] && !message[1], message[2]);

  // The runner replays the session: the same screens, the same table.
  const replay = runHeadless('first', shotTimesOf(captures));
  compareShots(captures, replay);
  const saved = Buffer.from(await page.evaluate(
    "btoa(String.fromCharCode.apply(null, FS.readFile('/saved/KELPAR.SCR')))"), 'base64');
  check('KELPAR.SCR in the browser is the runner\'s', replay.scores && saved.equals(replay.scores),
        `${saved.length} bytes`);

  // A reload (the button): the table is back, and the second run starts
  // without the directions, as the runner's does with that file.
  await page.evaluate("document.getElementById('again').click()");
  await sleep(300);
  await waitFor('the first picture after the reload', (s) => s.shown && s.ended === null, 20000);
  const restored = Buffer.from(await page.evaluate(
    "btoa(String.fromCharCode.apply(null, FS.readFile('/kelpar/KELPAR.SCR')))"), 'base64');
  check('KELPAR.SCR survives a reload', restored.equals(saved));
  await movePointer(630, 340);
  await untilMachineTime(3.6e6);
  const second = [await capture('second run')];
  compareShots(second, runHeadless('second', shotTimesOf(second), { scores: saved, inputLines: [] }));

  // A save the browser's storage refuses keeps the old table (the page
  // warns about it: no error of the page's own from here on).
  consoleChecked = page.console.length;
  const refused = await page.evaluate(`(async () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
    FS.writeFile('/kelpar/KELPAR.SCR', 'a table the storage never takes');
    const kept = await kelparPage.keepFile('KELPAR.SCR');
    IDBObjectStore.prototype.put = put;
    return kept;
  })()`);
  check('a refused save reports so', refused === 0);
  await open();
  const afterRefusal = Buffer.from(await page.evaluate(
    "btoa(String.fromCharCode.apply(null, FS.readFile('/kelpar/KELPAR.SCR')))"), 'base64');
  check('a refused save keeps the old table', afterRefusal.equals(saved));
} catch (error) {
  check('the session runs to its end', false, error.stack);
  console.log(browser.stderr.split('\n').slice(-10).join('\n'));
} finally {
  clearTimeout(watchdog);
  const errors = page.console.slice(0, consoleChecked).filter((line) => /exception|error|abort/i.test(line));
  check('the page logged no errors', errors.length === 0, errors.join(' | '));
  console.log(`cpu share of the browser: ${(100 * cpuWaiting).toFixed(0)}% of a core while the game waits, ` +
              `${(100 * cpuPlaying).toFixed(0)}% while it plays`);
  await browser.close();
  server.close();
  // The browser may still be writing its profile as it goes: retry, and
  // never let the clean-up decide the result.
  try {
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  } catch (error) {
    console.log(`could not remove ${profile}: ${error.code}`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
