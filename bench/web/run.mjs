// The web build's figures: download size of build/web/dist (raw and gzip-compressed), time from
// navigation to the first drawn frame, the autopilot's frames per second at 540 x 960 in
// headless Chromium with SwiftShader (software WebGL), and what a profile write costs the frames
// around it.
//
//   node bench/web/run.mjs [--seconds S] [--size WxH] [--ratio R] [--only fps|writes|scales]
//                          [--rounds N] [--scales 1,0.75,0.5]
//                                                         (after scripts/play --web --build-only)
// --size changes the page's size for the frame rate (default 540x960) and --ratio its device
// pixel ratio (default 1): against the default they tell how much of a frame is the
// rasteriser's, which grows with the pixels.
// --only scales plays the autopilot and measures the frame rate N rounds over (default 3),
// each round with the road at the game's own choice of resolution and then held at each of
// --scales: where the frame rate does not move with the road's pixels, the time goes elsewhere
// and no choice of resolution can buy it back. A build without the hold (an older one) is
// measured at its own choice only.
// It runs with the browser tests' node modules: cd tests/web && npm ci first.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const harnessPath = path.join(here, "../../tests/web/harness.mjs");
// The harness imports playwright-core from tests/web/node_modules.
const { distFolder, launchBrowser, serveDist } = await import(harnessPath);

const argSeconds = process.argv.indexOf("--seconds");
const seconds = argSeconds > 0 ? Number(process.argv[argSeconds + 1]) : 30;
const argSize = process.argv.indexOf("--size");
const [width, height] = (argSize > 0 ? process.argv[argSize + 1] : "540x960").split("x").map(Number);
if (!(width > 0 && height > 0)) throw new Error("--size takes WxH, e.g. 540x960");
const argOnly = process.argv.indexOf("--only");
const only = argOnly > 0 ? process.argv[argOnly + 1] : "";
if (only && !["fps", "writes", "scales"].includes(only)) throw new Error("--only takes fps, writes or scales");
const argRatio = process.argv.indexOf("--ratio");
const ratio = argRatio > 0 ? Number(process.argv[argRatio + 1]) : 1;
if (!(ratio > 0)) throw new Error("--ratio takes a number, e.g. 2");
const argRounds = process.argv.indexOf("--rounds");
const rounds = argRounds > 0 ? Number(process.argv[argRounds + 1]) : 3;
const argScales = process.argv.indexOf("--scales");
const heldScales = (argScales > 0 ? process.argv[argScales + 1] : "1,0.75,0.5").split(",").map(Number);
if (!(rounds >= 1) || heldScales.some((x) => !(x > 0 && x <= 1))) throw new Error("--rounds takes a count, --scales fractions of 1");
const MiB = 1024 * 1024;

// Size: every file the page downloads (the service worker caches exactly these). The build
// keeps .br and .gz copies beside them for the server to pick from: each file counts once, as
// gzip -9 and as served (its .br copy where there is one, else its gzip -9).
let raw = 0;
let compressed = 0;
let served = 0;
const rows = [];
const precompressed = (name) => name.endsWith(".br") || name.endsWith(".gz");
function sizes(file) {
  const bytes = readFileSync(file);
  const gz = gzipSync(bytes, { level: 9 }).length;
  const br = existsSync(file + ".br") ? statSync(file + ".br").size : gz;
  return { raw: bytes.length, gz, br };
}
for (const name of readdirSync(distFolder).sort()) {
  const file = path.join(distFolder, name);
  if (!statSync(file).isFile() || precompressed(name)) continue;
  const s = sizes(file);
  raw += s.raw;
  compressed += s.gz;
  served += s.br;
  rows.push(`  ${name.padEnd(24)} ${(s.raw / 1024).toFixed(0).padStart(7)} KiB  ${(s.gz / 1024).toFixed(0).padStart(7)} KiB gzip  ${(s.br / 1024).toFixed(0).padStart(7)} KiB served`);
}
console.log(`download: ${(raw / MiB).toFixed(2)} MiB raw, ${(compressed / MiB).toFixed(2)} MiB gzip (goal under 3 MiB), ` +
  `${served.toLocaleString("en")} B as served`);
