// The page around the game: the canvas at 4:3 (with the page's own keys
// beside or below it where there is no keyboard), the pointer by mouse,
// finger or pen, the speaker through an AudioWorklet, the page's clock
// (which stands while the tab is hidden), KELPAR.SCR in the browser's
// storage (kelpar-table.js), the line that tells the player what no screen
// of the game says, the message at the end, and the service worker that
// keeps the page for playing offline.
// The game's machine (web_backend.cpp) calls the functions of `kelparPage`;
// the page calls it back through the exported _kelparWeb* functions.  The
// facts both sides share (the screen's size, the paths, the link of a shared
// game, the fastest pace, the speaker's chunks) come from the machine's side
// in kelpar-facts.js (`kelparFacts`), loaded before this script.
'use strict';

var kelparPage = (function () {
  const Width = kelparFacts.screenWidth, Height = kelparFacts.screenHeight;
  const Folder = kelparFacts.folder;
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const again = document.getElementById('again');
  const keys = document.getElementById('keys');
  const keysToggle = document.getElementById('keys-toggle');
  const typeButton = document.getElementById('type');
  const typing = document.getElementById('typing');
  const belowScreen = document.getElementById('below-screen');

  // The page as the machine shows it, Width x Height, then drawn nearest-neighbour
  // onto the canvas at an integer multiple; the browser scales that smoothly
  // into the 4:3 box, as the desktop window does.
  const page = document.createElement('canvas');
  page.width = Width;
  page.height = Height;
  // (The test reads the screens back from it.)
  const pageContext = page.getContext('2d', { willReadFrequently: true });
  const image = pageContext.createImageData(Width, Height);
  const context = canvas.getContext('2d');
  let shown = false;
  let endedWith = null;

  // --- the layout --------------------------------------------------------------
  // The largest 4:3 box the window has inside its safe area (clear of a
  // phone's notch and home bar), less the strip of keys when it is shown:
  // below the screen when that leaves the screen larger (a phone held
  // upright: the screen at the top, the keys at the bottom within the
  // thumbs' reach), beside it otherwise (a phone on its side).  Folded, the
  // keys are one Keys button that takes no room of its own: in the bars
  // beside or below the screen where they are wide enough, else over the
  // screen's top corner.  Only the film's controls keep a row; the lines
  // under the screen sit in the room below it, or over its top edge where
  // there is none, so that no line ever moves the screen.
  const filmBar = document.getElementById('film');
  const insetProbe = document.createElement('div');
  insetProbe.style.cssText = 'position: fixed; visibility: hidden; pointer-events: none; ' +
    'padding: env(safe-area-inset-top) env(safe-area-inset-right) ' +
    'env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(insetProbe);
  function safeArea() {
    const style = getComputedStyle(insetProbe);
    const inset = (side) => parseFloat(style['padding' + side]) || 0;
    const left = inset('Left'), top = inset('Top');
    return { left, top, width: Math.max(1, window.innerWidth - left - inset('Right')),
             height: Math.max(1, window.innerHeight - top - inset('Bottom')) };
  }
  function fitBox(width, height) {
    const w = Math.max(1, Math.min(width, height * 4 / 3));
    return { w, h: w * 3 / 4 };
  }

  function fit() {
    const area = safeArea();
    const filmRow = filmBar.hidden || belowScreen.hidden ? 0 : filmBar.offsetHeight;
    filmBar.style.cssText = `left: ${area.left}px; width: ${area.width}px; ` +
                             `top: ${area.top + area.height - filmRow}px`;
    const W = area.width, H = Math.max(1, area.height - filmRow);
    let box, x, y;
    const collapsed = keys.classList.contains('collapsed');
    if (keys.hidden || collapsed) {
      box = fitBox(W, H);
      x = (W - box.w) / 2;
      y = (H - box.h) / 2;
      if (!keys.hidden) {
        keys.className = 'collapsed';
        keys.style.cssText = 'left: 0; top: 0';
        const kw = keys.offsetWidth, kh = keys.offsetHeight;
        let kx = x + box.w, ky = y;   // the bar to the right of the screen
        if (W - x - box.w < kw) {
          if (H - y - box.h >= kh) {
            kx = W - kw;   // the bar below it
            ky = y + box.h;
          } else {
            kx = x + box.w - kw;   // over the screen's top corner
            keys.classList.add('floating');
          }
        }
        keys.style.cssText = `left: ${area.left + kx}px; top: ${area.top + ky}px`;
      }
    } else {
      keys.className = 'below';
      keys.style.cssText = `left: 0; top: 0; width: ${W}px`;
      const stripHeight = keys.offsetHeight;
      const below = fitBox(W, H - stripHeight);
      keys.className = 'beside';
      keys.style.cssText = `left: 0; top: 0; height: ${H}px`;
      const stripWidth = keys.offsetWidth;
      const beside = fitBox(W - stripWidth, H);
      if (below.w >= beside.w) {
        box = below;
        x = (W - box.w) / 2;
        y = 0;
        keys.className = 'below';
        keys.style.cssText = `left: ${area.left + x}px; top: ${area.top + H - stripHeight}px; ` +
                             `width: ${box.w}px`;
      } else {
        box = beside;
        x = Math.max(0, (W - box.w - stripWidth) / 2);
        y = (H - box.h) / 2;
        keys.style.cssText = `left: ${area.left + x + box.w}px; top: ${area.top}px; height: ${H}px`;
      }
    }
    x += area.left;
    y += area.top;
    // The lines under the screen: below it when there is room, else over
    // its top edge (the title bar of the game's screen).
    const lines = belowScreen.offsetHeight;
    const under = y + box.h + lines <= area.top + H - (keys.className === 'below' ? keys.offsetHeight : 0);
    belowScreen.style.cssText = `left: ${x}px; width: ${box.w}px; top: ${under ? y + box.h : y}px`;
    belowScreen.classList.toggle('over', !under);
    canvas.style.width = box.w + 'px';
    canvas.style.height = box.h + 'px';
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
    const scale = Math.max(1, Math.min(8, Math.ceil(box.h * (window.devicePixelRatio || 1) / Height)));
    if (canvas.width !== Width * scale) {
      canvas.width = Width * scale;
      canvas.height = Height * scale;
    }
    draw();
  }

  // Draws the page onto the screen's canvas, all of it or the rectangle
  // x, y, w, h of the page (the canvas is a whole multiple of the page).
  function draw(x = 0, y = 0, w = Width, h = Height) {
    const sx = canvas.width / Width, sy = canvas.height / Height;
    context.imageSmoothingEnabled = false;
    context.drawImage(page, x, y, w, h, x * sx, y * sy, w * sx, h * sy);
  }

  // The machine's picture at `pointer` in the heap; `rects` holds x, y,
  // width and height of each place that changed (none: the whole picture),
  // and only those are copied and drawn.
  function present(heap, pointer, rects) {
    const pixels = heap.subarray(pointer, pointer + Width * Height * 4);
    if (!rects || rects.length === 0) {
      image.data.set(pixels);
      pageContext.putImageData(image, 0, 0);
      draw();
    } else {
      for (let i = 0; i + 3 < rects.length; i += 4) {
        const x = rects[i], y = rects[i + 1], w = rects[i + 2], h = rects[i + 3];
        for (let row = y; row < y + h; row++) {
          const from = (row * Width + x) * 4;
          image.data.set(pixels.subarray(from, from + w * 4), from);
        }
        pageContext.putImageData(image, 0, 0, x, y, w, h);
        draw(x, y, w, h);
      }
    }
    if (!shown) {
      shown = true;
      message.hidden = true;
      keys.hidden = film.link !== null;   // a film takes no keys
      fit();
      canvas.focus();
    }
  }

  // --- the time of day at start ----------------------------------------------
  // The page's local time, every part of it from one moment.  (The machine's
  // side reads ?clock= and ?date= itself, by the runner's rule, and says
  // under the screen when it refuses one: addressNote.)
  function localTime() {
    const now = new Date();
    return [now.getHours(), now.getMinutes(), now.getSeconds(),
            Math.floor(now.getMilliseconds() / 10),
            now.getMonth() + 1, now.getDate(), now.getFullYear()];
  }
  const addressLine = document.getElementById('address-note');
  function addressNote(text) {
    addressLine.textContent = text;
    addressLine.hidden = !text;
    fit();
  }

  // --- the page's clock ----------------------------------------------------------
  // It stands while the tab is hidden (and, asked for, while the window has
  // lost the focus: setPauseWhenAway): to the machine the time the tab was
  // away never passed, as on a computer suspended, and the speaker is still.
  let pauseWhenAway = false;
  const away = () => document.hidden || (pauseWhenAway && !document.hasFocus());
  let hiddenSince = document.hidden ? performance.now() : null;
  let hiddenMillis = 0;
  const sleepers = new Set();

  function clockMillis() {
    return (hiddenSince !== null ? hiddenSince : performance.now()) - hiddenMillis;
  }

  // Resolves after `millis` of the page's clock (a hidden tab's rest lasts
  // until it is shown again).
  function sleep(millis) {
    return new Promise((resolve) => {
      let timer = 0;
      const wake = () => {
        clearTimeout(timer);
        sleepers.delete(wake);
        resolve();
      };
      sleepers.add(wake);
      if (hiddenSince === null) timer = setTimeout(wake, millis);
    });
  }

  function visibilityChanged() {
    if (away() && hiddenSince === null) {
      hiddenSince = performance.now();
      if (audio && audio.state === 'running') audio.suspend();
    } else if (!away() && hiddenSince !== null) {
      hiddenMillis += performance.now() - hiddenSince;
      hiddenSince = null;
      if (audio && audio.state === 'suspended' && endedWith === null && !resting) audio.resume();
      for (const wake of [...sleepers]) wake();
    }
  }
  document.addEventListener('visibilitychange', visibilityChanged);
  window.addEventListener('focus', visibilityChanged);
  window.addEventListener('blur', visibilityChanged);
  function setPauseWhenAway(on) {
    pauseWhenAway = on;
    visibilityChanged();
  }

  // --- the speaker ---------------------------------------------------------------
  // Browsers start sound only from a tap, a click or a key; the tones before
  // that are silent.  The game's own synthesizer renders the samples on the
  // page's thread, a chunk at a time as the worklet asks for them; the
  // worklet plays them on the audio thread.
  const AudioChunkSamples = kelparFacts.audioChunkSamples;
  const AudioBufferedSamples = kelparFacts.audioBufferedSamples;   // what the worklet keeps in hand
  const tones = [];   // the last tones queued: [start us, frequency, duration us]
  let audio = null;
  let speaker = null;   // the worklet's node, once it runs
  let audioPeak = 0;
  // A speaker quiet for a while rests: the audio context is suspended, so
  // that neither the audio threads nor the page wake for silence, and a
  // queued tone resumes it.
  const RestAfterMillis = 3000;
  let resting = false;
  let restTimer = 0;

  function speakerQuiet() {
    clearTimeout(restTimer);
    restTimer = setTimeout(() => {
      if (audio && audio.state === 'running') {
        resting = true;
        audio.suspend();
      }
    }, RestAfterMillis);
  }

  function speakerWanted() {
    clearTimeout(restTimer);
    if (speaker) speaker.port.postMessage('wake');
    if (resting) {
      resting = false;
      if (audio && hiddenSince === null && endedWith === null) audio.resume();
    }
  }

  function startAudio() {
    if (audio) {
      // WebKit interrupts the context for a call or a locked screen
      // ('interrupted', not 'suspended'), and resuming it can leave its clock
      // standing: the first input after that makes the context again.  The
      // tones keep their places, which the synth holds, not the context.
      if (audio.state === 'interrupted') {
        const old = audio;
        audio = null;
        speaker = null;
        old.close().catch(() => {});
      } else {
        if (audio.state === 'suspended' && hiddenSince === null && endedWith === null && !resting)
          audio.resume();
        return;
      }
    }
    // Only from an input that lets the page start sound (a touch counts
    // when the finger lifts): else the browser warns and keeps it silent.
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext || !window.AudioWorkletNode || !Module._kelparWebStartAudio) return;
    // The playback latency: the browser's audio threads and its sound
    // server wake for larger buffers, a few times less often than for the
    // interactive default, and a tone is still heard at once.
    const context = new AudioContext({ latencyHint: 'playback' });
    audio = context;
    Module._kelparWebStartAudio(context.sampleRate);
    context.audioWorklet.addModule('kelpar-audio.js').then(() => {
      const node = new AudioWorkletNode(context, 'kelpar-speaker', {
        numberOfInputs: 0, outputChannelCount: [1],
        processorOptions: { chunk: AudioChunkSamples, buffered: AudioBufferedSamples },
      });
      node.port.onmessage = (event) => {
        const count = event.data;
        const pointer = Module._kelparWebRenderAudio(count);
        const samples = pointer ? HEAPF32.slice(pointer >> 2, (pointer >> 2) + count)
                                : new Float32Array(count);
        for (let i = 0; i < count; ++i) audioPeak = Math.max(audioPeak, Math.abs(samples[i]));
        node.port.postMessage(samples, [samples.buffer]);
        // A silent speaker with no tone to come: the worklet plays what it
        // holds and then silence without asking, until a tone is queued.
        if (Module._kelparWebAudioIdle && Module._kelparWebAudioIdle()) {
          node.port.postMessage('quiet');
          speakerQuiet();
        }
      };
      node.connect(context.destination);
      speaker = node;
    }).catch((error) => console.warn('KELPAR: no sound', error));
  }

  function toneQueued(frequency, startMicros, durationMicros) {
    speakerWanted();
    tones.push([startMicros, frequency, durationMicros]);
    if (tones.length > 512) tones.splice(0, tones.length - 512);
  }

  for (const type of ['keydown', 'pointerdown', 'pointerup', 'touchend'])
    document.addEventListener(type, startAudio, true);

  // --- the pointer ---------------------------------------------------------------
  // A mouse acts at once.  A finger or a pen taps: the game's pointer goes
  // where it touches and the left button goes down as it lifts; held still
  // for half a second, or tapped with a second finger, it is the right
  // button.  A finger that slides only moves the pointer.
  const LongPressMillis = 500, Slop = 12;
  let gesture = null;   // the finger or pen on the screen

  // The point of the canvas and the canvas's size, in CSS pixels: the
  // machine's side finds the screen's pixel under it.
  function pointAt(event) {
    const r = canvas.getBoundingClientRect();
    if (Module._kelparWebMouseAt)
      Module._kelparWebMouseAt(event.clientX - r.left, event.clientY - r.top, r.width, r.height);
  }
  function press(button) {
    Module._kelparWebMouseDown && Module._kelparWebMouseDown(button);
  }

  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.pointerType === 'mouse') {
      canvas.focus();
      pointAt(event);
      if (event.button === 0 || event.button === 2) press(event.button);
      return;
    }
    if (gesture) {
      // A second finger: the right button, and the first one's tap is off.
      if (!gesture.done) {
        clearTimeout(gesture.timer);
        gesture.done = true;
        press(2);
      }
      gesture.fingers.add(event.pointerId);
      return;
    }
    try { canvas.setPointerCapture(event.pointerId); } catch (e) {}
    pointAt(event);
    gesture = { id: event.pointerId, x: event.clientX, y: event.clientY, done: false,
                fingers: new Set([event.pointerId]) };
    gesture.timer = setTimeout(() => {
      if (!gesture || gesture.done) return;
      gesture.done = true;
      press(2);
    }, LongPressMillis);
  });

  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'mouse') {
      pointAt(event);
      return;
    }
    if (!gesture || event.pointerId !== gesture.id) return;
    if (Math.hypot(event.clientX - gesture.x, event.clientY - gesture.y) > Slop && !gesture.done) {
      clearTimeout(gesture.timer);
      gesture.done = true;   // a slide, no tap
    }
    if (gesture.done && gesture.fingers.size === 1) pointAt(event);
  });

  function pointerEnded(event, tapped) {
    if (event.pointerType === 'mouse' || !gesture || !gesture.fingers.has(event.pointerId)) return;
    if (event.pointerId === gesture.id && !gesture.done && tapped) {
      clearTimeout(gesture.timer);
      gesture.done = true;
      pointAt(event);
      press(0);
    }
    gesture.fingers.delete(event.pointerId);
    if (gesture.fingers.size === 0) {
      clearTimeout(gesture.timer);
      gesture = null;
    }
  }
  canvas.addEventListener('pointerup', (event) => pointerEnded(event, true));
  canvas.addEventListener('pointercancel', (event) => pointerEnded(event, false));
  document.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('gesturestart', (event) => event.preventDefault());   // Safari's pinch

  // --- the keys -------------------------------------------------------------------
  // Every key enters the machine through one door, kelparWebKey: the
  // keyboard's, and the page's own buttons and system keyboard by the
  // names a KeyboardEvent gives them.  True when the game took the key.
  function sendKey(key, code, modifiers = 0, repeat = false) {
    if (!Module.calledRun || !Module._kelparWebKey) return false;
    return Module.ccall('kelparWebKey', 'number', ['string', 'string', 'number', 'number'],
                        [key || '', code || '', modifiers, repeat ? 1 : 0]) !== 0;
  }
  // The keys the game takes do nothing else in the page (Tab, F1, Backspace).
  document.addEventListener('keydown', (event) => {
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    if (sendKey(event.key, event.code, modifiers, event.repeat)) event.preventDefault();
  }, true);

  // The page's keys: each button gives the key a keyboard gives.  Shown
  // where the pointer is coarse (a touchscreen) or when asked for (?keys=on,
  // or the Keys button, which the page remembers); collapsed, only the Keys
  // button is left.

  function keysWanted() {
    const asked = params.get('keys');
    if (asked === 'on' || asked === 'off') return asked === 'on';
    let kept = null;
    try { kept = localStorage.getItem('kelpar-keys'); } catch (e) {}
    if (kept === 'on' || kept === 'off') return kept === 'on';
    return window.matchMedia('(pointer: coarse)').matches;
  }
  function showKeys(on) {
    keys.classList.toggle('collapsed', !on);
    keysToggle.textContent = on ? 'Hide' : 'Keys';
    keysToggle.setAttribute('aria-expanded', String(on));
    fit();
  }
  showKeys(keysWanted());
  keysToggle.addEventListener('click', () => {
    const on = keys.classList.contains('collapsed');
    try { localStorage.setItem('kelpar-keys', on ? 'on' : 'off'); } catch (e) {}
    showKeys(on);
  });

  // On an iPhone or iPad the page installs only through Safari's Share
  // menu, which nothing tells: a line says so once, until it is closed.
  const installHint = document.getElementById('install-hint');
  const remembered = (name) => { try { return localStorage.getItem(name); } catch (e) { return null; } };
  const remember = (name, value) => { try { localStorage.setItem(name, value); } catch (e) {} };
  const appleTouch = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
                     (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
  const installed = navigator.standalone === true ||
                    window.matchMedia('(display-mode: standalone)').matches;
  installHint.hidden = !appleTouch || installed || remembered('kelpar-install-hint') === 'closed' ||
                       location.hash.startsWith(kelparFacts.watchPrefix);
  document.getElementById('install-close').addEventListener('click', () => {
    remember('kelpar-install-hint', 'closed');
    installHint.hidden = true;
    fit();
  });
  // A phone held upright shows small tiles: the first level played so says,
  // once, that they grow with the phone on its side.
  const turnHint = document.getElementById('turn-hint');
  let turnHintTimer = 0;
  function levelStarted() {
    if (keys.className !== 'below' || !window.matchMedia('(pointer: coarse)').matches ||
        remembered('kelpar-turn-hint') === 'shown')
      return;
    remember('kelpar-turn-hint', 'shown');
    turnHint.hidden = false;
    fit();
    clearTimeout(turnHintTimer);
    turnHintTimer = setTimeout(() => { turnHint.hidden = true; fit(); }, 8000);
  }
  window.addEventListener('resize', () => {
    if (!turnHint.hidden && keys.className !== 'below') turnHint.hidden = true;
  });

  for (const button of keys.querySelectorAll('button')) {
    button.tabIndex = -1;
    // The focus stays where it was (the system keyboard stays open).
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }
  for (const button of keys.querySelectorAll('button[data-key]'))
    button.addEventListener('click', () => {
      sendKey(button.dataset.key, button.dataset.code);
      if (button.dataset.key === 'Enter') typing.blur();   // the initials are in
    });

  // The system keyboard, for the initials: a hidden text field takes its
  // characters.  A key the keyboard reports by name (Enter, Backspace) goes
  // through the page's keyboard like any other and never reaches the field.
  typeButton.addEventListener('click', () => {
    if (document.activeElement === typing) typing.blur();
    else typing.focus();
  });
  typing.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') setTimeout(() => typing.blur());
  });
  typing.addEventListener('focus', () => typeButton.setAttribute('aria-pressed', 'true'));
  typing.addEventListener('blur', () => typeButton.setAttribute('aria-pressed', 'false'));
  function typed(event) {
    if (event && event.inputType === 'deleteContentBackward') sendKey('Backspace', 'Backspace');
    for (const character of typing.value) {
      if (character === '\n') sendKey('Enter', 'Enter');
      else sendKey(character, '');
    }
    typing.value = '';
  }
  typing.addEventListener('input', (event) => { if (!event.isComposing) typed(event); });
  typing.addEventListener('compositionend', () => typed(null));

  // --- KELPAR.SCR in the browser's storage ------------------------------------
  let storage = false;   // the storage could be read at start

  function restoreFiles() {
    // A film brings its own table: the storage is not even opened.
    if (film.link !== null) return film.load();
    addRunDependency('kelpar-storage');
    kelparTable.start(Folder).then((unkept) => {
      storage = unkept === null;
      if (!storage) notice('The top ten will not be kept when the page closes: ' + unkept + '.', 0);
      removeRunDependency('kelpar-storage');
    });
  }

  // The lock of a kept file, with the stored file brought into the game's
  // folder; its keeping once replaced (1, or the reason it was not).
  function lockFile(path) {
    return film.link !== null ? Promise.resolve(1) : kelparTable.lock(path, Folder);
  }
  function unlockFile(path) {
    if (film.link === null) kelparTable.unlock(path);
  }
  // Safari erases a site's storage after a week without a visit unless the
  // page is installed or asked for storage that lasts: asked once, when the
  // page first keeps a file (the browser may say no; nothing changes).
  let persistenceAsked = false;
  function keepFile(path) {
    if (film.link !== null) return Promise.resolve(1);
    if (!persistenceAsked && navigator.storage && navigator.storage.persist) {
      persistenceAsked = true;
      navigator.storage.persist().catch(() => {});
    }
    return kelparTable.keep(path, Folder);
  }

  // --- the line for the player -------------------------------------------------
  // What no screen of the game says (a table that could not be saved), under
  // the screen: for `millis`, or for good (0).
  const noticeLine = document.getElementById('notice');
  let noticeTimer = 0;
  function notice(text, millis) {
    clearTimeout(noticeTimer);
    noticeLine.textContent = text;
    noticeLine.hidden = !text;
    if (text && millis > 0) noticeTimer = setTimeout(() => notice('', 0), millis);
    fit();
  }
  // The program's word (web_backend.cpp: tellPlayer).
  function tell(text) {
    notice(text.charAt(0).toUpperCase() + text.slice(1) + '.', 6000);
  }

  // The keys and buttons the machine has taken, and the machine time of the
  // last (two may enter at the same moment: a test counts them).
  let lastInput = -1, inputCount = 0;
  function inputTaken(micros) {
    lastInput = micros;
    ++inputCount;
  }

  // --- the end -------------------------------------------------------------------
  // The message and its button alone: the screen and the keys go.
  function ended(status) {
    endedWith = status;
    canvas.hidden = true;
    keys.hidden = true;
    typing.blur();
    belowScreen.hidden = true;
    filmBar.hidden = true;
    if (film.link !== null)
      messageText.textContent = 'The game is over.';
    else
      messageText.textContent = status === 0 ? 'KELPAR has ended.' : 'KELPAR has ended (status ' + status + ').';
    again.textContent = film.link !== null ? 'Watch again' : 'Play again';
    share.showAtEnd();
    document.dispatchEvent(new Event('kelpar-ended'));
    again.hidden = false;
    message.hidden = false;
    again.focus();
    if (audio) audio.suspend();
  }
  // Play again: a new game (the kept one, if any, dropped first).
  again.addEventListener('click', () => (window.kelparKept ? kelparKept.newGame() : location.reload()));

  window.addEventListener('resize', fit);

  // --- the keyboard pointer's line -----------------------------------------------
  // F2 switches the pointer (web_backend.cpp); its hint stands under the screen.
  const pointerLine = document.getElementById('pointer-hint');
  function pointerHint(text) {
    pointerLine.textContent = text;
    pointerLine.hidden = !text;
    fit();
  }

  // --- a game shared as a link, watched like a film --------------------------------
  // A link holds a recording in base64url after #watch=: its inputs packed by
  // the game (host/film_link.h) and compressed with deflate-raw after their
  // version byte, or, in the first links, the recording's text compressed.  The page opened with one plays the recording
  // with the page's machine as the runner would, with its own table, and
  // never touches the browser's storage.
  const FilmFile = kelparFacts.filmPath, RecordingFile = kelparFacts.recordingPath;
  const WatchPrefix = kelparFacts.watchPrefix;
  const PackedFilmFile = kelparFacts.packedFilmPath;
  const ShareTextFile = kelparFacts.shareTextPath, SharePackedFile = kelparFacts.sharePackedPath;
  // A packed link's first byte has these low bits; no deflate stream starts so.
  const isPacked = (first) => (first & 7) === 7;
  // Chat apps cut, or turn into attachments, links longer than this.
  const LinkLengthChatAppsKeep = kelparFacts.linkLengthChatAppsKeep;
  // The film's Fastest button: the machine's fastest pace.
  document.getElementById('film-fastest').dataset.pace = String(kelparFacts.fastestPace);

  function toBase64Url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(plain.length);
    for (let i = 0; i < plain.length; ++i) bytes[i] = plain.charCodeAt(i);
    return bytes;
  }
  async function through(stream, bytes) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  }
  // A recorded game is some hundred kB; a link or a file that holds more
  // than this (the program's LongestFilm) is refused unread, however well
  // it packs: it is inflated a piece at a time and stopped at the bound.
  const LongestFilm = kelparFacts.longestFilm;
  const tooLongFilm = `the recording is longer than any game (${LongestFilm >> 20} MiB)`;
  async function inflated(bytes) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const pieces = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > LongestFilm) {
        reader.cancel().catch(() => {});
        throw new RangeError(tooLongFilm);
      }
      pieces.push(value);
    }
    const text = new Uint8Array(length);
    let at = 0;
    for (const piece of pieces) {
      text.set(piece, at);
      at += piece.length;
    }
    return text;
  }
  // The link that plays `script` (its text) on this page: the game packs
  // its inputs, the page deflates them after their version byte.
  async function linkOf(script) {
    FS.writeFile(ShareTextFile, script);
    const refused = Module._kelparWebPackFilm();
    const packed = FS.readFile(SharePackedFile);
    if (refused) throw new Error(new TextDecoder().decode(packed));
    const deflated = await through(new CompressionStream('deflate-raw'), packed.subarray(1));
    const bytes = new Uint8Array(deflated.length + 1);
    bytes[0] = packed[0];
    bytes.set(deflated, 1);
    return location.origin + location.pathname + WatchPrefix + toBase64Url(bytes);
  }

  const film = {
    link: location.hash.startsWith(WatchPrefix) ? location.hash.slice(WatchPrefix.length) : null,
    pace: 1,
    paces: [],   // [pace, machine time] at each change
    over: false,
    // Before the program starts: the recording unpacked into the page's files.
    load() {
      addRunDependency('kelpar-film');
      (async () => {
        try {
          // (Deflate packs at most about 1000 to 1: a longer link holds more.)
          if (film.link.length > LongestFilm) throw new RangeError(tooLongFilm);
          const bytes = fromBase64Url(film.link);
          if (bytes.length > 0 && isPacked(bytes[0])) {
            // The game unpacks it, and refuses a format it does not know.
            const inputs = await inflated(bytes.subarray(1));
            const packed = new Uint8Array(inputs.length + 1);
            packed[0] = bytes[0];
            packed.set(inputs, 1);
            FS.writeFile(PackedFilmFile, packed);
          } else {
            FS.writeFile(FilmFile, await inflated(bytes));
          }
        } catch (e) {
          filmRefused(e instanceof RangeError ? tooLongFilm : 'the link holds no recording a page can read');
          return;
        }
        film.showControls();
        removeRunDependency('kelpar-film');
      })();
    },
    showControls() {
      const bar = document.getElementById('film');
      bar.hidden = false;
      for (const button of bar.querySelectorAll('button[data-pace]'))
        button.addEventListener('click', () => Module._kelparWebSetPace(Number(button.dataset.pace)));
      document.getElementById('film-pause').addEventListener('click', () =>
        Module._kelparWebSetPace(film.pace === 0 ? 1 : 0));
      document.getElementById('film-next').addEventListener('click', () => Module._kelparWebNextLevel());
      fit();
    },
  };
  // The machine's word on the film: its pace, and whether its input is all played.
  function filmState(pace, over) {
    if (pace !== film.pace) film.paces.push([pace, Module._kelparWebNow ? Module._kelparWebNow() : -1]);
    film.pace = pace;
    film.over = !!over;
    const bar = document.getElementById('film');
    for (const button of bar.querySelectorAll('button[data-pace]'))
      button.setAttribute('aria-pressed', String(Number(button.dataset.pace) === pace));
    document.getElementById('film-pause').textContent = pace === 0 ? 'Play' : 'Pause';
    document.getElementById('film-state').textContent = film.over ? 'The recording has ended.' : '';
  }
  // A film made by another version of the game plays with a line that says so.
  function filmMaker(line) {
    document.getElementById('film-maker').textContent = line;
  }
  function filmRefused(why) {
    canvas.hidden = true;
    messageText.textContent = 'This link cannot be watched: ' + why + '.';
    message.hidden = false;
    endedWith = -1;
  }
  // Another link in the address bar: the page starts again with it.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith(WatchPrefix) || film.link !== null) location.reload();
  });

  // The link of the game just played, or of a recording file given to the page.
  const share = {
    file: null,   // the object URL of the recording offered as a file
    async show(script) {
      const box = document.getElementById('share');
      const field = document.getElementById('share-link');
      const note = document.getElementById('share-note');
      const save = document.getElementById('share-save');
      if (share.file) URL.revokeObjectURL(share.file);
      share.file = URL.createObjectURL(new Blob([script], { type: 'text/plain' }));
      save.href = share.file;
      try {
        field.value = await linkOf(script);
        const length = field.value.length;
        note.textContent = length > LinkLengthChatAppsKeep
          ? 'The link is ' + length + ' characters long: chat apps may cut a link over ' +
            LinkLengthChatAppsKeep + '. Send the recording as a file instead:'
          : 'The link is ' + length + ' characters long.';
        save.hidden = length <= LinkLengthChatAppsKeep;
      } catch (e) {
        field.value = typeof CompressionStream === 'undefined'
          ? 'This browser cannot make the link (no CompressionStream).'
          : 'No link: ' + e.message;
        note.textContent = 'The recording can be sent as a file:';
        save.hidden = false;
      }
      box.hidden = false;
      field.select();
    },
    recording() {
      try { return new TextDecoder().decode(FS.readFile(RecordingFile)); } catch (e) { return null; }
    },
    // The end page offers to share the game just played, or a recording file.
    showAtEnd() {
      document.getElementById('share-game').hidden = film.link !== null || share.recording() === null;
      document.getElementById('share-tools').hidden = false;
    },
    async fromFile(file) {
      if (!file) return;
      if (file.size > LongestFilm) {
        document.getElementById('share-link').value = 'This file cannot be shared: ' + tooLongFilm + '.';
        document.getElementById('share').hidden = false;
        return;
      }
      share.show(await file.text());
    },
  };
  document.getElementById('share-game').addEventListener('click', () => {
    const script = share.recording();
    if (script !== null) share.show(script);
  });
  document.getElementById('share-file-button').addEventListener('click', () =>
    document.getElementById('share-file').click());
  document.getElementById('share-file').addEventListener('change', (event) =>
    share.fromFile(event.target.files[0]));
  document.getElementById('share-copy').addEventListener('click', () => {
    const field = document.getElementById('share-link');
    field.select();
    if (navigator.clipboard) navigator.clipboard.writeText(field.value).catch(() => {});
  });
  // Closed while the game runs, the box gives the screen back.
  document.getElementById('share-close').addEventListener('click', () => {
    document.getElementById('share').hidden = true;
    if (!canvas.hidden && shown) message.hidden = true;
  });
  // A recording dropped anywhere on the page.
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) {
      message.hidden = false;
      share.fromFile(file);
    }
  });


  fit();

  // --- offline -------------------------------------------------------------------
  // The service worker keeps this build's files, so that the page opens
  // again without the network.  (Offline, the worker already in charge
  // stays: that its update cannot be fetched is no fault.)
  if ('serviceWorker' in navigator && window.isSecureContext) {
    // A new build waits for a start: taken now if the game has shown
    // nothing yet (the page then starts again on it), else at the next start.
    let restarted = false;
    const takeOver = (worker) => { if (worker && !shown) worker.postMessage('take-over'); };
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!shown && !restarted && film.link === null) {
        restarted = true;
        location.reload();
      }
    });
    navigator.serviceWorker.register('sw.js').then((registration) => {
      takeOver(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        if (worker) worker.addEventListener('statechange', () => {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) takeOver(worker);
        });
      });
    }).catch((error) => {
      if (!navigator.serviceWorker.controller)
        console.warn('KELPAR: the page is not kept for offline play', error);
    });
  }

  return {
    localTime, addressNote, present, toneQueued, inputTaken, lockFile, unlockFile, keepFile, tell,
    ended, restoreFiles, filmMaker, levelStarted,
    clockMillis, sleep, setPauseWhenAway,
    pointerHint, filmState, filmRefused, linkOf,
    recording: () => share.recording(),
    // What a player or a test may look at.
    pageCanvas: page,
    screenCanvas: canvas,
    tones,
    state: () => ({
      shown, ended: endedWith, storage,
      now: Module._kelparWebNow ? Module._kelparWebNow() : -1,
      lastInput, inputCount,
      mouse: Module._kelparWebMouse ? Module._kelparWebMouse() : -1,
      presents: Module._kelparWebPresents ? Module._kelparWebPresents() : 0,
      audio: audio ? (resting ? 'resting' : audio.state) : 'none', audioPeak,
      hidden: hiddenSince !== null,
      watching: film.link !== null, pace: film.pace, paces: film.paces, filmOver: film.over,
      pointerHint: pointerLine.hidden ? '' : pointerLine.textContent,
      addressNote: addressLine.hidden ? '' : addressLine.textContent,
      notice: noticeLine.hidden ? '' : noticeLine.textContent,
      offline: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
    }),
  };
})();

var Module = {
  preRun: [kelparPage.restoreFiles],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
