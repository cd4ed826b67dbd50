// The game in progress kept in the browser's storage, in a browser context
// of its own: the page reloaded mid-level, then its tab closed and opened
// again, comes back with the runner's screen of the kept recording,
// standing until the first click; a second tab keeps nothing and says so;
// a film never touches it; the New game button drops the kept game.
const ResumeLine = 'KELPAR: your game is back where you left it - click or press a key to go on';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The time a kept recording has reached: its last line's.
function reachedOf(text) {
  let reached = 0;
  for (const line of text.split('\n')) {
    const m = /^(?:# reached|at) (\d+(?:\.\d+)?)/.exec(line);
    if (m) reached = Math.round(Number(m[1]) * 1e6);
  }
  return reached;
}

export async function keptRun({ browser, player, check, replayRecording, differences, address }) {
  const first = await browser.page({ isolated: true });
  const p = player(first);
  const kept = (page = first) => page.evaluate('kelparKept.text()');
  const keptState = (page = first) => page.evaluate('kelparKept.state()');

  await p.open();
  await p.movePointer(630, 340);
  await p.untilMachineTime(3.6e6);
  await p.key('Escape');   // the directions of a first run
  await p.untilMachineTime(p.inputs.at(-1).at + 1.6e6);
  await p.click(300, 200);   // the boat fact
  await p.untilMachineTime(p.inputs.at(-1).at + 2.2e6);
  await p.click(235 + 41 * 4 + 20, 25 + 31 + 15);   // a tile in the countdown
  await p.untilMachineTime(p.inputs.at(-1).at + 1.3e6);   // and a mark of the time after it
  check('the page keeps the game in progress as it goes, its clicks included',
        / click /.test((await kept()) ?? '') && (await keptState()).status === 0);

  // Comes back where it was: the runner's screen of what was kept, and the
  // clock standing until a click.
  async function cameBack(how, page) {
    const q = page === first ? p : player(page);
    await q.waitFor(`${how}: the game back`, (s) => s.shown, 20000);
    for (let i = 0; i < 100 && (await keptState(page)).note !== ResumeLine; ++i) await sleep(50);
    const text = await kept(page);
    const reached = reachedOf(text);
    await q.movePointer(630, 340);   // a move does not end the wait
    await sleep(300);
    const shot = await q.capture(`${how} back`);
    const runner = replayRecording(`kept-${how.replace(/ /g, '-')}`, text, [reached + 1]);
    const differ = differences(shot.rgb, runner.shots[0], shot.mouse);
    check(`${how}: the game comes back with the runner's screen of the kept recording`,
          (await keptState(page)).note === ResumeLine && differ === 0,
          `${differ} pixels differ, line '${(await keptState(page)).note}'`);
    const before = await q.state();
    await sleep(1000);
    const after = await q.state();
    check(`${how}: its clock stands until the first click`, after.now === before.now,
          `${(after.now - before.now) / 1e3} ms went by`);
    // (The host takes that click: the machine counts no input.)
    const { x, y } = await q.movePointer(630, 340);
    for (const type of ['mousePressed', 'mouseReleased'])
      await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    const goesOn = await q.untilMachineTime(after.now + 0.5e6, 5000).catch(() => null);
    check(`${how}: the first click goes on with the level, the line gone`,
          goesOn !== null && (await keptState(page)).note === '');
    return q;
  }

  await first.send('Page.reload');
  await cameBack('reloaded', first);
  await p.untilMachineTime((await p.state()).now + 1.2e6);

  // The tab closed, and the page opened again in another.
  await browser.send('Target.closeTarget', { targetId: first.targetId });
  const again = await browser.page({ beside: first });
  await again.send('Page.navigate', { url: address });
  const q = await cameBack('closed and opened again', again);

  // A second tab plays a game that is not kept, and says so.
  const second = await browser.page({ beside: first });
  await second.send('Page.navigate', { url: address });
  await player(second).waitFor('the second tab', (s) => s.shown, 20000);
  let secondState = null;
  for (let i = 0; i < 60; ++i) {
    secondState = await keptState(second);
    if (secondState.status === 1) break;
    await sleep(100);
  }
  check('a second tab keeps nothing and says so',
        secondState.status === 1 && /^Another tab keeps its game in progress/.test(secondState.note),
        JSON.stringify(secondState));
  await browser.send('Target.closeTarget', { targetId: second.targetId });

  // A film of the kept game, in a tab beside: it never opens the kept game
  // (no lock, no storage), and the keeper's recording only grows.
  const keptBefore = (await kept(again)) ?? '';
  const link = await again.evaluate(`kelparPage.linkOf(${JSON.stringify(keptBefore)})`);
  const watcher = await browser.page({ beside: first });
  await watcher.send('Page.navigate', { url: link });
  await player(watcher).waitFor('the film', (s) => s.shown && s.watching, 20000);
  await sleep(500);
  const watched = await keptState(watcher);
  const keptAfter = (await kept(again)) ?? '';
  check('a film never reads or writes the kept game',
        watched.status === 2 && watched.note === '' && keptAfter.startsWith(keptBefore) &&
          (await keptState(again)).status === 0, JSON.stringify(watched));
  await browser.send('Target.closeTarget', { targetId: watcher.targetId });

  // New game: the kept game goes, and the page starts afresh.
  await again.evaluate("document.getElementById('new-game').click()");
  await sleep(500);
  await q.waitFor('the new game', (s) => s.shown && s.now < 3e6, 20000);
  await sleep(500);
  const afterNew = await keptState(again);
  check('New game drops the kept game and starts a new one',
        afterNew.note === '' && !/ click /.test((await kept(again)) ?? ''), JSON.stringify(afterNew));
  return [again, second, watcher];
}