// A language's full fonts come later, only when it is chosen (fonts/, not in the first visit).
const fontFolder = path.join(distFolder, "fonts");
if (existsSync(fontFolder)) {
  for (const name of readdirSync(fontFolder).sort()) {
    if (precompressed(name)) continue;
    const s = sizes(path.join(fontFolder, name));
    rows.push(`  fonts/${name.padEnd(18)} ${(s.raw / 1024).toFixed(0).padStart(7)} KiB  ${(s.gz / 1024).toFixed(0).padStart(7)} KiB gzip  (when its language is chosen)`);
  }
}
console.log(rows.join("\n"));

const server = await serveDist();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
  const page = await context.newPage();

  if (only === "scales") await frameRateByScale(page);
  if (only !== "writes" && only !== "scales") {
  // First frame: three cold loads (no service worker: each context starts empty).
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const c = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, serviceWorkers: "block" });
    const p = await c.newPage();
    await p.goto(server.url("/?seed=1&scene=menu"));
    await p.waitForFunction(() => window.lanerush && window.lanerush.firstFrameTime() !== null, null, { timeout: 60000 });
    firsts.push(await p.evaluate(() => window.lanerush.firstFrameTime()));
    await c.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame: ${firsts.map((t) => t.toFixed(0)).join(", ")} ms after navigation (median ${firsts[1].toFixed(0)} ms)`);

  // Frame rate: the autopilot plays; frames are counted by the page over the whole window.
  await page.goto(server.url("/?autopilot=1&seed=1"));
  await page.waitForFunction(() => window.lanerush.firstFrameTime() !== null, null, { timeout: 60000 });
  await page.waitForTimeout(2000);
  const result = await page.evaluate(async (ms) => {
    let frames = 0;
    let worst = 0;
    let last = performance.now();
    const start = last;
    // The game's own time per frame on the page's thread, sampled every half second.
    const pageMs = [];
    const sampler = setInterval(() => pageMs.push(window.lanerush.status().frameMs), 500);
    await new Promise((resolve) => {
      const step = (now) => {
        frames += 1;
        worst = Math.max(worst, now - last);
        last = now;
        if (now - start < ms) requestAnimationFrame(step); else resolve();
      };
      requestAnimationFrame(step);
    });
    clearInterval(sampler);
    pageMs.sort((a, b) => a - b);
    const s = window.lanerush.status();
    const canvas = document.getElementById("canvas");
    return { fps: (frames * 1000) / (last - start), worst, distance: s.distance, runs: s.runs,
             pageMs: pageMs[Math.floor(pageMs.length / 2)] ?? 0, pixels: `${canvas.width}x${canvas.height}`,
             scale: s.renderScale ?? 1 };
  }, seconds * 1000);
  console.log(`autopilot at ${width}x${height} (canvas ${result.pixels}): ${result.fps.toFixed(1)} fps over ${seconds} s ` +
              `(goal 60), slowest frame ${result.worst.toFixed(0)} ms; ${result.runs} run(s), ${result.distance} m in the current one; ` +
              `road drawn at ${(result.scale * 100).toFixed(0)} % of the canvas's resolution at the end`);
  console.log(`the game's own work per frame on the page's thread: ${result.pageMs.toFixed(1)} ms (median), ` +
              `of ${(1000 / result.fps).toFixed(1)} ms per frame; the rest is the browser's and the rasteriser's`);
  }

  if (only === "" || only === "writes") await profileWrites(browser);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}

// Frames per second over `seconds`, counted by the page, with the road's resolution at the end.
async function measureFrames(page) {
  return page.evaluate(async (ms) => {
    let frames = 0;
    const start = performance.now();
    let last = start;
    await new Promise((resolve) => {
      const step = (now) => {
        frames += 1;
        last = now;
        if (now - start < ms) requestAnimationFrame(step); else resolve();
      };
      requestAnimationFrame(step);
    });
    const s = window.lanerush.status();
    return { fps: (frames * 1000) / (last - start), scale: s.renderScale ?? 1, pageMs: s.frameMs };
  }, seconds * 1000);
}

