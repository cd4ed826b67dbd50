// KELPAR in a real browser: the page of build-web/ in headless Chromium,
// played as a player would, its screens checked against kelpar-headless.
//
//     node tests/browser/browser_test.mjs BUILD_WEB KELPAR_HEADLESS DATA_DIR
//
// The page's machine runs on the same kind of clock as the runner's: its own
// time, paced to the page's clock, with every key and click entering at a
// step of it.  The page is opened at the runner's time of day (?clock=, as
// the script's `clock` line) and records its session, as it does for
// sharing a game.  The runner then replays the page's own recording, so
// both machines draw the same boards (the random generator is seeded from
// the clock ticks), however busy the computer is, and the screens the test
// took from the page's canvas at known times must equal the runner's shots
// of the same moments, pixel for pixel but for the pointer (which the
// runner does not draw).  What is checked:
//   - the time of day the page starts at is its local time of one moment
//     (under a Date that moves on by a day, an hour, a minute, a second and
//     a hundredth at each look), and an address's clock or date the
//     runner's rule refuses is said under the screen;
//   - the title after PRESENTS, the directions, the boat fact over the new
//     board, the board in the countdown, the board after a tile turn (and
//     that only the clicked tile changed), the second run's first screens;
//   - the canvas is shown at 4:3 and drawn with crisp pixels;
//   - a sunk boat, the initials, no to playing again: the page's end message;
//   - the tones after the first click reach Web Audio at the speaker's level;
//   - KELPAR.SCR is the runner's file byte for byte, survives a reload, and a
//     save the browser's storage refuses keeps the old table;
//   - a hidden tab stops the machine's clock and mutes the speaker, and the
//     game goes on when the tab is shown again;
//   - the end page shows its message and its button alone (what is drawn,
//     not the attributes), with the buttons that share the game and the
//     one of the shared table (no table's address is set);
//   - the game just played, shared as a link (the page's own and the
//     runner's --share of the page's recording) and watched: the film's
//     screens are the runner's for that recording, "Next level" runs fast to
//     the level's start, a pause stands still, the fastest pace runs to the
//     end, and the watcher's stored table stays as it was;
//   - on an emulated phone, by touch alone, in a browser context of its own
//     (a first run): the layout upright and on its side (the screen fits the
//     width, then the height; the page's keys below or beside it, never over
//     it, each at least 44 px), the directions paged with the page's PgDn
//     and ↑ and left with its Esc, a tap that turns a tile, the quit dialog
//     answered no by a long press and by a tap of two fingers, the initials
//     typed on the system keyboard and ended with the page's Enter, the
//     page's Y and N, the end page; its screens are the runner's;
//   - offline: with the server stopped, the page reloaded from the service
//     worker's cache draws the title;
//   - no page logged a warning or an error (the browser's own included).
// It prints the CPU share of the browser while the game waits and plays, and
// leaves screenshots of the phone's layout in build-wasm/browser-test/.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import zlib from 'node:zlib';
import path from 'node:path';
import { Browser, serveFolder, waitForPageState } from './cdp.mjs';
import { keptRun } from './kept_game.mjs';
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

