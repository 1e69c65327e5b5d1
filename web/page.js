// The page around the game: turns the address into the program's options, shows loading
// progress and the one storage message, unlocks sound on the first touch, exposes
// window.lanerush for tests and bug reports, and registers the offline service worker.
"use strict";

(function () {
  const notice = document.getElementById("notice");
  const loading = document.getElementById("loading");
  const loadingText = document.getElementById("loading-text");
  const loadingBar = document.getElementById("loading-bar");

  function showNotice(text) {
    notice.textContent = text;
    notice.style.display = "block";
  }
  // A tap on the message puts it away; the game keeps playing under it until then.
  notice.addEventListener("click", () => { notice.style.display = "none"; });

  // The address's options, as the command line spells them. Only these are taken: anything
  // else in the address is left to the page (and named in the console).
  const valued = { seed: "--seed", ads: "--ads", scene: "--scene", lang: "--lang", server: "--server" };
  const flags = { autopilot: "--autopilot", dev: "--dev" };
  // The browser's preferred languages; the game shows the first it has until the player picks.
  const args = ["--system-languages", (navigator.languages || [navigator.language || ""]).join(",")];
  const params = new URLSearchParams(window.location.search);
  for (const [key, value] of params) {
    if (key in valued) {
      args.push(valued[key], value);
    } else if (key in flags) {
      if (!["0", "false", "no", "off"].includes(value.toLowerCase())) args.push(flags[key]);
    } else {
      console.info(`lanerush: the address option "${key}" means nothing to the game`);
    }
  }

  // Browsers keep sound locked until the player touches the page; every audio context the
  // game makes is resumed on the first touch, click or key (touchend counts as a gesture where
  // touchstart does not).
  const audioContexts = [];
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    const Recorded = class extends NativeAudioContext {
      constructor(...options) {
        super(...options);
        audioContexts.push(this);
      }
    };
    window.AudioContext = Recorded;
    if (window.webkitAudioContext) window.webkitAudioContext = Recorded;
  }
  function unlockSound() {
    for (const context of audioContexts) {
      if (context.state !== "running") context.resume().catch(() => {});
    }
  }
  for (const type of ["touchend", "pointerup", "mousedown", "keydown", "click"]) {
    document.addEventListener(type, unlockSound, { capture: true, passive: true });
  }
  // A hidden page is silent: the game stops getting frames, but an audio context plays on by
  // itself (on a phone, the music would follow the player into the next app). The contexts
  // that were playing play again when the page is back.
  const silenced = new Set();
  function quiet() {
    for (const context of audioContexts) {
      if (context.state === "running") {
        silenced.add(context);
        context.suspend().catch(() => {});
      }
    }
  }
  function wake() {
    for (const context of silenced) context.resume().catch(() => {});
    silenced.clear();
  }
  document.addEventListener("visibilitychange", () => (document.hidden ? quiet() : wake()));
  window.addEventListener("pagehide", quiet);
  window.addEventListener("pageshow", () => { if (!document.hidden) wake(); });

  // On a phone or a tablet the game is an app: the first touch takes the whole screen and holds
  // it upright where the browser allows (both are refused outside a gesture, and many browsers
  // refuse the lock outside fullscreen; a refusal changes nothing).
  const touchScreen = window.matchMedia("(pointer: coarse)").matches;
  let askedFullscreen = false;
  function takeScreen() {
    if (askedFullscreen || !touchScreen) return;
    askedFullscreen = true;
    const installed = window.matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
    const root = document.documentElement;
    const lock = () => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("portrait").catch(() => {});
    };
    if (installed || document.fullscreenElement || !document.fullscreenEnabled || !root.requestFullscreen) {
      lock();
      return;
    }
    root.requestFullscreen({ navigationUI: "hide" }).then(lock, lock);
  }
  for (const type of ["touchend", "click"]) {
    document.addEventListener(type, takeScreen, { capture: true, passive: true });
  }

  // The screen stays on while a run is driven (the game says when), and may sleep on the
  // menus. The browser lets a lock go when the page is hidden: it is asked for again on return.
  let running = false;
  let wakeLock = null;
  let askingLock = false;
  function holdScreen() {
    if (!running || wakeLock || askingLock || document.hidden || !(navigator.wakeLock && navigator.wakeLock.request)) return;
    askingLock = true;
    navigator.wakeLock.request("screen").then((lock) => {
      askingLock = false;
      wakeLock = lock;
      lock.addEventListener("release", () => { if (wakeLock === lock) wakeLock = null; });
      if (!running) releaseScreen();
    }, () => { askingLock = false; });
  }
  function releaseScreen() {
    const lock = wakeLock;
    wakeLock = null;
    if (lock) lock.release().catch(() => {});
  }
  document.addEventListener("visibilitychange", () => { if (!document.hidden) holdScreen(); });

  // A phone held sideways shows the portrait game between two bars and a card saying to turn
  // it; in a run, touches on the bars steer too: each is moved onto its side's half of the
  // game (a swipe stays a swipe, a tap in tap steering stays on its side).
  const canvasElement = document.getElementById("canvas");
  const barTouches = new Map();  // touch id -> where on the canvas its moves go
  function forwardBarTouches(event) {
    if (event.target === canvasElement || !window.TouchEvent || !window.Touch) return;
    const r = canvasElement.getBoundingClientRect();
    const moved = [];
    for (const t of event.changedTouches) {
      let to = barTouches.get(t.identifier);
      if (event.type === "touchstart") {
        const onBar = t.clientX < r.left || t.clientX > r.right;
        if (!running || !onBar) continue;
        const x = t.clientX < r.left ? r.left + r.width * 0.25 : r.left + r.width * 0.75;
        to = { dx: x - t.clientX, y: Math.min(Math.max(t.clientY, r.top + 1), r.bottom - 1) - t.clientY };
        barTouches.set(t.identifier, to);
      }
      if (!to) continue;
      moved.push(new Touch({ identifier: t.identifier, target: canvasElement, clientX: t.clientX + to.dx, clientY: t.clientY + to.y,
                             pageX: t.pageX + to.dx, pageY: t.pageY + to.y, screenX: t.screenX + to.dx, screenY: t.screenY + to.y }));
      if (event.type === "touchend" || event.type === "touchcancel") barTouches.delete(t.identifier);
    }
    if (!moved.length) return;
    event.preventDefault();
    const held = [...barTouches.keys()].map((id) => moved.find((m) => m.identifier === id)).filter(Boolean);
    canvasElement.dispatchEvent(new TouchEvent(event.type, {
      bubbles: true, cancelable: true, touches: held, targetTouches: held, changedTouches: moved,
    }));
  }
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    document.addEventListener(type, forwardBarTouches, { passive: false });
  }

  let firstFrameAt = null;
  let runtimeReady = false;
  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    print: (text) => console.log(text),
    // The engine prefixes its lines by level.
    printErr: (text) => (text.startsWith("error:") || text.startsWith("lanerush:") ? console.error : console.warn)(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) loadingBar.value = Number(m[1]) / Number(m[2]);
    },
    onRuntimeInitialized: () => { runtimeReady = true; },
    lanerushNotice: showNotice,
    lanerushRunning: (on) => {
      running = Boolean(on);
      if (running) holdScreen(); else releaseScreen();
    },
    lanerushHideNotice: () => { notice.style.display = "none"; },
    lanerushReady: () => {
      firstFrameAt = performance.now();  // since the navigation started
      loading.style.display = "none";
    },
    onAbort: (what) => {
      loadingText.textContent = "Lane Rush stopped: " + what;
      loading.style.display = "flex";
    },
  };

  window.lanerush = {
    // The game's state: scene, lane (-1, 0, 1), distance, coins, sapphires, crashed, runs, fps
    // and the profile's coins, sapphires, level and rank.
    status: () => {
      if (!runtimeReady) return { scene: "loading" };
      return JSON.parse(window.Module.ccall("lr_web_status", "string", [], []));
    },
    // Where the named widget is on the page, in CSS pixels ({x, y, width, height, pressable, links}), or
    // null when no active object has that name.
    find: (name) => {
      if (!runtimeReady) return null;
      const found = JSON.parse(window.Module.ccall("lr_web_find", "string", ["string"], [String(name)]));
      if (!found) return null;
      const canvas = window.Module.canvas;
      const r = canvas.getBoundingClientRect();
      const sx = r.width / canvas.width, sy = r.height / canvas.height;
      const toPage = (b) => ({ x: r.left + b.x * sx, y: r.top + b.y * sy, width: b.width * sx, height: b.height * sy });
      return Object.assign(toPage(found), { pressable: found.pressable, links: found.links.map((l) => Object.assign({ id: l.id }, toPage(l))) });
    },
    // The state of each of the game's audio contexts ("running", "suspended", "closed").
    sound: () => audioContexts.map((c) => c.state),
    // Milliseconds from the navigation to the first drawn frame (null until then).
    firstFrameTime: () => firstFrameAt,
    options: () => args.slice(),
    // Whether the page holds the screen awake (a run is being driven).
    screenHeld: () => wakeLock !== null,
  };

  // A new build's worker installs beside the one serving this page and takes over at the next
  // start: the player is told so, quietly, and plays on.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").then((registration) => {
        const watch = (worker) => {
          if (!worker) return;
          worker.addEventListener("statechange", () => {
            if (worker.state === "installed" && navigator.serviceWorker.controller) showUpdate();
          });
        };
        if (registration.waiting && navigator.serviceWorker.controller) showUpdate();
        watch(registration.installing);
        registration.addEventListener("updatefound", () => watch(registration.installing));
      }).catch((e) => console.warn("lanerush: offline play unavailable:", e.message));
    });
  }
  function showUpdate() {
    const note = document.getElementById("update");
    if (note) note.style.display = "block";
  }
})();