async function frameRateByScale(page) {
  await page.goto(server.url("/?autopilot=1&seed=1"));
  await page.waitForFunction(() => window.lanerush.firstFrameTime() !== null, null, { timeout: 60000 });
  await page.waitForTimeout(2000);
  const canHold = await page.evaluate(() => typeof window.lanerush.holdRenderScale === "function");
  const pixels = await page.evaluate(() => `${window.Module.canvas.width}x${window.Module.canvas.height}`);
  const modes = ["own", ...(canHold ? heldScales : [])];
  const results = new Map(modes.map((m) => [m, []]));
  for (let round = 0; round < rounds; ++round) {
    for (const mode of modes) {
      if (canHold) await page.evaluate((m) => window.lanerush.holdRenderScale(m === "own" ? 0 : m), mode);
      // The game's own choice gets time to settle on a resolution before it is measured.
      await page.waitForTimeout(mode === "own" ? 6000 : 1000);
      const r = await measureFrames(page);
      results.get(mode).push(r);
      console.log(`  round ${round + 1}, road ${mode === "own" ? "at the game's choice" : `held at ${mode * 100} %`}: ` +
                  `${r.fps.toFixed(1)} fps (road at ${(r.scale * 100).toFixed(0)} %, the game's own work ${r.pageMs.toFixed(1)} ms a frame)`);
    }
  }
  const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
  console.log(`autopilot at ${width}x${height}@${ratio} (canvas ${pixels}), ${rounds} round(s) of ${seconds} s:`);
  for (const [mode, rs] of results) {
    console.log(`  ${mode === "own" ? "the game's choice" : `held at ${mode * 100} %`}: ${mean(rs.map((r) => r.fps)).toFixed(1)} fps ` +
                `(${rs.map((r) => r.fps.toFixed(1)).join(", ")}), road at ${rs.map((r) => (r.scale * 100).toFixed(0) + " %").join(", ")}`);
  }
}

// A profile write's cost to the frames: the page counts the browser's frames, the frames the
// game drew in them (a drawn frame clears the canvas) and the IndexedDB writes (read-write
// transactions), all from outside the game, so that any build can be measured the same way.
// A frame the game holds for a write shows as a browser frame without a drawing.
async function profileWrites(browser) {
  const c = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
  await c.addInitScript(() => {
    const log = (window.lrBenchLog = { frames: [], writes: [], clears: 0 });
    const clear = WebGL2RenderingContext.prototype.clear;
    WebGL2RenderingContext.prototype.clear = function (...args) {
      log.clears += 1;
      return clear.apply(this, args);
    };
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
      if (mode === "readwrite") log.writes.push(performance.now());
      return transaction.call(this, stores, mode, ...rest);
    };
    let seen = 0;
    const step = (now) => {
      log.frames.push([now, log.clears > seen]);
      seen = log.clears;
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  const p = await c.newPage();
  // A coin is a profile write: the autopilot collects many a minute.
  await p.goto(server.url("/?autopilot=1&seed=2"));
  await p.waitForFunction(() => window.lanerush && window.lanerush.firstFrameTime() !== null, null, { timeout: 60000 });
  await p.waitForTimeout(3000);
  const from = await p.evaluate(() => performance.now());
  await p.waitForTimeout(seconds * 1000);
  const r = await p.evaluate((from) => {
    const log = window.lrBenchLog;
    const frames = log.frames.filter(([t]) => t >= from);
    const writes = log.writes.filter((t) => t >= from && t <= frames[frames.length - 1][0]);
    const drawn = frames.filter(([, d]) => d).map(([t]) => t);
    const gaps = [];
    for (let i = 1; i < drawn.length; ++i) gaps.push([drawn[i - 1], drawn[i] - drawn[i - 1]]);
    // The frame time the game shows across each write: from the last drawn frame before it to
    // the first one after it has been in the browser's hands for a frame.
    const around = writes.map((w) => {
      const g = gaps.find(([start, gap]) => start + gap > w) || [0, 0];
      return g[1];
    });
    const median = (a) => { const b = [...a].sort((x, y) => x - y); return b.length ? b[Math.floor(b.length / 2)] : 0; };
    return {
      seconds: (frames[frames.length - 1][0] - frames[0][0]) / 1000,
      browserFrames: frames.length, held: frames.length - drawn.length, writes: writes.length,
      frameMs: median(gaps.map(([, g]) => g)), aroundMedian: median(around), aroundMax: Math.max(0, ...around),
    };
  }, from);
  console.log(`profile writes: ${r.writes} IndexedDB writes in ${r.seconds.toFixed(0)} s of the autopilot at 360x640; ` +
              `${r.held} of ${r.browserFrames} browser frames drew nothing (${(r.held * 60 / r.seconds).toFixed(1)} a minute)`);
  console.log(`  frame time across a write: median ${r.aroundMedian.toFixed(1)} ms, longest ${r.aroundMax.toFixed(1)} ms ` +
              `(every frame: median ${r.frameMs.toFixed(1)} ms)`);
  await c.close();
}
