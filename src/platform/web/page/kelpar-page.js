// The page around the game: the canvas at 4:3, the speaker through Web
// Audio, KELPAR.SCR in the browser's storage (IndexedDB through the file
// system's IDBFS), and the message at the end.  The game's machine
// (web_backend.cpp) calls the functions of `kelparPage`; the page calls it
// back through the exported _kelparWeb* functions.
'use strict';

var kelparPage = (function () {
  const Width = 640, Height = 350;
  const AudioBufferSamples = 1024;
  const Folder = '/kelpar', Storage = '/saved';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const again = document.getElementById('again');

  // The page as the machine shows it, 640 x 350, then drawn nearest-neighbour
  // onto the canvas at an integer multiple; the browser scales that smoothly
  // into the 4:3 box, as the desktop window does.
  const page = document.createElement('canvas');
  page.width = Width;
  page.height = Height;
  const pageContext = page.getContext('2d');
  const image = pageContext.createImageData(Width, Height);
  const context = canvas.getContext('2d');
  let shown = false;

  function fit() {
    const w = Math.min(window.innerWidth, window.innerHeight * 4 / 3);
    const h = w * 3 / 4;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = (window.innerWidth - w) / 2 + 'px';
    canvas.style.top = (window.innerHeight - h) / 2 + 'px';
    const scale = Math.max(1, Math.min(8, Math.ceil(h * (window.devicePixelRatio || 1) / Height)));
    if (canvas.width !== Width * scale) {
      canvas.width = Width * scale;
      canvas.height = Height * scale;
    }
    draw();
  }

  function draw() {
    context.imageSmoothingEnabled = false;
    context.drawImage(page, 0, 0, canvas.width, canvas.height);
  }

  function present(heap, pointer) {
    image.data.set(heap.subarray(pointer, pointer + Width * Height * 4));
    pageContext.putImageData(image, 0, 0);
    draw();
    if (!shown) {
      shown = true;
      message.hidden = true;
      canvas.focus();
    }
  }

  // --- the time of day at start ----------------------------------------------
  // ?clock=hh:mm:ss.hh and ?date=mm-dd-yyyy set it, as the runner's script does.
  function startClock() {
    const now = new Date();
    const clock = [now.getHours(), now.getMinutes(), now.getSeconds(),
                   Math.floor(now.getMilliseconds() / 10),
                   now.getMonth() + 1, now.getDate(), now.getFullYear()];
    const time = /^(\d\d):(\d\d):(\d\d)(?:\.(\d\d))?$/.exec(params.get('clock') || '');
    if (time) clock.splice(0, 4, +time[1], +time[2], +time[3], +(time[4] || 0));
    const date = /^(\d\d)-(\d\d)-(\d{4})$/.exec(params.get('date') || '');
    if (date) clock.splice(4, 3, +date[1], +date[2], +date[3]);
    return clock;
  }

  // --- the speaker ---------------------------------------------------------------
  // Browsers start sound only from a click or a key; the tones before that
  // are silent.  The game's own synthesizer fills the stream.
  const tones = [];   // the last tones queued: [start us, frequency, duration us]
  let audio = null;
  let audioPeak = 0;

  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext || !Module._kelparWebStartAudio) return;
    audio = new AudioContext();
    const node = audio.createScriptProcessor(AudioBufferSamples, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const pointer = Module._kelparWebRenderAudio(out.length);
      if (!pointer) {
        out.fill(0);
        return;
      }
      out.set(HEAPF32.subarray(pointer >> 2, (pointer >> 2) + out.length));
      for (let i = 0; i < out.length; ++i) audioPeak = Math.max(audioPeak, Math.abs(out[i]));
    };
    node.connect(audio.destination);
    Module._kelparWebStartAudio(audio.sampleRate, AudioBufferSamples);
  }

  function toneQueued(frequency, startMicros, durationMicros) {
    tones.push([startMicros, frequency, durationMicros]);
    if (tones.length > 512) tones.splice(0, tones.length - 512);
  }

  // --- KELPAR.SCR in the browser's storage ------------------------------------
  let storage = false;   // the storage could be read at start

  function restoreFiles() {
    FS.mkdir(Storage);
    FS.mount(IDBFS, {}, Storage);
    addRunDependency('kelpar-storage');
    FS.syncfs(true, (error) => {
      storage = !error;
      if (error) console.warn('KELPAR: no browser storage, the top ten is not kept', error);
      try {
        FS.mkdirTree(Folder);
        for (const name of FS.readdir(Storage)) {
          if (name === '.' || name === '..') continue;
          FS.writeFile(Folder + '/' + name, FS.readFile(Storage + '/' + name));
        }
      } catch (e) {
        console.warn('KELPAR: the kept files could not be restored', e);
      }
      removeRunDependency('kelpar-storage');
    });
  }

  // The program replaced `name`: the storage takes the new file in one
  // transaction, or (when it refuses) keeps the old one.  1 when kept.
  function keepFile(name) {
    if (!storage) return Promise.resolve(0);
    try {
      FS.writeFile(Storage + '/' + name + '.new', FS.readFile(Folder + '/' + name));
      FS.rename(Storage + '/' + name + '.new', Storage + '/' + name);
    } catch (e) {
      console.warn('KELPAR: could not keep ' + name, e);
      return Promise.resolve(0);
    }
    return new Promise((resolve) => FS.syncfs(false, (error) => {
      if (error) console.warn('KELPAR: the browser did not keep ' + name, error);
      resolve(error ? 0 : 1);
    }));
  }

  let lastInput = -1;   // machine time of the last key or button taken
  function inputTaken(micros) {
    lastInput = micros;
  }

  // --- the end -------------------------------------------------------------------
  function ended(status) {
    canvas.hidden = true;
    messageText.textContent = status === 0 ? 'KELPAR has ended.' : 'KELPAR has ended (status ' + status + ').';
    again.hidden = false;
    message.hidden = false;
    again.focus();
    if (audio) audio.suspend();
    endedWith = status;
  }
  let endedWith = null;
  again.addEventListener('click', () => location.reload());

  for (const type of ['keydown', 'mousedown', 'touchstart'])
    document.addEventListener(type, startAudio, true);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('resize', fit);
  fit();

  return {
    startClock, present, toneQueued, inputTaken, keepFile, ended, restoreFiles,
    // What a player or a test may look at.
    pageCanvas: page,
    tones,
    state: () => ({
      shown, ended: endedWith, storage,
      now: Module._kelparWebNow ? Module._kelparWebNow() : -1,
      lastInput,
      mouse: Module._kelparWebMouse ? Module._kelparWebMouse() : -1,
      presents: Module._kelparWebPresents ? Module._kelparWebPresents() : 0,
      audio: audio ? audio.state : 'none', audioPeak,
    }),
  };
})();

var Module = {
  preRun: [kelparPage.restoreFiles],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