// The facts the page shares with the machine (the screen's size, the paths),
// as the build wrote them for the page.
const facts = new Function(`${readFileSync(path.join(webDir, 'kelpar-facts.js'), 'utf8')}; return kelparFacts;`)();
const W = facts.screenWidth, H = facts.screenHeight;
const TableInPage = JSON.stringify(`${facts.folder}/KELPAR.SCR`);
const Clock = '10:00:00.00', Date_ = '01-15-1991';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed; else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' - ' + detail : ''}`);
  return ok;
}

// --- the pages -------------------------------------------------------------------

const profile = mkdtempSync(path.join(os.tmpdir(), 'kelpar-chromium-'));
const { server, url } = await serveFolder(path.resolve(webDir));
const browser = new Browser(chromium, profile);
const address = `${url}index.html?clock=${Clock}&date=${Date_}`;
const watchdog = setTimeout(() => {
  console.error('browser test: out of time');
  process.exit(1);
}, 360000);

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

const KeyCodes = { Escape: [27, 'Escape', 1], Enter: [13, 'Enter', 28] };

// A player at one page: what it shows, and its mouse, keyboard and
// fingers.  Each key, click and tap is noted with the machine time at which
// it entered (`inputs`), for the test's waits.
function player(page) {
  const state = () => page.evaluate('kelparPage.state()');

  const waitFor = (what, test, timeoutMs) => waitForPageState(page, what, test, timeoutMs);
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
      // What the screen's canvas shows, one pixel of each of its blocks:
      // it must be the page, however little of it the last presents drew.
      const screen = kelparPage.screenCanvas;
      const small = document.createElement('canvas');
      small.width = ${W};
      small.height = ${H};
      const smallContext = small.getContext('2d', { willReadFrequently: true });
      smallContext.imageSmoothingEnabled = false;
      smallContext.drawImage(screen, 0, 0, screen.width, screen.height, 0, 0, ${W}, ${H});
      const shown = smallContext.getImageData(0, 0, ${W}, ${H}).data;
      let differing = 0;
      for (let i = 0; i < data.length; ++i) if (shown[i] !== data[i]) ++differing;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000)
        text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return { now, mouse: kelparPage.state().mouse, pixels: btoa(text), differing };
    })()`);
    if (result.differing)
      throw new Error(`${name}: the screen's canvas differs from the page in ${result.differing} bytes`);
    const rgba = Buffer.from(result.pixels, 'base64');
    const rgb = new Uint8Array(W * H * 3);
    for (let i = 0; i < W * H; ++i)
      for (let k = 0; k < 3; ++k) rgb[i * 3 + k] = rgba[i * 4 + k];
    return { name, now: result.now, mouse: { x: Math.floor(result.mouse / 1000), y: result.mouse % 1000 }, rgb };
  }

  // Sends input (`count` keys or clicks, named `what`); returns when the
  // page's machine has taken them all.  (It counts them: two may enter the
  // machine at the same moment of its clock.)
  const inputs = [];
  async function send(what, dispatch, count = 1) {
    const before = (await state()).inputCount;
    await dispatch();
    const s = await waitFor(`input ${what}`, (s) => s.inputCount >= before + count, 20000);
    inputs.push({ at: s.lastInput, what });
  }
  // What the page has recorded of its session so far, as it would share it.
  const recording = () => page.evaluate(
    `new TextDecoder().decode(FS.readFile(${JSON.stringify(facts.recordingPath)}))`);

  const throttle = (rate) => page.send('Emulation.setCPUThrottlingRate', { rate });

  const boxOf = (selector) => page.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
  const canvasBox = () => boxOf('#screen');
  // Where a pixel of the game's page is in the window.
  async function pointOf(px, py) {
    const box = await canvasBox();
    return { x: box.left + (px + 0.5) * box.width / W, y: box.top + (py + 0.5) * box.height / H };
  }

  // --- the mouse and the keyboard
  async function movePointer(px, py) {
    const { x, y } = await pointOf(px, py);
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

  // --- a finger
  async function touch(x, y, holdMillis = 0) {
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    if (holdMillis) await sleep(holdMillis);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async function tap(px, py) {
    const { x, y } = await pointOf(px, py);
    await send('click # @', () => touch(x, y));
  }
  async function longPress(px, py) {
    const { x, y } = await pointOf(px, py);
    await send('click # @ right', () => touch(x, y, 800));
  }
  async function twoFingerTap(px, py) {
    const { x, y } = await pointOf(px, py);
    await send('click # @ right', async () => {
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart',
                                                    touchPoints: [{ x, y, id: 1 }, { x: x + 40, y, id: 2 }] });
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    });
  }
  // The page's own key (its button's text): input named `what`, or none.
  async function tapKey(text, what) {
    const box = await page.evaluate(`(() => {
      const button = [...document.querySelectorAll('#keys button')].find((b) => b.textContent === ${JSON.stringify(text)});
      const r = button.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
    const tapIt = () => touch(box.left + box.width / 2, box.top + box.height / 2);
    if (what) await send(what, tapIt);
    else await tapIt();
  }

  // The second 400 Hz half-tick tone of a game's end: the initials prompt.
  async function untilInitialsPrompt() {
    for (const end = Date.now() + 60000; ;) {
      const starts = await page.evaluate(
        'kelparPage.tones.filter((t) => t[1] === 400 && Math.abs(t[2] - 27465) < 100).map((t) => t[0])');
      if (starts.length >= 2) return untilMachineTime(starts[1] + 0.5e6);
      if (Date.now() > end) throw new Error('no initials prompt');
      await sleep(100);
    }
  }

  // What the end page draws: the elements shown, and the pixels of a
  // screenshot outside the message and its button that are not black.
  async function endPage(screenshotName) {
    const shown = await page.evaluate(`(() => {
      const shown = [];
      for (const e of document.body.querySelectorAll('*')) {
        if (e.tagName === 'SCRIPT') continue;
        const r = e.getBoundingClientRect(), style = getComputedStyle(e);
        if (r.width > 1 && r.height > 1 && style.visibility === 'visible' && +style.opacity > 0)
          shown.push(e.id || e.tagName);
      }
      const boxes = ['message-text', 'again', 'share-tools', 'table-tools'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
      });
      return { shown, boxes, text: document.getElementById('message-text').textContent,
               again: document.getElementById('again').textContent };
    })()`);
    const shot = await page.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(shot.data, 'base64');
    writeFileSync(path.join(artifacts, `${screenshotName}.png`), png);
    const picture = decodePng(png);
    const dpr = picture.width / (await page.evaluate('innerWidth'));
    let stray = 0;
    for (let y = 0; y < picture.height; ++y)
      for (let x = 0; x < picture.width; ++x) {
        const i = (y * picture.width + x) * 3;
        if (!(picture.rgb[i] | picture.rgb[i + 1] | picture.rgb[i + 2])) continue;
        // (The button's focus ring lies a few pixels around it.)
        const m = 6 * dpr;
        const inside = shown.boxes.some(([l, t, r, b]) => x >= l * dpr - m && x <= r * dpr + m &&
                                                         y >= t * dpr - m && y <= b * dpr + m);
        if (!inside) ++stray;
      }
    return { ...shown, stray };
  }

  return { page, state, waitFor, untilMachineTime, open, capture, send, inputs, recording, throttle, boxOf,
           canvasBox, movePointer, click, key, tap, longPress, twoFingerTap, tapKey, untilInitialsPrompt, endPage };
}

function checkEndPage(who, end) {
  check(`${who}: the end page shows "KELPAR has ended." and "Play again" alone`,
        end.text === 'KELPAR has ended.' && end.again === 'Play again' &&
        end.shown.join(' ') ===
            'message message-text again share-tools share-game share-file-button table-tools table-show' &&
        end.stray === 0,
        `${end.text} / shown: ${end.shown.join(' ')} / ${end.stray} pixels drawn elsewhere`);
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

// The runner on a recording of the page's, with shots at `shotTimes`
// (after the input of the same moment, as the page takes its pictures), up
// to `limit` seconds (by default 2 s after its last line).  `tableAsFile`:
// the table the recording starts with is set out as the folder's KELPAR.SCR
// instead of its `table` line, so that the table the run leaves can be
// compared (`scores`); else the runner keeps the recording's table in a
// folder of its own and the run's folder holds none (`table` is false).
function replayRecording(name, recording, shotTimes, { limit = null, tableAsFile = false } = {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), `kelpar-${name}-`));
  for (const file of ['KELPAR.OV1', 'KELPAR.OV2', 'KELPAR.OV4', 'KELPAR.OV5', 'KELPAR.OV7', 'KELPAR.JFT'])
    copyFileSync(path.join(dataDir, file), path.join(dir, file));
  const head = [], events = [];
  for (const line of recording.split('\n')) {
    const at = /^at (\S+) /.exec(line);
    const table = /^table (\S+)$/.exec(line);
    if (at) events.push({ at: Math.round(Number(at[1]) * 1e6), line: line.slice(at[0].length) });
    else if (table && tableAsFile) {
      if (table[1] !== 'none')
        writeFileSync(path.join(dir, 'KELPAR.SCR'), table[1] === 'empty' ? '' : Buffer.from(table[1], 'base64'));
    } else if (line.trim()) head.push(line);
  }
  shotTimes.forEach((t, n) => events.push({ at: t, line: `shot shot${n}.png` }));
  events.sort((a, b) => a.at - b.at);
  const lines = [...head, ...events.map((e) => `at ${(e.at / 1e6).toFixed(6)} ${e.line}`)];
  writeFileSync(path.join(dir, 'script.txt'), lines.join('\n') + '\n');
  const last = events.length ? events[events.length - 1].at / 1e6 : 0;
  let ended = null;
  try {
    ended = execFileSync(path.resolve(runner), ['--script', 'script.txt', '--limit', String(limit ?? last + 2)],
                         { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] }).toString();
  } catch (e) {
    if (e.status !== 3) throw e;   // (3: the limit came first)
    ended = e.stdout.toString();
  }
  const shots = shotTimes.map((_, n) => decodePng(readFileSync(path.join(dir, `shot${n}.png`))).rgb);
  let scores = null;
  try { scores = readFileSync(path.join(dir, 'KELPAR.SCR')); } catch {}
  rmSync(dir, { recursive: true, force: true });
  return { shots, ended, table: scores !== null, scores };
}

// The game just played, shared and watched.
async function watchTheGame({ page, state, waitFor, untilMachineTime, capture, movePointer }, recording,
                            saved, escapeAt, tileAt) {
  check('the page recorded its game from the table it started with',
        /^table none$/m.test(recording) && /^at [\d.]+ click /m.test(recording), recording.split('\n').slice(0, 4).join(' | '));
  // The page's own link holds the recording; so does the runner's.
  const pageLink = await page.evaluate(`(async () => {
    document.getElementById('share-game').click();
    for (let i = 0; i < 100 && !document.getElementById('share-link').value; ++i)
      await new Promise((r) => setTimeout(r, 20));
    return document.getElementById('share-link').value;
  })()`);
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'kelpar-share-'));
  writeFileSync(path.join(scratch, 'game.txt'), recording);
  const runnerLink = execFileSync(path.resolve(runner), ['--share', path.join(scratch, 'game.txt'), `${url}index.html`])
    .toString().trim();
  rmSync(scratch, { recursive: true, force: true });
  // Both links are packed: the same version byte and, inflated, the same
  // packed inputs (the deflaters differ, the packing is the game's own).
  const inflated = (link) => page.evaluate(`(async () => {
    const code = ${JSON.stringify(link)}.split(${JSON.stringify(facts.watchPrefix)})[1].replace(/-/g, '+').replace(/_/g, '/');
    const bytes = Uint8Array.from(atob(code), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes.subarray(1)]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return bytes[0] + ':' + btoa(String.fromCharCode(...new Uint8Array(await new Response(stream).arrayBuffer())));
  })()`);
  const [pagePacked, runnerPacked] = [await inflated(pageLink), await inflated(runnerLink)];
  const shareNote = await page.evaluate("document.getElementById('share-note').textContent");
  check('the page\'s link of the game holds its recording, packed as the runner packs it',
        pagePacked === runnerPacked && pagePacked.startsWith('15:') &&
        shareNote.includes(`${pageLink.length} characters`),
        `${pageLink.length} characters; ${shareNote}`);

  // The runner's link in the page: the film, with the watcher's input ignored.
  await page.send('Page.navigate', { url: runnerLink });
  await waitFor('the film\'s first picture', (s) => s.shown && s.watching, 20000);
  await movePointer(100, 100);
  const film = [];
  // Next level at once (pressed twice: the second press changes nothing):
  // as fast as it goes to the start of the first level (the board is dealt
  // behind the title), then the pace it had.
  const skipStart = Date.now();
  await page.evaluate("document.getElementById('film-next').click(); document.getElementById('film-next').click()");
  const atLevel = await waitFor('the level\'s start', (s) => s.paces.length >= 2, 20000);
  const skipMillis = Date.now() - skipStart;
  const [[fast, from], [back, to]] = atLevel.paces;
  check('next level runs fast to the level\'s start, then at the pace before',
        fast === facts.fastestPace && back === 1 && to > from && to > 1e6 && to < escapeAt && skipMillis < 2000,
        `from ${(from / 1e6).toFixed(2)} s to ${(to / 1e6).toFixed(2)} s in ${skipMillis} ms`);
  await untilMachineTime(Math.max(3.6e6, to + 0.2e6));
  film.push(await capture('film directions'));
  await untilMachineTime(escapeAt + 1.6e6);
  film.push(await capture('film boat fact'));
  // The watcher's mouse is not the film's: a move, a click on a tile the
  // player never clicked and a right click neither move the film's pointer
  // nor reach its game (its screens below are the runner's).  The click
  // starts the page's sound.
  const tile = tileOf(9, 8), px = tile.x + 20, py = tile.y + 15;
  for (const button of ['left', 'right']) {
    const { x, y } = await movePointer(px, py);
    await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button, clickCount: 1 });
    await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button, clickCount: 1 });
  }
  // (The film's pointer, looked at all the while.)
  const seen = new Set();
  for (const until = (await state()).now + 0.3e6; ;) {
    const s = await state();
    seen.add(s.mouse);
    if (s.now >= until) break;
  }
  check('the watcher\'s mouse does not move the film\'s pointer', !seen.has(px * 1000 + py),
        `the film's pointer at ${[...seen].join(', ')}`);
  // The speaker plays the film at its own pace only (x1), never faster.
  const paceButton = (pace) => pace === facts.fastestPace ? '#film-fastest' : `#film button[data-pace="${pace}"]`;
  const soundAt = async (pace) => {
    await page.evaluate(`document.querySelector(${JSON.stringify(paceButton(pace))}).click()`);
    await waitFor(`the pace of ${pace}`, (s) => s.pace === pace, 5000);
    return page.evaluate('Module._kelparWebRenderAudio(16) !== 0');
  };
  await waitFor('the sound', (s) => s.audio !== 'none', 5000);
  const sounding = [await soundAt(4), await soundAt(1)];
  await untilMachineTime(tileAt + 0.4e6);
  film.push(await capture('film tile turned'));
  await page.evaluate("document.getElementById('film-pause').click()");
  // (The step the machine is in when the pause comes still ends: its time
  // is that step's end from its start.)
  await waitFor('the pause', (s) => s.pace === 0, 5000);
  await sleep(300);
  const paused = await state();
  await sleep(700);
  const later = await state();
  check('a paused film stands still', later.now === paused.now,
        `${((later.now - paused.now) / 1e3).toFixed(0)} ms of the film in 700 ms`);
  for (const pace of [16, facts.fastestPace]) sounding.push(await soundAt(pace));
  check('the film sounds at x1 only, not at x4, x16 or the fastest pace',
        sounding.join() === 'false,true,false,false', `x4, x1, x16, fastest: ${sounding.join()}`);
  const end = await waitFor('the film\'s end', (s) => s.ended !== null, 60000);
  check('the film plays to the game\'s end', end.ended === 0 && end.storage === false);
  const replay = replayRecording('film', recording, shotTimesOf(film), { limit: 600 });
  compareShots(film, replay);
  check('the runner plays the recording to its end from its own table', /^ended /.test(replay.ended) && !replay.table,
        replay.ended.trim());

  // A link of the first kind (the recording's text, deflated) still plays;
  // one of a newer link format is refused with a word, and plays nothing.
  const textLink = `${url}index.html${facts.watchPrefix}` +
    zlib.deflateRawSync(Buffer.from(recording)).toString('base64url');
  await page.send('Page.navigate', { url: textLink });
  const oldFilm = await waitFor('the film of a text link', (s) => s.shown && s.watching, 20000)
    .catch(() => null);
  check('a link of the first kind still plays its film', oldFilm !== null);
  const newer = Buffer.from([2 << 3 | 7, ...zlib.deflateRawSync(Buffer.from([1, 2, 3]))]);
  await page.send('Page.navigate', { url: `${url}index.html${facts.watchPrefix}${newer.toString("base64url")}` });
  let refusal = '';
  for (let i = 0; i < 200 && !refusal.includes('cannot be watched'); ++i) {
    await sleep(50);
    refusal = await page.evaluate("document.getElementById('message-text').textContent").catch(() => '');
  }
  const refusedState = await state();
  check('a link of a newer format is refused with a word and plays nothing',
        refusal.includes('newer') && !refusedState.shown, refusal);

  // The watcher's table is the one they had; the page is the game again.
  await page.send('Page.navigate', { url: address });
  await waitFor('the game again', (s) => s.shown && !s.watching && s.ended === null, 20000);
  const table = Buffer.from(await page.evaluate(
    `btoa(String.fromCharCode.apply(null, FS.readFile(${TableInPage})))`), 'base64');
  check('watching leaves the stored table as it was', table.equals(saved));

  // The keyboard pointer on the page: F2 puts the pointer on the nearest
  // cell's centre and says so under the screen, an arrow goes to the next
  // cell, F2 again ends it.
  const press = async (key, code, keyCode) => {
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
  };
  const mouseOf = (s) => [Math.floor(s.mouse / 1000), s.mouse % 1000];
  // A 1280 x 960 window: the screen takes the whole 4:3 box, the folded
  // Keys button no row of its own, and the keyboard pointer's line never
  // moves the screen.
  await page.send('Emulation.setDeviceMetricsOverride',
                  { width: 1280, height: 960, deviceScaleFactor: 1, mobile: false });
  await sleep(200);
  const rects = () => page.evaluate(`(() => {
    const r = (id) => { const b = document.getElementById(id).getBoundingClientRect();
                        return [b.left, b.top, b.width, b.height].map(Math.round).join(','); };
    return { screen: r('screen'), keys: document.getElementById('keys').hidden ? '' : r('keys') };
  })()`);
  const folded = await rects();
  await press('F2', 'F2', 113);
  const on = await waitFor('the keyboard pointer', (s) => s.pointerHint !== '' && s.mouse !== 320175, 5000)
    .catch(() => null);
  const withHint = await rects();
  await press('ArrowRight', 'ArrowRight', 39);
  const moved = on && await waitFor('the pointer a cell on', (s) => s.mouse !== on.mouse, 5000).catch(() => null);
  await press('F2', 'F2', 113);
  const off = await waitFor('the keyboard pointer off', (s) => s.pointerHint === '', 5000).catch(() => null);
  check('F2 and an arrow move the page\'s pointer from cell centre to cell centre',
        on && moved && off && mouseOf(on).join() === '337,164' && mouseOf(moved).join() === '378,164',
        on ? `${mouseOf(on)} then ${moved ? mouseOf(moved) : '-'}, "${on.pointerHint}"` : 'no hint');
  const afterHint = await rects();
  check('a 1280 x 960 window shows the screen in its whole 4:3 box, the folded keys on no row of their own',
        folded.screen === '0,0,1280,960' && folded.keys !== '', `screen ${folded.screen}, keys ${folded.keys}`);
  check('F2 and its line never move the screen',
        withHint.screen === folded.screen && afterHint.screen === folded.screen,
        `${folded.screen} / ${withHint.screen} / ${afterHint.screen}`);
  await page.send('Emulation.clearDeviceMetricsOverride');
}

