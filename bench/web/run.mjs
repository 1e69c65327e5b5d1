// The web build's figures: download size of build/web/dist (raw and gzip-compressed), time from
// navigation to the first drawn frame, and the autopilot's frames per second at 540 x 960 in
// headless Chromium with SwiftShader (software WebGL).
//
//   node bench/web/run.mjs [--seconds S] [--size WxH]     (after scripts/play --web --build-only)
// --size changes the page's size for the frame rate (default 540x960): against the default it
// tells how much of a frame is the rasteriser's, which grows with the pixels.
// It runs with the browser tests' node modules: cd tests/web && npm ci first.
import { readdirSync, readFileSync, statSync } from "node:fs";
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
const MiB = 1024 * 1024;

// Size: every file the page downloads (the service worker caches exactly these).
let raw = 0;
let compressed = 0;
const rows = [];
for (const name of readdirSync(distFolder).sort()) {
  const file = path.join(distFolder, name);
  if (!statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  compressed += gz;
  rows.push(`  ${name.padEnd(24)} ${(bytes.length / 1024).toFixed(0).padStart(7)} KiB  ${(gz / 1024).toFixed(0).padStart(7)} KiB gzip`);
}
console.log(`download: ${(raw / MiB).toFixed(2)} MiB raw, ${(compressed / MiB).toFixed(2)} MiB gzip (goal under 3 MiB)`);
console.log(rows.join("\n"));

const server = await serveDist();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  const page = await context.newPage();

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
             pageMs: pageMs[Math.floor(pageMs.length / 2)] ?? 0, pixels: `${canvas.width}x${canvas.height}` };
  }, seconds * 1000);
  console.log(`autopilot at ${width}x${height} (canvas ${result.pixels}): ${result.fps.toFixed(1)} fps over ${seconds} s ` +
              `(goal 60), slowest frame ${result.worst.toFixed(0)} ms; ${result.runs} run(s), ${result.distance} m in the current one`);
  console.log(`the game's own work per frame on the page's thread: ${result.pageMs.toFixed(1)} ms (median), ` +
              `of ${(1000 / result.fps).toFixed(1)} ms per frame; the rest is the browser's and the rasteriser's`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
