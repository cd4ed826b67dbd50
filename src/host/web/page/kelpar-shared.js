// The shared table: a kelpar-scores server that replays every game sent to
// it.  Its address is set when the page is built (KELPAR_TABLE_URL) or in
// the table's own view, and is empty by default: nothing is sent unless the
// player asks.  The end page offers to send the game just played; the view
// shows the best games of all time and of today, each with a Watch button
// that plays its recording as a film; "Today's sea" starts a game on the
// day's start, the same for everyone that day.
'use strict';

const kelparShared = (() => {
  const BuiltServer = '@KELPAR_TABLE_URL@';
  const Saved = 'kelpar-table-server';
  const $ = (id) => document.getElementById(id);

  function server() {
    let saved = null;
    try { saved = localStorage.getItem(Saved); } catch (e) { saved = null; }
    const built = BuiltServer.startsWith('@') ? '' : BuiltServer;
    return (saved !== null ? saved : built).trim().replace(/\/+$/, '');
  }
  function setServer(url) {
    try {
      if (url.trim() === '') localStorage.removeItem(Saved);
      else localStorage.setItem(Saved, url.trim());
    } catch (e) { /* a page without storage keeps the built address */ }
    showTools();
  }

  // A request to the server: its status and its JSON (or its text).
  async function call(path, options) {
    const response = await fetch(server() + path, options);
    const text = await response.text();
    let body = null;
    try { body = JSON.parse(text); } catch (e) { body = text; }
    return { status: response.status, body, retryAfter: response.headers.get('Retry-After') };
  }
  function note(text) { $('table-note').textContent = text; }
  function failed(error) { note('The shared table cannot be reached (' + error.message + ').'); }

  // The game just played, sent as its recording; the server says what it kept.
  async function send() {
    const recording = kelparPage.recording();
    if (recording === null) return;
    $('table-send').disabled = true;
    note('Sending the game: the table plays it again…');
    $('table').hidden = false;
    try {
      const answer = await call('/api/games', {
        method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: recording,
      });
      const row = answer.body || {};
      if (answer.status === 201 || answer.status === 200) {
        note((answer.status === 201 ? 'Kept: ' : 'Already in the table: ') + row.initials + ', ' +
             row.score + ' points, level ' + row.level + ', rank ' + row.rank + ' of all time' +
             (row.day ? ' and ' + row.dayRank + ' of today' : '') + '.');
        await showRows(row.day ? 'today' : 'all');
      } else if (answer.status === 503 || answer.status === 429) {
        note('The table is busy: send it again in ' + (answer.retryAfter || 'a few') + ' seconds.');
        $('table-send').disabled = false;
      } else {
        note('The table did not keep this game: ' + (row.error || 'status ' + answer.status) + '.');
      }
    } catch (error) {
      failed(error);
      $('table-send').disabled = false;
    }
  }

  // The rows of all time or of today, each with a Watch button.
  let daily = null;
  async function today() {
    if (daily === null) daily = (await call('/api/daily')).body;
    return daily;
  }
  async function showRows(which) {
    $('table').hidden = false;
    $('table-all').setAttribute('aria-pressed', String(which === 'all'));
    $('table-today').setAttribute('aria-pressed', String(which === 'today'));
    const rows = $('table-rows');
    rows.replaceChildren();
    if (server() === '') {
      note('No shared table is set: give its address below.');
      return;
    }
    try {
      const query = which === 'today' ? '?limit=100&day=' + encodeURIComponent((await today()).day)
                                      : '?limit=100';
      const answer = await call('/api/table' + query);
      if (answer.status !== 200) throw new Error('status ' + answer.status);
      for (const row of answer.body.rows) {
        const line = document.createElement('tr');
        for (const value of [row.rank, row.initials, row.score, row.level, row.played.slice(0, 10)]) {
          const cell = document.createElement('td');
          cell.textContent = String(value);
          line.append(cell);
        }
        const watch = document.createElement('button');
        watch.type = 'button';
        watch.textContent = 'Watch';
        watch.addEventListener('click', () => watchGame(row.id));
        const cell = document.createElement('td');
        cell.append(watch);
        line.append(cell);
        rows.append(line);
      }
      if (answer.body.rows.length === 0)
        note(which === 'today' ? 'No game of today\u2019s sea yet.' : 'The table is empty.');
    } catch (error) {
      failed(error);
    }
  }

  // A row's recording played on this page as a film.
  async function watchGame(id) {
    try {
      const response = await fetch(server() + '/api/games/' + encodeURIComponent(id));
      if (!response.ok) throw new Error('status ' + response.status);
      location.href = await kelparPage.linkOf(await response.text());
    } catch (error) {
      failed(error);
    }
  }

  // A new game on today's start: the page again with its clock and date.
  async function playToday() {
    try {
      const day = await today();
      location.href = location.pathname + '?clock=' + encodeURIComponent(day.clock) +
                      '&date=' + encodeURIComponent(day.date);
    } catch (error) {
      $('table').hidden = false;
      failed(error);
    }
  }

  // The end page's buttons: sending and today's sea only with a table set.
  function showTools() {
    const set = server() !== '';
    $('table-tools').hidden = false;
    $('table-send').hidden = !set || kelparPage.recording() === null || kelparPage.state().watching;
    $('table-daily').hidden = !set;
    $('table-server').value = server();
  }

  $('table-send').addEventListener('click', send);
  $('table-show').addEventListener('click', () => showRows('all'));
  $('table-all').addEventListener('click', () => showRows('all'));
  $('table-today').addEventListener('click', () => showRows('today'));
  $('table-daily').addEventListener('click', playToday);
  $('table-close').addEventListener('click', () => { $('table').hidden = true; });
  $('table-server').addEventListener('change', (event) => {
    daily = null;
    setServer(event.target.value);
  });
  document.addEventListener('kelpar-ended', showTools);

  return { server, send, showRows, playToday };
})();