// --- the desktop -------------------------------------------------------------------

let cpuWaiting = NaN, cpuPlaying = NaN;
let desktopConsoleChecked = Infinity;   // the refused save warns on purpose

async function desktopRun(player) {
  const { page, state, waitFor, untilMachineTime, open, capture, inputs, recording, throttle, canvasBox,
          movePointer, click, key, untilInitialsPrompt, endPage } = player;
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

  // The browser's own view: the page can be installed as an app (a browser
  // context of its own, as the phone's, counts as incognito: not there).
  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  check('the page can be installed', installabilityErrors.length === 0,
        installabilityErrors.map((e) => e.errorId).join(', '));

  // Esc: the boat fact over the new board.
  await key('Escape');
  const escapeAt = inputs.at(-1).at;
  await untilMachineTime(inputs.at(-1).at + 1.6e6);
  captures.push(await capture('boat fact'));

  // The level: the countdown, then a tile turned.
  await click(300, 200);
  await untilMachineTime(inputs.at(-1).at + 2.2e6);
  const away = async () => {
    await movePointer(630, 340);
    await sleep(100);
  };
  await turnATile('', player, click, away, captures);
  const tileAt = inputs.at(-1).at;
  await throttle(1);
  cpuPlaying = await cpuShare(3);

  // A hidden tab (another one opened over it): the machine's clock stands
  // and the speaker is still; shown again, the game goes on.
  const other = await browser.send('Target.createTarget', { url: 'about:blank' });
  const hidden = await waitFor('the tab hidden', (s) => s.hidden, 5000);
  await sleep(1500);
  const stillHidden = await state();
  // (A machine behind the page's clock when the tab went still catches up
  // to where the page's clock stood: at most a moment, 100 ms, on a busy
  // computer.)
  check('a hidden tab stops the machine\'s clock and mutes the speaker',
        stillHidden.hidden && stillHidden.now - hidden.now < 100000 &&
          ['suspended', 'resting'].includes(stillHidden.audio),
        `${((stillHidden.now - hidden.now) / 1e3).toFixed(0)} ms in 1500 ms, audio ${stillHidden.audio}`);
  await browser.send('Target.closeTarget', { targetId: other.targetId });
  const shownAgain = await waitFor('the tab shown again', (s) => !s.hidden, 5000);
  const goesOn = await untilMachineTime(shownAgain.now + 0.5e6, 5000).catch(() => null);
  // (a speaker quiet for a while rests until its next tone)
  check('shown again, the game goes on',
        goesOn !== null && ['running', 'resting'].includes((await state()).audio));

  // The boat sails and sinks: the results, then the initials (the second
  // 400 Hz half-tick tone), the table, no to playing again.
  await untilInitialsPrompt();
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
  checkEndPage('desktop', await endPage('desktop-end'));

  // The runner replays the page's recording of the session: the same
  // screens, the same table.
  const played = await recording();
  const replay = replayRecording('first', played, shotTimesOf(captures), { tableAsFile: true });
  compareShots(captures, replay);
  const saved = Buffer.from(await page.evaluate(
    "kelparTable.stored('KELPAR.SCR').then((b) => btoa(String.fromCharCode.apply(null, b)))"), 'base64');
  check('KELPAR.SCR in the browser is the runner\'s', replay.scores && saved.equals(replay.scores),
        `${saved.length} bytes`);

  await sendToTheSharedTable(page);

  // The game just played, shared and watched; then the page as it was.
  await watchTheGame(player, played, saved, escapeAt, tileAt);

  // A reload (the button): the table is back, and the second run starts
  // without the directions, as the runner's does with that file.
  await page.evaluate("document.getElementById('again').click()");
  await sleep(300);
  await waitFor('the first picture after the reload', (s) => s.shown && s.ended === null, 20000);
  const restored = Buffer.from(await page.evaluate(
    `btoa(String.fromCharCode.apply(null, FS.readFile(${TableInPage})))`), 'base64');
  check('KELPAR.SCR survives a reload', restored.equals(saved));
  await movePointer(630, 340);
  await untilMachineTime(3.6e6);
  const second = [await capture('second run')];
  compareShots(second, replayRecording('second', await recording(), shotTimesOf(second), { tableAsFile: true }));

  // A save the browser's storage refuses keeps the old table (the page
  // warns about it: no error of the page's own from here on).
  desktopConsoleChecked = page.console.length;
  const refused = await page.evaluate(`(async () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
    FS.writeFile(${TableInPage}, 'a table the storage never takes');
    const kept = await kelparPage.keepFile('KELPAR.SCR');
    IDBObjectStore.prototype.put = put;
    return kept;
  })()`);
  check('a refused save reports so', refused === 'the browser\'s storage is full', String(refused));
  await open();
  const afterRefusal = Buffer.from(await page.evaluate(
    `btoa(String.fromCharCode.apply(null, FS.readFile(${TableInPage})))`), 'base64');
  check('a refused save keeps the old table', afterRefusal.equals(saved));
}
// --- the table under two tabs, storage refused, a link too long -----------------

