// The files the page keeps (KELPAR.SCR) in the browser's storage, shared by
// every tab of the page as the desktop's folder is shared by every game.
//
// The stored files live in IndexedDB where the page has always kept them
// (the database "/saved", its store FILE_DATA, one record a file), and the
// game works on its copies in the page's memory.  A save goes as on the
// desktop: the game takes the lock of the file (the Web Locks API: every
// tab of the page waits for it), the stored file is read again into the
// game's folder under it, the game adds its entry and writes the file, the
// storage takes it in one transaction, and the lock goes.  So two tabs that
// end their games together both keep their entries.
//
// A browser without IndexedDB, or one that refuses it, still plays: the
// table is kept in memory for the session, and the line under the screen
// says that it will not be kept.
'use strict';

var kelparTable = (function () {
  const DbName = '/saved', DbVersion = 21, StoreName = 'FILE_DATA', KeyPrefix = '/saved/';
  // Another tab saves its entry in a few milliseconds; one that holds the
  // lock for longer is not waited for.
  const LockWaitMillis = 5000;
  let db = null;
  let unkept = null;   // why the files are not kept, or null
  const held = new Map();   // name -> the function that lets its lock go

  const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);

  function openStorage() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no storage for pages');
        request = indexedDB.open(DbName, DbVersion);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = () => {
        const base = request.result;
        const store = base.objectStoreNames.contains(StoreName)
          ? request.transaction.objectStore(StoreName)
          : base.createObjectStore(StoreName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error || new Error('the storage would not open'));
      request.onblocked = () => reject(new Error('the storage is held by an older page'));
    });
  }

  // The stored record of `name` (null when there is none).
  function read(name) {
    return new Promise((resolve, reject) => {
      const request = db.transaction(StoreName, 'readonly').objectStore(StoreName).get(KeyPrefix + name);
      request.onsuccess = () => resolve(request.result || null);
      request.onerror = () => reject(request.error);
    });
  }

  // Why a write failed, in a player's words.
  function refusal(error) {
    if (error && error.name === 'QuotaExceededError') return 'the browser\'s storage is full';
    return 'the browser\'s storage refused it';
  }

  // Before the program starts: every stored file into `folder`.  Resolves
  // with null, or with why the files will not be kept.
  async function start(folder) {
    try {
      db = await openStorage();
      const records = await new Promise((resolve, reject) => {
        const request = db.transaction(StoreName, 'readonly').objectStore(StoreName).openCursor();
        const found = [];
        request.onsuccess = () => {
          const cursor = request.result;
          if (!cursor) return resolve(found);
          if (typeof cursor.key === 'string' && cursor.key.startsWith(KeyPrefix) && cursor.value &&
              cursor.value.contents)
            found.push([baseName(cursor.key), cursor.value.contents]);
          cursor.continue();
        };
        request.onerror = () => reject(request.error);
      });
      FS.mkdirTree(folder);
      for (const [name, contents] of records) FS.writeFile(folder + '/' + name, new Uint8Array(contents));
      db.onversionchange = () => db.close();
    } catch (e) {
      db = null;
      unkept = (e && e.message) || String(e);
      console.log('KELPAR: no browser storage, the top ten is kept only until the page is closed:', unkept);
    }
    return unkept;
  }

  // The lock of `path` for this tab, with the stored file brought into the
  // game's folder (`folder`) under it.  Resolves with 1 when held, else with
  // the reason it could not be had.
  function lock(path, folder) {
    const name = baseName(path);
    if (!db) return Promise.resolve(1);   // nothing is shared: memory only
    const bringIn = async () => {
      const record = await read(name);
      if (record && record.contents) FS.writeFile(folder + '/' + name, new Uint8Array(record.contents));
    };
    if (!navigator.locks) return bringIn().then(() => 1, () => 'the browser\'s storage cannot be read');
    return new Promise((resolve) => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), LockWaitMillis);
      navigator.locks.request('kelpar ' + name, { signal: giveUp.signal }, () => new Promise((letGo) => {
        clearTimeout(timer);
        held.set(name, letGo);
        bringIn().then(() => resolve(1), () => {
          held.delete(name);
          letGo();
          resolve('the browser\'s storage cannot be read');
        });
      })).catch((error) => {
        clearTimeout(timer);
        resolve(error && error.name === 'AbortError' ? 'another tab holds the table'
                                                    : 'the browser gives no lock');
      });
    });
  }

  function unlock(path) {
    const name = baseName(path);
    const letGo = held.get(name);
    held.delete(name);
    if (letGo) letGo();
  }

  // The program replaced `path` in `folder`: the storage takes it in one
  // transaction.  Resolves with 1 when kept (or when nothing is kept at
  // all: the line under the screen said so), else with the reason.
  function keep(path, folder) {
    const name = baseName(path);
    if (!db) return Promise.resolve(1);
    return new Promise((resolve) => {
      try {
        const contents = FS.readFile(folder + '/' + name);
        const transaction = db.transaction(StoreName, 'readwrite');
        transaction.oncomplete = () => resolve(1);
        transaction.onabort = () => resolve(refusal(transaction.error));
        transaction.objectStore(StoreName).put({ timestamp: new Date(), mode: 0o100666, contents },
                                               KeyPrefix + name);
      } catch (e) {
        console.log('KELPAR: could not keep ' + name + ':', e && e.name);
        resolve(refusal(e));
      }
    });
  }

  // The stored bytes of `name`, or null (for a test, or a player's look).
  async function stored(name) {
    if (!db) return null;
    const record = await read(name);
    return record && record.contents ? new Uint8Array(record.contents) : null;
  }

  return { start, lock, unlock, keep, stored, kept: () => db !== null, unkept: () => unkept };
})();
