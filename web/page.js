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

  // The download: the program (wasm) and its data file are fetched here, both at once and as
  // soon as the page runs, and one bar shows their bytes together (the sizes are the build's,
  // written in below, since a compressed response does not tell how long it will be once
  // inflated). The program compiles while it streams in; lanerush.js, fetched meanwhile by
  // the page's preload, starts once the data file is in, so nothing is downloaded twice.
  const downloadBytes = { "lanerush.wasm": Number("@LR_WASM_BYTES@") || 0, "lanerush.data": Number("@LR_DATA_BYTES@") || 0 };
  const received = { "lanerush.wasm": 0, "lanerush.data": 0 };
  const downloadDone = { "lanerush.wasm": false, "lanerush.data": false };
  function showDownload() {
    let total = 0, got = 0;
    for (const file of Object.keys(received)) {
      total += Math.max(downloadBytes[file], received[file]);
      got += received[file];
    }
    const complete = downloadDone["lanerush.wasm"] && downloadDone["lanerush.data"];
    // Full only when both files are in, whatever the counts say.
    loadingBar.value = complete ? 1 : total > 0 ? Math.min(got / total, 0.99) : 0;
  }
  // The file's response with a body that counts its bytes as they arrive.
  function countedFetch(file, type) {
    return fetch(file).then((response) => {
      if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
      if (!downloadBytes[file]) downloadBytes[file] = Number(response.headers.get("Content-Length")) || 0;
      if (!response.body || !window.TransformStream) {
        return response.arrayBuffer().then((bytes) => {
          received[file] = bytes.byteLength;
          downloadDone[file] = true;
          showDownload();
          return new Response(bytes, { headers: { "Content-Type": type } });
        });
      }
      const counter = new TransformStream({
        transform(chunk, controller) {
          received[file] += chunk.byteLength;
          showDownload();
          controller.enqueue(chunk);
        },
        flush() {
          downloadDone[file] = true;
          showDownload();
        },
      });
      // The type is the file's own, so a host that serves .wasm under another type still
      // compiles it as it streams.
      return new Response(response.body.pipeThrough(counter), { headers: { "Content-Type": type } });
    });
  }
  function loadFailed(error) {
    loadingText.textContent = "Lane Rush could not load: " + (error && error.message ? error.message : error);
    console.error("lanerush: loading failed:", error);
  }
  const compiledProgram = countedFetch("lanerush.wasm", "application/wasm").then((response) =>
    WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                                 : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
  compiledProgram.catch(loadFailed);
  let dataFile = null;
  countedFetch("lanerush.data", "application/octet-stream").then((response) => response.arrayBuffer()).then((bytes) => {
    dataFile = bytes;
    const script = document.createElement("script");
    script.src = "lanerush.js";
    script.onerror = () => loadFailed(new Error("lanerush.js did not load"));
    document.body.appendChild(script);
  }).catch(loadFailed);

  // The screen-reader layer: the game sends what its screen shows (buttons and texts, when it
  // changes) and the page mirrors it as real buttons and paragraphs laid over the canvas, where
  // TalkBack and VoiceOver find them by touch or by swiping; the canvas stays the picture. A
  // button or text activated there is a tap at its middle, through the game's own touch path. Texts
  // that come up (a banner, the run's tally, an alert) are read out once they have settled.
  const reader = document.getElementById("reader");
  const announcer = document.getElementById("announce");
  const readerItems = new Map();  // role:id -> element, in the screen's order
  const heard = new Set();        // texts on screen that have been read out or wait to be
  const settling = new Map();     // role:id -> { text, since }
  let lastScreen = [];
  const kSettleMs = 800;
  function pressFromReader(id) {
    if (runtimeReady) window.Module.ccall("lr_web_press", "number", ["string"], [id]);
  }
  // A text field of the game is a real input box here, over the field and unseen: a phone's
  // keyboard comes up only for one, never for a canvas. What is typed goes into the game's
  // field as it is typed (which shows it, caret and all); Enter or leaving the box keeps it,
  // Escape gives it up. The game's keys stay out of it.
  function fieldBox(id) {
    const box = document.createElement("input");
    box.type = "url";
    box.autocomplete = "off";
    box.spellcheck = false;
    box.setAttribute("autocapitalize", "off");
    box.setAttribute("enterkeyhint", "done");
    let givenUp = false;
    const send = () => {
      if (!runtimeReady) return;
      const taken = window.Module.ccall("lr_web_field_text", "string", ["string", "string"], [id, box.value]);
      if (taken !== box.value) box.value = taken;
    };
    box.addEventListener("focus", () => { givenUp = false; send(); });
    box.addEventListener("input", send);
    box.addEventListener("blur", () => {
      if (runtimeReady) window.Module.ccall("lr_web_field_end", "number", ["string", "number"], [id, givenUp ? 0 : 1]);
    });
    for (const type of ["keydown", "keyup", "keypress"]) box.addEventListener(type, (e) => e.stopPropagation());
    box.addEventListener("keydown", (e) => {
      if (e.key === "Enter") {
        box.blur();
      } else if (e.key === "Escape") {
        givenUp = true;
        box.blur();
      }
    });
    return box;
  }
  function showScreen(items) {
    lastScreen = items;
    const canvas = window.Module.canvas;
    const r = canvas.getBoundingClientRect();
    const sx = r.width / (canvas.width || 1), sy = r.height / (canvas.height || 1);
    const now = performance.now();
    const present = new Set();
    let previous = null;
    for (const item of items) {
      const key = item.role + ":" + item.id;
      present.add(key);
      let element = readerItems.get(key);
      if (!element) {
        if (item.role === "field") {
          element = fieldBox(item.id);
        } else if (item.role === "button") {
          element = document.createElement("button");
          element.type = "button";
          element.addEventListener("click", () => pressFromReader(item.id));
        } else {
          // A text can be what to touch ("TOUCH THE SCREEN TO START"): activating it touches it.
          element = document.createElement("p");
          element.addEventListener("click", () => pressFromReader(item.id));
        }
        readerItems.set(key, element);
      }
      const next = previous ? previous.nextSibling : reader.firstChild;
      if (element !== next) reader.insertBefore(element, next);
      previous = element;
      if (item.role === "field") {
        if (element.getAttribute("aria-label") !== item.name) element.setAttribute("aria-label", item.name);
        // What the game holds, unless the player is typing in the box right now.
        if (document.activeElement !== element && element.value !== item.value) element.value = item.value;
      } else if (element.textContent !== item.name) {
        element.textContent = item.name;
      }
      if (item.role === "field") {
        // A field is neither read out as it changes nor disabled.
      } else if (item.role === "button") {
        if (item.enabled) element.removeAttribute("aria-disabled"); else element.setAttribute("aria-disabled", "true");
      } else if (!heard.has(key)) {
        heard.add(key);
        settling.set(key, { text: item.name, since: now });
      } else if (settling.has(key) && settling.get(key).text !== item.name) {
        settling.set(key, { text: item.name, since: now });
      }
      Object.assign(element.style, {
        left: `${r.left + item.x * sx}px`, top: `${r.top + item.y * sy}px`,
        width: `${item.width * sx}px`, height: `${item.height * sy}px`,
      });
    }
    for (const [key, element] of readerItems) {
      if (present.has(key)) continue;
      element.remove();
      readerItems.delete(key);
      heard.delete(key);
      settling.delete(key);
    }
  }
  // A count going up is read once it stops, not at every step.
  setInterval(() => {
    const now = performance.now();
    const ready = [];
    for (const [key, waiting] of settling) {
      if (now - waiting.since < kSettleMs) continue;
      ready.push(waiting.text);
      settling.delete(key);
    }
    if (ready.length) announcer.textContent = ready.map((t) => (/[.!?:]$/.test(t) ? t : t + ".")).join(" ");
  }, 250);
  // Enter or Space on a layer button is its press; the game must not take the key as well.
  reader.addEventListener("keydown", (e) => {
    if (e.target.tagName === "BUTTON" && (e.key === "Enter" || e.key === " ")) e.stopPropagation();
  });

  let firstFrameAt = null;
  let runtimeReady = false;
  window.Module = {
    // Emscripten's own fetches are replaced by the ones above.
    instantiateWasm: (imports, done) => {
      compiledProgram.then((program) => WebAssembly.instantiate(program, imports).then((instance) => done(instance, program)))
        .catch(loadFailed);
      return {};
    },
    getPreloadedPackage: () => {
      const bytes = dataFile;
      dataFile = null;
      return bytes;
    },
    canvas: document.getElementById("canvas"),
    arguments: args,
    print: (text) => console.log(text),
    // The engine prefixes its lines by level.
    printErr: (text) => (text.startsWith("error:") || text.startsWith("lanerush:") ? console.error : console.warn)(text),
    onRuntimeInitialized: () => { runtimeReady = true; },
    lanerushNotice: showNotice,
    lanerushScreen: showScreen,
    lanerushRunning: (on) => {
      running = Boolean(on);
      if (running) holdScreen(); else releaseScreen();
    },
    lanerushHideNotice: () => { notice.style.display = "none"; },
    lanerushReady: () => {
      firstFrameAt = performance.now();  // since the navigation started
      // The game's first picture, as a mark any profiler (Lighthouse's user timings) can read.
      if (performance.mark) performance.mark("lanerush-first-frame");
      loading.style.display = "none";
      registerWorker();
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
    // What the game last told the screen-reader layer: [{role, id, name, x, y, width, height,
    // enabled}] in canvas pixels; and what the layer last read out.
    screen: () => lastScreen.slice(),
    announced: () => announcer.textContent,
    // Holds the road's resolution at that share of the canvas's (0 gives it back to the
    // game's own choice): for measuring where a frame's time goes.
    holdRenderScale: (scale) => {
      if (runtimeReady) window.Module.ccall("lr_web_hold_scale", null, ["number"], [Number(scale) || 0]);
    },
    // How late, in milliseconds, a frame may come before the road gets fewer pixels (0 gives
    // back the game's own 60 Hz budget).
    frameBudget: (ms) => {
      if (runtimeReady) window.Module.ccall("lr_web_frame_budget", null, ["number"], [Number(ms) || 0]);
    },
    // Whether the page holds the screen awake (a run is being driven).
    screenHeld: () => wakeLock !== null,
  };

  // The offline worker is registered after the first frame: its install fetches every file
  // again, which on a first visit over a slow network would share the line with the game's own
  // download. A new build's worker installs beside the one serving this page and takes over at
  // the next start: the player is told so, quietly, and plays on.
  let workerAsked = false;
  function registerWorker() {
    if (workerAsked || !("serviceWorker" in navigator) || !window.isSecureContext) return;
    workerAsked = true;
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
      keepFetchedFonts();
    }).catch((e) => console.warn("lanerush: offline play unavailable:", e.message));
  }
  // A language's full fonts are fetched while the game boots, before a first visit's worker
  // controls the page, so the worker never saw them: asked again once it does, they land in its
  // cache and the language still draws offline. Later fetches pass through the worker anyway.
  function keepFetchedFonts() {
    const controlled = navigator.serviceWorker.controller ? Promise.resolve()
      : new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    controlled.then(() => {
      const fonts = performance.getEntriesByType("resource").map((e) => e.name)
        .filter((url) => new URL(url).pathname.includes("/fonts/"));
      for (const url of new Set(fonts)) fetch(url).catch(() => {});
    });
  }
  function showUpdate() {
    const note = document.getElementById("update");
    if (note) note.style.display = "block";
  }
})();