// The page at `address` in `page`, until it shows its first picture.
async function opened(page, at = address) {
  await page.send('Page.navigate', { url: at });
  return waitForPageState(page, 'the first picture', (s) => s.shown, 20000);
}
// The shared table: a kelpar-scores of the build beside the runner, on a
// scratch SQLite file, told of the page's origin; its address given in the
// end page's view, the game sent and kept with its row, and today's rows
// asked for.  The address is taken away again.
async function sendToTheSharedTable(page) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kelpar-scores-'));
  const scores = spawn(path.join(path.dirname(runner), 'kelpar-scores'),
                       ['--listen', '127.0.0.1:0', '--database', `sqlite:${folder}/scores.db`,
                        '--origin', new URL(url).origin],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  try {
    const tableUrl = await new Promise((resolve, reject) => {
      let line = '';
      scores.stdout.on('data', (chunk) => {
        line += chunk;
        const found = /listening on (http:\S+)/.exec(line);
        if (found) resolve(found[1]);
      });
      scores.on('exit', () => reject(new Error('kelpar-scores ended')));
    });
    await page.evaluate(`(() => {
      document.getElementById('table-show').click();
      const field = document.getElementById('table-server');
      field.value = ${JSON.stringify(tableUrl)};
      field.dispatchEvent(new Event('change'));
      document.getElementById('table-send').click();
    })()`);
    const note = () => page.evaluate("document.getElementById('table-note').textContent");
    const rows = () => page.evaluate(
      "[...document.querySelectorAll('#table-rows tr')].map((r) => [...r.cells].map((c) => c.textContent).join(' '))");
    const until = Date.now() + 20000;
    while (!/^Kept/.test(await note()) && Date.now() < until) await sleep(100);
    const kept = await note();
    check('the shared table keeps the game sent from the end page',
          /^Kept: KJP, \d+ points, level 1, rank 1 of all time\.$/.test(kept), kept);
    const shown = await rows();
    const points = /KJP, (\d+) points/.exec(kept);
    check('the shared table shows its row with a Watch button',
          points !== null && shown.length === 1 &&
            shown[0] === `1 KJP ${points[1]} 1 ${new Date().toISOString().slice(0, 10)} Watch`,
          shown.join(' / '));
    await page.evaluate("document.getElementById('table-today').click()");
    const emptyUntil = Date.now() + 10000;
    while (!/today/.test(await note()) && Date.now() < emptyUntil) await sleep(100);
    check('today\'s rows hold no game of another start', (await rows()).length === 0, await note());
    const buttons = await page.evaluate(
      "['table-send', 'table-daily'].map((id) => document.getElementById(id).hidden)");
    check('with a table set, the end page offers today\'s sea', buttons[1] === false, String(buttons));
    await page.evaluate(`(() => {
      const field = document.getElementById('table-server');
      field.value = '';
      field.dispatchEvent(new Event('change'));
      document.getElementById('table-close').click();
    })()`);
  } finally {
    scores.kill('SIGTERM');
    rmSync(folder, { recursive: true, force: true });
  }
}

