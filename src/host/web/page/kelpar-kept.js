// The game in progress, kept in the browser's storage so that a tab
// reloaded, closed or discarded in the middle of a game comes back where it
// was (host/kept_game.h says how the machine keeps it).  The recording
// lives in its own IndexedDB database, a record per piece of whole lines as
// the machine hands them over (each input as it is taken, the time reached
// once a second), so an append costs one small write.  One tab keeps it at
// a time: the first holds the Web Lock `kelpar-kept-game` as long as it is
// open; another plays a game that is not kept and says so.  A page that
// watches a film (#watch=) never opens any of it.
//
// Beside it the page's two buttons of the kept game, next to its Keys
// button: "New game" (the kept game dropped, a new one started) and
// "Pause when away" (the page's clock stands while the window has lost the
// focus too, not only while the tab is hidden; the page remembers it).
'use strict';

var kelparKept = (function () {
  const Database = 'kelpar-kept', Lines = 'lines', Old = 'old', LockName = 'kelpar-kept-game';
  const KeptFile = kelparFacts.keptGamePath;
  const watching = location.hash.startsWith(kelparFacts.watchPrefix);
  let db = null;
  let status = 2;          // 0 this tab keeps the game, 1 another does, 2 no storage
  let stopped = false;     // a new game is on its way: nothing more is kept
  let pending = 0;         // writes not yet done

  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(Database, 1);
      request.onupgradeneeded = () => {
        request.result.createObjectStore(Lines, { autoIncrement: true });
        request.result.createObjectStore(Old);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // The lock, held as long as the tab is open; false when another tab has
  // it.  (A page reloaded may find its own lock not yet let go for a moment.)
  function tryLock() {
    return new Promise((resolve) => {
      navigator.locks.request(LockName, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
      }).catch(() => resolve(false));
    });
  }
  async function takeLock() {
    if (!navigator.locks) return true;
    for (let attempt = 0; attempt < 5; ++attempt) {
      if (await tryLock()) return true;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    return false;
  }

  function readAll() {
    return new Promise((resolve, reject) => {
      const request = db.transaction(Lines).objectStore(Lines).getAll();
      request.onsuccess = () => resolve(request.result.join(''));
      request.onerror = () => reject(request.error);
    });
  }

  // One write, in the order asked (IndexedDB runs the transactions of a
  // store in the order they were made).
  function write(work, done) {
    if (!db || stopped) return;
    ++pending;
    const transaction = db.transaction([Lines, Old], 'readwrite');
    work(transaction.objectStore(Lines), transaction.objectStore(Old));
    const finished = () => {
      --pending;
      if (done) done();
    };
    transaction.oncomplete = finished;
    transaction.onabort = transaction.onerror = () => {
      console.warn('KELPAR: the browser did not keep the game in progress', transaction.error);
      finished();
    };
  }

  // Before the program starts: the lock, then what was kept, into the
  // page's files for the machine.
  function restore() {
    if (watching) return;
    addRunDependency('kelpar-kept');
    (async () => {
      try {
        if (!(await takeLock())) {
          status = 1;
          return;
        }
        // Without storage (the page says so for its table) nothing is kept.
        if (!window.indexedDB) return;
        db = await openDatabase();
        const text = await readAll();
        if (text) FS.writeFile(KeptFile, text);
        status = 0;
      } catch (e) {
        console.warn('KELPAR: no browser storage, the game in progress is not kept', e);
        status = 2;
      } finally {
        removeRunDependency('kelpar-kept');
      }
    })();
  }

  // --- the line under the screen --------------------------------------------------
  const note = document.createElement('p');
  note.id = 'kept-note';
  note.hidden = true;
  document.getElementById('below-screen').prepend(note);
  function line(text) {
    note.textContent = text;
    note.hidden = !text;
    window.dispatchEvent(new Event('resize'));   // the page fits the screen again
  }

  // --- starting over --------------------------------------------------------------
  // The kept game goes, then the page starts again.  (A film starts again
  // without touching it.)
  function newGame() {
    if (watching || !db) {
      location.reload();
      return;
    }
    write((lines) => lines.clear(), () => {
      stopped = true;
      location.reload();
    });
    stopped = true;
  }

  const toggle = document.getElementById('keys-toggle');
  const newButton = document.createElement('button');
  newButton.type = 'button';
  newButton.className = 'toggle';
  newButton.id = 'new-game';
  newButton.textContent = 'New game';
  newButton.title = 'Drop the game in progress and start a new one';
  const pauseButton = document.createElement('button');
  pauseButton.type = 'button';
  pauseButton.className = 'toggle';
  pauseButton.id = 'pause-away';
  pauseButton.textContent = 'Pause when away';
  pauseButton.title = 'Stand the game while the window is not the one in use';
  for (const button of [pauseButton, newButton]) {
    button.tabIndex = -1;
    button.addEventListener('mousedown', (event) => event.preventDefault());
    toggle.after(button);
  }
  newButton.hidden = watching;
  newButton.addEventListener('click', newGame);

  function pauseWhenAway(on) {
    pauseButton.setAttribute('aria-pressed', String(on));
    kelparPage.setPauseWhenAway(on);
  }
  let pauseKept = null;
  try { pauseKept = localStorage.getItem('kelpar-pause-away'); } catch (e) {}
  pauseWhenAway(pauseKept === 'on');
  pauseButton.addEventListener('click', () => {
    const on = pauseButton.getAttribute('aria-pressed') !== 'true';
    try { localStorage.setItem('kelpar-pause-away', on ? 'on' : 'off'); } catch (e) {}
    pauseWhenAway(on);
  });

  Module.preRun.push(restore);

  return {
    // The machine's side (kelpar_web.cpp).
    status: () => status,
    replace: (text) => write((lines) => { lines.clear(); lines.add(text); }),
    append: (text) => write((lines) => lines.add(text)),
    drop: () => write((lines) => lines.clear()),
    setAside: () => write((lines, old) => {
      readAllInto(lines, old);
    }),
    line, newGame,
    // What a test may look at: the state, and the recording kept.
    state: () => ({ status, pending, note: note.hidden ? '' : note.textContent }),
    text: () => (db ? readAll() : Promise.resolve(null)),
  };

  // The lines kept go aside as the old game, in one transaction.
  function readAllInto(lines, old) {
    const request = lines.getAll();
    request.onsuccess = () => {
      old.put(request.result.join(''), 'game');
      lines.clear();
    };
  }
})();
