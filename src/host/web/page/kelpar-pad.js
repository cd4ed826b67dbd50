// The page's other hands: the volume (a speaker button that mutes and a
// slider, kept in the browser's storage), full screen where the browser has
// it, and a gamepad through the Gamepad API.  The game's machine turns the
// pad's presses into keys, pointer moves and clicks (host/pad.h), as the
// desktop does with SDL's game controllers; this side only reads the pad
// that plays, and only while one is connected.
'use strict';

var kelparPad = (function () {
  // --- the volume --------------------------------------------------------------
  // The level scales the synthesizer's output (0..100, the gain its share
  // squared); mute keeps the level.  The game's SOUND button works as before.
  const muteButton = document.getElementById('sound-mute');
  const slider = document.getElementById('sound-volume');
  let level = 100, muted = false;
  try {
    const kept = Number(localStorage.getItem('kelpar-volume'));
    if (localStorage.getItem('kelpar-volume') !== null && kept >= 0 && kept <= 100)
      level = Math.round(kept);
    muted = localStorage.getItem('kelpar-muted') === '1';
  } catch (e) {}

  function gain() { return muted ? 0 : (level / 100) * (level / 100); }
  function applyVolume() {
    if (Module._kelparWebSetGain) Module._kelparWebSetGain(gain());
    slider.value = String(level);
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.classList.toggle('muted', muted);
    muteButton.title = muted ? 'Sound muted: press to hear it again' : 'Mute the sound';
    muteButton.setAttribute('aria-label', muted ? 'Unmute' : 'Mute');
  }
  function keepVolume() {
    try {
      localStorage.setItem('kelpar-volume', String(level));
      localStorage.setItem('kelpar-muted', muted ? '1' : '0');
    } catch (e) {}
  }
  muteButton.addEventListener('click', () => {
    muted = !muted;
    keepVolume();
    applyVolume();
  });
  slider.addEventListener('input', () => {
    level = Math.max(0, Math.min(100, Math.round(Number(slider.value))));
    muted = false;
    keepVolume();
    applyVolume();
  });
  // Neither the button nor the slider keeps the focus from the screen's keys.
  for (const control of [muteButton, slider]) control.tabIndex = -1;
  slider.addEventListener('change', () => document.getElementById('screen').focus());
  const runtimeBefore = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    if (runtimeBefore) runtimeBefore();
    applyVolume();
  };
  applyVolume();

  // --- full screen ---------------------------------------------------------------
  // Where the browser has it (not on an iPhone, where installing the page to
  // the home screen is the way); Esc or the browser's own way leaves it.
  const fullButton = document.getElementById('full-screen');
  const root = document.documentElement;
  const canFull = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled) &&
                  !!(root.requestFullscreen || root.webkitRequestFullscreen);
  function inFull() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
  fullButton.hidden = !canFull;
  fullButton.tabIndex = -1;
  fullButton.addEventListener('click', () => {
    const done = inFull()
      ? (document.exitFullscreen || document.webkitExitFullscreen).call(document)
      : (root.requestFullscreen || root.webkitRequestFullscreen).call(root, { navigationUI: 'hide' });
    if (done && done.catch) done.catch((error) => console.info('KELPAR: no full screen', error.message));
    document.getElementById('screen').focus();
  });
  function fullChanged() { fullButton.setAttribute('aria-pressed', String(inFull())); }
  document.addEventListener('fullscreenchange', fullChanged);
  document.addEventListener('webkitfullscreenchange', fullChanged);

  // --- the gamepad ---------------------------------------------------------------
  // The standard mapping's buttons by their index, as the machine names
  // them (PadButton: A B X Y Back Guide Start LeftStick RightStick
  // LeftShoulder RightShoulder Up Down Left Right).
  const StandardToPad = { 0: 0, 1: 1, 2: 2, 3: 3, 4: 9, 5: 10, 8: 4, 9: 6, 10: 7, 11: 8,
                          12: 11, 13: 12, 14: 13, 15: 14, 16: 5 };
  let playing = null;   // the index of the pad that plays (the first one)
  let last = null;      // its buttons and stick as last read
  let polling = false;
  let presses = 0;

  function pads() {
    try { return navigator.getGamepads ? Array.from(navigator.getGamepads() || []) : []; }
    catch (e) { return []; }
  }
  function firstPad() {
    const found = pads().filter((pad) => pad && pad.connected !== false);
    return found.length ? found[0] : null;
  }
  function letGo() {
    if (Module._kelparWebPadGone) Module._kelparWebPadGone();
    last = null;
  }
  // A pad plugged in or out: the first one plays; nothing happens to the game.
  function padsChanged() {
    const pad = firstPad();
    const index = pad ? pad.index : null;
    if (index !== playing) {
      if (playing !== null) letGo();
      playing = index;
    }
    if (playing !== null && !polling) {
      polling = true;
      requestAnimationFrame(poll);
    }
  }

  function poll() {
    if (playing === null) {
      polling = false;
      return;
    }
    const pad = pads().find((p) => p && p.index === playing);
    if (!pad || pad.connected === false) {
      letGo();
      playing = null;
      polling = false;
      padsChanged();
      return;
    }
    const buttons = [];
    for (let i = 0; i < pad.buttons.length; ++i) {
      const b = pad.buttons[i];
      buttons.push(!!(b && (typeof b === 'object' ? b.pressed : b > 0.5)));
    }
    const x = Number(pad.axes && pad.axes[0]) || 0, y = Number(pad.axes && pad.axes[1]) || 0;
    const ready = Module._kelparWebPadButton && Module._kelparWebPadStick;
    if (ready) {
      if (!last) last = { buttons: buttons.map(() => false), x: 0, y: 0 };
      for (let i = 0; i < buttons.length; ++i) {
        if (buttons[i] === !!last.buttons[i] || !(i in StandardToPad)) continue;
        if (buttons[i]) ++presses;
        Module._kelparWebPadButton(StandardToPad[i], buttons[i] ? 1 : 0);
      }
      if (Math.abs(x - last.x) > 0.02 || Math.abs(y - last.y) > 0.02) Module._kelparWebPadStick(x, y);
      last = { buttons, x, y };
    }
    requestAnimationFrame(poll);
  }
  window.addEventListener('gamepadconnected', padsChanged);
  window.addEventListener('gamepaddisconnected', () => setTimeout(padsChanged));
  // A pad the browser already knows (a page opened again).
  padsChanged();

  return {
    state: () => ({ volume: level, muted, gain: gain(), fullScreen: canFull, pad: playing, padPresses: presses }),
  };
})();