const noticeOf = (page, what, test) => waitForPageState(page, what, (s) => test.test(s.notice), 20000)
  .then((s) => s.notice, () => null);

async function storageRun() {
  // Two tabs of the page save at once, each as the game does: the lock,
  // the table read again under it, the entry, the write.  (Here an entry
  // is a letter after the table as read; the first tab holds the lock a
  // while, so that the second waits for it.)  Both letters are kept.
  const tabs = [await browser.page({ tab: true }), await browser.page({ tab: true })];
  tabs.forEach((tab, n) => pages.push([`tab ${n + 1}`, tab]));
  for (const tab of tabs) await opened(tab);
  const before = await tabs[0].evaluate("kelparTable.stored('KELPAR.SCR').then((b) => Array.from(b))");
  const save = (letter, holdMillis) => `(async () => {
    const got = await kelparPage.lockFile('KELPAR.SCR');
    if (got !== 1) return 'no lock: ' + got;
    const read = FS.readFile(${TableInPage});
    await new Promise((r) => setTimeout(r, ${holdMillis}));
    FS.writeFile(${TableInPage}, new Uint8Array([...read, ${letter.charCodeAt(0)}]));
    const kept = await kelparPage.keepFile('KELPAR.SCR');
    kelparPage.unlockFile('KELPAR.SCR');
    return kept;
  })()`;
  const kept = await Promise.all([tabs[0].evaluate(save('A', 300)), tabs[1].evaluate(save('B', 0))]);
  const after = await tabs[0].evaluate("kelparTable.stored('KELPAR.SCR').then((b) => Array.from(b))");
  const ends = String.fromCharCode(...after.slice(before.length));
  check('two tabs saving at once both keep their entries',
        kept.join() === '1,1' && after.length === before.length + 2 && /^(AB|BA)$/.test(ends),
        `${kept.join()}; the table ends with "${ends}"`);
  // The table as it was, for what follows.
  await tabs[0].evaluate(`(async () => {
    await kelparPage.lockFile('KELPAR.SCR');
    FS.writeFile(${TableInPage}, new Uint8Array(${JSON.stringify(before)}));
    await kelparPage.keepFile('KELPAR.SCR');
    kelparPage.unlockFile('KELPAR.SCR');
  })()`);
  for (const tab of tabs) await browser.send('Target.closeTarget', { targetId: tab.targetId });

  // A first run while another tab holds the table's lock: the game starts
  // and plays, and after a bounded wait the line under the screen says the
  // table could not be saved.  Then, the lock let go, a first run whose
  // storage is full says that.
  const holder = await browser.page({ isolated: true });
  await holder.send('Page.navigate', { url: `${url}manifest.webmanifest` });
  for (const end = Date.now() + 10000; Date.now() < end; await sleep(20)) {
    const here = await holder.evaluate("location.href + ' ' + document.readyState").catch(() => '');
    if (here.startsWith(url) && here.endsWith(' complete')) break;
  }
  await holder.evaluate(`new Promise((held) => { navigator.locks.request('kelpar KELPAR.SCR',
    () => { held(); return new Promise((r) => { window.letGo = r; }); }); })`);
  const waiting = await browser.page({ beside: holder });
  // (It and the next say on standard error what they say under the screen.)
  await opened(waiting);
  const held = await noticeOf(waiting, 'the line of a held lock', /could not be saved/);
  check('a lock another tab holds is said under the screen after a bounded wait',
        held === 'The top ten could not be saved (another tab holds the table).', String(held));
  await holder.evaluate('window.letGo()');
  const full = await browser.page({ beside: holder });
  await full.send('Page.addScriptToEvaluateOnNewDocument', { source:
    "IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };" });
  await opened(full);
  const fullLine = await noticeOf(full, 'the line of a full storage', /could not be saved/);
  check('a full storage is said under the screen',
        fullLine === 'The top ten could not be saved (the browser\'s storage is full).', String(fullLine));
  for (const page of [holder, waiting, full]) await browser.send('Target.closeTarget', { targetId: page.targetId });

  // A browser without IndexedDB: the game starts and plays (a key leaves
  // the directions of its first run), and the line under the screen says
  // that the table will not be kept.
  const bare = await browser.page({ isolated: true });
  pages.push(['a page without storage', bare]);
  await bare.send('Page.addScriptToEvaluateOnNewDocument', { source:
    "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });" });
  const first = await opened(bare);
  const bareLine = await noticeOf(bare, 'the line of no storage', /will not be kept/);
  const p = player(bare);
  await p.untilMachineTime(3.6e6);
  await p.key('Escape');
  const played = await p.untilMachineTime((await p.state()).now + 1e6).catch(() => null);
  check('without IndexedDB the game plays and says the table will not be kept',
        first.storage === false && played !== null && /^The top ten will not be kept when the page closes/.test(bareLine),
        String(bareLine));
  await browser.send('Target.closeTarget', { targetId: bare.targetId });

  // A link that inflates past the longest film (64 MiB of one byte, 64 kB
  // packed) is refused with a message, without the game's heap growing.
  const bomb = zlib.deflateRawSync(Buffer.alloc(64 << 20, 0x41), { level: 9 });
  const bombLink = `${url}index.html${facts.watchPrefix}${bomb.toString('base64url')}`;
  const bombPage = await browser.page({ isolated: true });
  pages.push(['a page given a bomb', bombPage]);
  await bombPage.send('Page.navigate', { url: bombLink });
  const refusedBomb = await waitForPageState(bombPage, 'the bomb refused', (s) => s.ended === -1, 30000)
    .catch(() => null);
  const bombWords = await bombPage.evaluate(
    "[document.getElementById('message-text').textContent, typeof HEAP8 === 'undefined' ? 0 : HEAP8.length]");
  check('a link that inflates past the longest film is refused, the heap as it was',
        refusedBomb !== null && /^This link cannot be watched: the recording is longer than any game/.test(bombWords[0]) &&
          bombWords[1] <= 64 << 20,
        `${bombWords[0]} (heap ${bombWords[1] >> 20} MiB)`);
  await browser.send('Target.closeTarget', { targetId: bombPage.targetId });
}

// Turns a tile: taps (or clicks) the tiles of a few cells until one of them
// turns; the screens before and after go to `captures`.  `away` puts the
// game's pointer off the board for the pictures.
async function turnATile(who, { capture, untilMachineTime, inputs, recording }, press, away, captures) {
  await away();
  const countdown = await capture(`${who}countdown`);
  captures.push(countdown);
  let turned = null;
  for (const [col, row] of [[5, 2], [2, 7], [8, 6], [4, 4]]) {
    const cell = tileOf(col, row);
    await press(cell.x + 20, cell.y + 15);
    await untilMachineTime(inputs.at(-1).at + 0.15e6);
    await away();
    const after = await capture(`${who}tile ${col},${row} turned`);
    if (cellChanged(countdown.rgb, after.rgb, cell)) {
      turned = { cell, after };
      break;
    }
  }
  if (check(`${who}a ${who ? 'tap' : 'click'} turns a tile`, turned !== null)) {
    captures.push(turned.after);
    // Nothing else of the board changed by the click: the runner's screens
    // of that moment from the recording and from the recording without the
    // click differ in the clicked tile alone.  (What the game changes by
    // itself meanwhile, however late the page's picture was taken, changes
    // in both.)
    const played = await recording();
    const lines = played.split('\n');
    const clickAt = inputs.at(-1).at;
    const drop = lines.findLastIndex((line) => {
      const at = /^at (\S+) click /.exec(line);
      return at !== null && Math.round(Number(at[1]) * 1e6) === clickAt;
    });
    const upTo = { limit: turned.after.now / 1e6 + 1 };
    const [withClick] = replayRecording('tile', played, [turned.after.now], upTo).shots;
    const [withoutClick] = replayRecording('no-tile', lines.filter((_, i) => i !== drop).join('\n'),
                                           [turned.after.now], upTo).shots;
    let others = 0;
    for (let col = 1; col <= 9; ++col)
      for (let row = 1; row <= 8; ++row) {
        const cell = tileOf(col, row);
        if (cell.x === turned.cell.x && cell.y === turned.cell.y) continue;
        if (cellChanged(withClick, withoutClick, cell)) ++others;
      }
    check(`${who}only the ${who ? 'tapped' : 'clicked'} tile changed`,
          drop >= 0 && cellChanged(withClick, withoutClick, turned.cell) && others === 0,
          `${others} other cells changed${drop < 0 ? ', the click is not in the recording' : ''}`);
  }
}

// --- the time of day at start -------------------------------------------------------

// The page under a Date whose every look (a `new Date()`) is a day, an hour,
// a minute, a second and a hundredth after the one before: the time of day
// the machine starts at, as its recording says it, must be one of those
// moments whole.  Then an address whose clock and date the runner's rule
// refuses: the page says so under the screen and starts at its own time.
async function startClockRun(page) {
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
    const RealDate = Date;
    let next = new RealDate(1999, 11, 31, 23, 59, 59, 990).getTime();
    window.kelparTestMoments = [];
    window.Date = class extends RealDate {
      constructor(...given) {
        if (given.length) { super(...given); return; }
        super(next);
        const t = new RealDate(next);
        const two = (n) => String(n).padStart(2, '0');
        window.kelparTestMoments.push(\`clock \${two(t.getHours())}:\${two(t.getMinutes())}:\${two(t.getSeconds())}.\` +
          \`\${two(Math.floor(t.getMilliseconds() / 10))} date \${two(t.getMonth() + 1)}-\${two(t.getDate())}-\${t.getFullYear()}\`);
        next += ((24 * 60 + 60 + 1) * 60 + 1) * 1000 + 10;
      }
    };
  })()` });
  const p = player(page);
  const started = async (url) => {
    await page.send('Page.navigate', { url });
    await p.waitFor('the first picture', (s) => s.shown, 20000);
    const head = (await p.recording()).split('\n');
    const clock = head.find((line) => line.startsWith('clock ')), date = head.find((line) => line.startsWith('date '));
    const moments = await page.evaluate('window.kelparTestMoments');
    return { start: `${clock} ${date}`, moments, note: (await p.state()).addressNote };
  };
  const own = await started(`${url}index.html`);
  check('the page starts at its local time of one moment', own.moments.includes(own.start) && own.note === '',
        `${own.start} (${own.moments.length} looks at the time)`);
  const refused = await started(`${url}index.html?clock=25:00:00&date=02-30-1991`);
  check('an address\'s clock and date out of range are refused under the screen',
        refused.moments.includes(refused.start) &&
          /clock time out of range: '25:00:00'.*no such date: '02-30-1991'.*this computer's time/.test(refused.note),
        `${refused.start}, "${refused.note}"`);
  const shot = await page.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(path.join(artifacts, 'address-refused.png'), Buffer.from(shot.data, 'base64'));
  await browser.send('Target.closeTarget', { targetId: page.targetId });
}

// --- the phone ---------------------------------------------------------------------

const Phone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const KeyNames = ['Esc', 'Enter', 'Y', 'N', '↑', '↓', 'PgUp', 'PgDn'];

// The page's layout as the phone shows it: the screen at 4:3 filling the
// width (upright) or the height (on its side), the page's keys whole, none
// over the screen, none smaller than a finger, and nothing to scroll.
async function checkLayout(page, how, fills, inset = null) {
  const l = await page.evaluate(`(() => {
    const box = (e) => { const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const screen = document.getElementById('screen');
    return { vw: innerWidth, vh: innerHeight, sw: document.documentElement.scrollWidth,
             sh: document.documentElement.scrollHeight, screen: box(screen),
             touchAction: getComputedStyle(screen).touchAction,
             buttons: [...document.querySelectorAll('#keys button')].map((b) => ({ text: b.textContent, ...box(b) })) };
  })()`);
  l.inset = inset;
  const s = l.screen;
  const roomH = l.vh - (inset ? inset.top + inset.bottom : 0);
  const filled = fills === 'width' ? Math.abs(s.width - l.vw) < 1 : Math.abs(s.height - roomH) < 1;
  check(`phone ${how}: the screen is 4:3 and fills the ${fills}`,
        Math.abs(s.width / s.height - 4 / 3) < 0.01 && filled && s.left >= 0 && s.top >= (inset?.top ?? 0) &&
        s.right <= l.vw + 0.5 && s.bottom <= l.vh + 0.5,
        `${l.vw} x ${l.vh} window, screen ${s.width.toFixed(0)} x ${s.height.toFixed(0)} at ${s.left.toFixed(0)},${s.top.toFixed(0)}`);
  check(`phone ${how}: nothing scrolls, the screen takes no browser gestures`,
        l.sw <= l.vw && l.sh <= l.vh && l.touchAction === 'none', `${l.sw} x ${l.sh}, touch-action ${l.touchAction}`);
  const texts = l.buttons.map((b) => b.text);
  const bad = l.buttons.filter((b) => b.width < 44 || b.height < 44 || b.left < 0 || b.top < 0 ||
                                      b.right > l.vw || b.bottom > l.vh ||
                                      (b.left < s.right && b.right > s.left && b.top < s.bottom && b.bottom > s.top));
  if (fills === 'width') {
    const lowest = Math.max(...l.buttons.map((b) => b.bottom));
    check(`phone ${how}: the screen at the top, the keys at the bottom within the thumbs' reach`,
          Math.abs(s.top - (l.inset?.top ?? 0)) < 1 && lowest > l.vh - (l.inset?.bottom ?? 0) - 60 &&
          lowest <= l.vh - (l.inset?.bottom ?? 0) + 0.5,
          `screen at ${s.top.toFixed(0)}, keys down to ${lowest.toFixed(0)} of ${l.vh}`);
  }
  check(`phone ${how}: the page's keys, 44 px or more, none over the screen`,
        KeyNames.every((k) => texts.includes(k)) && bad.length === 0,
        `${texts.join(' ')}${bad.length ? ' / wrong: ' + bad.map((b) => `${b.text} ${b.width}x${b.height} at ${b.left},${b.top}`).join(', ') : ''}`);
  const shot = await page.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(path.join(artifacts, `phone-${how.replace(/ /g, '-')}.png`), Buffer.from(shot.data, 'base64'));
}

async function phoneRun(p) {
  const { page, state, waitFor, untilMachineTime, open, capture, send, inputs, recording, tap, longPress,
          twoFingerTap, tapKey, untilInitialsPrompt, endPage } = p;
  await page.send('Emulation.setDeviceMetricsOverride', Phone);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // An iPhone's Safari, as its user agent says.
  await page.send('Emulation.setUserAgentOverride', { userAgent:
    'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
    'Version/17.5 Mobile/15E148 Safari/604.1' });
  await open();
  const captures = [];
  await untilMachineTime(2.3e6);
  captures.push(await capture('phone title'));
  await untilMachineTime(3.6e6);
  captures.push(await capture('phone directions'));
  await checkLayout(page, 'upright', 'width');
  // A notch and a home bar: the screen and the keys stay inside the safe area.
  const inset = { top: 47, bottom: 34, left: 0, right: 0 };
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets: inset });
  await page.send('Emulation.setDeviceMetricsOverride', { ...Phone, height: Phone.height - 1 });
  await page.send('Emulation.setDeviceMetricsOverride', Phone);
  await sleep(200);
  await checkLayout(page, 'upright with a notch', 'width', inset);
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
  await page.send('Emulation.setDeviceMetricsOverride', { ...Phone, height: Phone.height - 1 });
  await page.send('Emulation.setDeviceMetricsOverride', Phone);
  await sleep(200);
  // Safari on an iPhone, not installed: the line that tells how to install
  // it, once; closed, it does not come back.
  const hint = await page.evaluate(`(() => { const h = document.getElementById('install-hint');
    return h.hidden ? '' : h.textContent; })()`);
  await page.evaluate("document.getElementById('install-close').click()");
  const closed = await page.evaluate("document.getElementById('install-hint').hidden");
  check('phone: an iPhone\'s Safari is told how to install the page, until the line is closed',
        hint.startsWith('Install: Share, then Add to Home Screen') && closed, hint);

  // A finger that slides only moves the game's pointer: off the board.
  const away = async () => {
    const box = await p.canvasBox();
    const at = (px, py) => ({ x: box.left + px * box.width / W, y: box.top + py * box.height / H });
    const from = at(560, 300), to = at(630, 340);
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...from, id: 1 }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...to, id: 1 }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFor('the pointer off the board', (s) => Math.floor(s.mouse / 1000) > 620, 2000);
  };

  // The directions: the page's PgDn and ↑ page and scroll them (as the
  // keyboard's keys do in the runner), its Esc leaves them (and the sound
  // starts with the first of them).  The boat fact: a tap.  The level.
  await tapKey('PgDn', 'key 0 81');
  await untilMachineTime(inputs.at(-1).at + 0.3e6);
  captures.push(await capture('phone directions after PgDn'));
  await tapKey('↑', 'key 0 72');
  await untilMachineTime(inputs.at(-1).at + 0.3e6);
  captures.push(await capture('phone directions after up'));
  await tapKey('Esc', 'key 27 1');
  check('phone: the first tap starts the sound',
        await waitFor('the sound', (s) => s.audio === 'running', 3000).then(() => true, () => false));
  await untilMachineTime(inputs.at(-1).at + 1.6e6);
  captures.push(await capture('phone boat fact'));
  await tap(300, 200);
  await untilMachineTime(inputs.at(-1).at + 2.2e6);
  await turnATile('phone: ', p, tap, away, captures);

  // QUIT, and no by a long press (the right button): play goes on.
  await tap(461, 331);
  await untilMachineTime(inputs.at(-1).at + 0.5e6);
  captures.push(await capture('phone quit dialog'));
  await longPress(300, 200);
  await untilMachineTime(inputs.at(-1).at + 0.5e6);
  captures.push(await capture('phone quit answered no'));
  check('phone: a long press answers no to QUIT', (await state()).ended === null);
  // And a tap of two fingers.
  await tap(461, 331);
  await untilMachineTime(inputs.at(-1).at + 0.5e6);
  await twoFingerTap(300, 200);
  await untilMachineTime(inputs.at(-1).at + 0.5e6);
  captures.push(await capture('phone quit answered no again'));
  check('phone: a tap of two fingers answers no to QUIT', (await state()).ended === null);

  // On its side, then upright again.
  await page.send('Emulation.setDeviceMetricsOverride', { ...Phone, width: Phone.height, height: Phone.width });
  await waitFor('the page on its side', () => true, 100);
  await sleep(200);
  await checkLayout(page, 'on its side', 'height');
  await page.send('Emulation.setDeviceMetricsOverride', Phone);
  await sleep(200);

  // The initials on the system keyboard, the page's Enter; the table goes
  // with the page's Y, and N is no to playing again.
  await untilInitialsPrompt();
  await tapKey('ABC');
  check('phone: the ABC key opens the system keyboard',
        await page.evaluate("document.activeElement === document.getElementById('typing')"));
  await send('type kjp', () => page.send('Input.insertText', { text: 'kjp' }), 3);
  await tapKey('Enter', 'key 13 28');
  check('phone: the page\'s Enter closes the system keyboard',
        await page.evaluate("document.activeElement !== document.getElementById('typing')"));
  await untilMachineTime(inputs.at(-1).at + 2e6);
  await tapKey('Y', 'type y');
  await untilMachineTime(inputs.at(-1).at + 2e6);
  await tapKey('N', 'type n');
  const end = await waitFor('the end of the program', (s) => s.ended !== null, 10000);
  check('phone: the program ends normally', end.ended === 0);
  checkEndPage('phone', await endPage('phone-end'));
  compareShots(captures, replayRecording('phone', await recording(), shotTimesOf(captures), { tableAsFile: true }));
}

// --- a gamepad alone, the volume, full screen, the server ---------------------------

// A standard pad given to the page through navigator.getGamepads before it
// loads, its buttons pressed as a player's thumbs would.
const PadInstall = `(() => {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'KELPAR test pad (STANDARD GAMEPAD)', index: 0, connected: true,
                mapping: 'standard', axes: [0, 0, 0, 0], buttons, timestamp: 0 };
  window.kelparTestPad = pad;
  Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null],
                                                   configurable: true });
})();`;
const Pad = { A: 0, B: 1, Start: 9, Up: 12, Down: 13, Left: 14, Right: 15 };

async function padRun(p) {
  const { page, state, waitFor, untilMachineTime, open, capture, send, inputs, recording } = p;
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: PadInstall });
  await open();
  const pressOnly = async (button) => {
    await page.evaluate(`(kelparTestPad.buttons[${button}].pressed = true, kelparTestPad.buttons[${button}].value = 1)`);
    await sleep(80);
    await page.evaluate(`(kelparTestPad.buttons[${button}].pressed = false, kelparTestPad.buttons[${button}].value = 0)`);
    await sleep(40);
  };
  const press = (button, what) => send(what, () => pressOnly(button));
  const mouse = async () => { const m = (await state()).mouse; return { x: Math.floor(m / 1000), y: m % 1000 }; };
  const captures = [];

  // The directions of a first run: down scrolls them, Start (Esc) leaves.
  await untilMachineTime(3.6e6);
  captures.push(await capture('pad directions'));
  await press(Pad.Down, 'pad down in the directions');
  await untilMachineTime(inputs.at(-1).at + 0.3e6);
  captures.push(await capture('pad directions after down'));
  await press(Pad.Start, 'pad Start in the directions');
  await untilMachineTime(inputs.at(-1).at + 1.6e6);
  captures.push(await capture('pad boat fact'));
  // The fact: A, where the pointer comes on and clicks.
  await press(Pad.A, 'pad A at the boat fact');
  check('pad: the first press puts the keyboard pointer on', (await state()).pointerHint !== '');
  await untilMachineTime(inputs.at(-1).at + 2.2e6);
  // The D-pad and the stick move the pointer a cell at a time.
  const before = await mouse();
  await pressOnly(Pad.Right);
  const moved = await waitFor('the pointer moved right', (s) => Math.floor(s.mouse / 1000) > before.x, 3000)
    .then(mouse, () => null);
  await page.evaluate('(kelparTestPad.axes[1] = 0.9)');
  await waitFor('the pointer moved down', (s) => s.mouse % 1000 > before.y, 3000).catch(() => null);
  await page.evaluate('(kelparTestPad.axes[1] = 0)');
  const stuck = await mouse();
  check('pad: the D-pad and the stick move the pointer from cell to cell',
        moved && moved.x === before.x + 41 && moved.y === before.y && stuck.x === moved.x && stuck.y === moved.y + 31,
        `${JSON.stringify(before)} -> ${JSON.stringify(moved)} -> ${JSON.stringify(stuck)}`);
  await untilMachineTime((await state()).now + 0.3e6);
  captures.push(await capture('pad pointer moved'));
  // Start: QUIT; B (the right button): no, and the game goes on.
  await press(Pad.Start, 'pad Start in play');
  await untilMachineTime(inputs.at(-1).at + 0.5e6);
  captures.push(await capture('pad quit dialog'));
  await press(Pad.B, 'pad B at QUIT');
  await untilMachineTime(inputs.at(-1).at + 0.5e6);
  captures.push(await capture('pad quit answered no'));
  check('pad: B answers no to QUIT', (await state()).ended === null);
  const played = await recording();
  check('pad: the game received keys and clicks only',
        /key 0 80\n/.test(played) && (played.match(/ key 27 1\n/g) || []).length === 2 &&
          / click \d+ \d+ right\n/.test(played) && !/ key 0 60\n/.test(played), played.split('\n').slice(-12).join(' | '));
  compareShots(captures, replayRecording('pad', played, shotTimesOf(captures)));

  // The speaker button and the slider, kept in the page's storage.
  await page.evaluate("document.getElementById('sound-mute').click()");
  const muted = await page.evaluate('kelparPad.state()');
  await page.evaluate(`(() => { const s = document.getElementById('sound-volume');
    s.value = '40'; s.dispatchEvent(new Event('input')); })()`);
  const set = await page.evaluate('kelparPad.state()');
  await open();
  const kept = await page.evaluate('kelparPad.state()');
  check('pad page: the speaker button mutes, the slider sets the volume, and the page keeps it',
        muted.muted && muted.gain === 0 && !set.muted && set.volume === 40 && Math.abs(set.gain - 0.16) < 1e-9 &&
          kept.volume === 40 && !kept.muted, JSON.stringify([muted, set, kept]));
  const full = await page.evaluate(`({ can: !!document.fullscreenEnabled,
    shown: !document.getElementById('full-screen').hidden })`);
  check('pad page: the full-screen button stands where the browser has full screen', full.can === full.shown,
        JSON.stringify(full));
}

// The page's server: a file compressed with its type, and "not modified" for
// the copy a browser has.
async function serverRun() {
  const get = (name, headers) => new Promise((resolve, reject) => {
    http.get(new URL(name, url), { headers }, (response) => {
      response.resume();
      response.on('end', () => resolve(response));
    }).on('error', reject);
  });
  const first = await get('kelpar.wasm', { 'Accept-Encoding': 'gzip, deflate' });
  const again = await get('kelpar.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
  const plain = await get('index.html', {});
  check('the server sends the files gzip-compressed with their types, and "not modified" for what a browser has',
        first.statusCode === 200 && first.headers['content-encoding'] === 'gzip' &&
          first.headers['content-type'] === 'application/wasm' && !!first.headers.etag &&
          again.statusCode === 304 && plain.statusCode === 200 && !plain.headers['content-encoding'] &&
          /^text\/html/.test(plain.headers['content-type']),
        `${first.statusCode} ${first.headers['content-encoding']} ${first.headers['content-type']}, ${again.statusCode}, ` +
          `${plain.statusCode} ${plain.headers['content-type']}`);
}

// --- offline -----------------------------------------------------------------------

// The phone's page again, with no server: the service worker's cache has it.
async function offlineRun({ page, waitFor, open, untilMachineTime, capture, recording }) {
  await waitFor('the service worker in charge of the page', (s) => s.offline, 10000);
  server.close();
  server.closeAllConnections();
  await open();
  await untilMachineTime(1.5e6);   // the title with PRESENTS
  check('phone: the closed install line stays closed at the next start',
        await page.evaluate("document.getElementById('install-hint').hidden"));
  const title = [await capture('offline title')];
  compareShots(title, replayRecording('offline', await recording(), shotTimesOf(title), { tableAsFile: true }));
}

// --- the run -----------------------------------------------------------------------

const pages = [];
// What a page logged that is a warning or an error.
const complaints = (page, upTo = Infinity) =>
  page.console.slice(0, upTo).filter((line) => /^(warning|error|assert)/.test(line));

try {
  const clockPage = await browser.page({ isolated: true });
  pages.push(['start clock', clockPage]);
  await startClockRun(clockPage);
  const desktop = await browser.page();
  pages.push(['desktop', desktop]);
  await desktopRun(player(desktop));
  await storageRun();
  await serverRun();
  const padPage = await browser.page({ isolated: true });
  pages.push(['gamepad', padPage]);
  await padRun(player(padPage));
  const phone = await browser.page({ isolated: true });
  pages.push(['phone', phone]);
  const phonePlayer = player(phone);
  const keptPages = await keptRun({ browser, player, check, replayRecording, differences, address });
  keptPages.forEach((page, n) => pages.push([`kept game ${n + 1}`, page]));
  await phoneRun(phonePlayer);
  await offlineRun(phonePlayer);
} catch (error) {
  check('the session runs to its end', false, error.stack);
  console.log(browser.stderr.split('\n').slice(-10).join('\n'));
} finally {
  clearTimeout(watchdog);
  for (const [name, page] of pages) {
    const lines = complaints(page, name === 'desktop' ? desktopConsoleChecked : Infinity);
    check(`the ${name} page logged no warnings or errors`, lines.length === 0, lines.join(' | '));
  }
  console.log(`cpu share of the browser: ${(100 * cpuWaiting).toFixed(0)}% of a core while the game waits, ` +
              `${(100 * cpuPlaying).toFixed(0)}% while it plays`);
  await browser.close();
  if (server.listening) server.close();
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
