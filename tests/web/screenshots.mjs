// Screenshots of the web build in headless Chromium on four screens (two phones, a tablet, a
// phone on its side), each at its own device pixel ratio: the menu, a run, the dead screen and
// the garage, as SHAPE-SCREEN.png (390x844@3-menu.png ...). A first run is driven straight into
// the traffic; the menu and the garage show what it earned.
//   node tests/web/screenshots.mjs [OUT_FOLDER]     (default docs/screenshots/web)
//   node tests/web/screenshots.mjs --manifest       the app store's two (web/screenshot-*.jpg)
import { mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser, serveDist } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const manifest = process.argv[2] === "--manifest";
const out = manifest ? path.join(here, "../../web")
  : path.resolve(process.argv[2] || path.join(here, "../../docs/screenshots/web"));
mkdirSync(out, { recursive: true });

const screens = manifest
  ? [{ width: 390, height: 844, ratio: 2 }]
  : [
    { width: 390, height: 844, ratio: 3 },
    { width: 412, height: 915, ratio: 2.625 },
    { width: 1024, height: 1366, ratio: 2 },
    { width: 844, height: 390, ratio: 3 },
  ];

const server = await serveDist();
const browser = await launchBrowser();

async function shoot({ width, height, ratio }) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const status = () => page.evaluate(() => window.lanerush.status());
  const find = (name) => page.evaluate((n) => window.lanerush.find(n), name);
  async function until(predicate, what, timeoutMs = 180000) {
    const started = Date.now();
    for (;;) {
      const s = await status().catch(() => null);
      if (s && predicate(s)) return s;
      if (Date.now() - started > timeoutMs) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
      await page.waitForTimeout(200);
    }
  }
  async function touch(x, y) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await page.waitForTimeout(150);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
  }
  const name = `${width}x${height}@${ratio}`;
  async function shot(screen) {
    const file = manifest ? path.join(out, `screenshot-${screen}.jpg`) : path.join(out, `${name}-${screen}.png`);
    await page.screenshot(manifest ? { path: file, type: "jpeg", quality: 80 } : { path: file });
    console.log(`screenshots: ${file}`);
  }
  try {
    await page.goto(server.url("/?seed=7"));
    await until((s) => s.tutorial, "the tutorial");
    const r = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().toJSON());
    // A busy machine may miss a touch before the tutorial is ready for it: touch until it goes.
    for (let i = 0; i < 10 && (await status()).tutorial; ++i) {
      await touch(r.left + r.width / 2, r.top + r.height * 0.6);
      await page.waitForTimeout(500);
    }
    await until((s) => s.distance > 60, "the run");
    await shot("run");
    await until((s) => s.crashed, "the crash");
    for (let i = 0; i < 60; ++i) {
      const b = await find("Dead Screen/Dead Buttons/Garage");
      if (b && b.pressable) break;
      await page.waitForTimeout(250);
    }
    await page.waitForTimeout(500);
    if (!manifest) await shot("dead-screen");
    await page.goto(server.url("/?seed=7&scene=menu"));
    await until((s) => s.scene === "menu" && s.fps > 0, "the menu");
    await page.waitForTimeout(2500);
    if (!manifest) await shot("menu");
    await page.goto(server.url("/?seed=7&scene=garage"));
    await until((s) => s.scene === "garage" && s.fps > 0, "the garage");
    await page.waitForTimeout(2500);
    await shot("garage");
  } finally {
    await context.close();
  }
}

try {
  for (const screen of screens) await shoot(screen);
} finally {
  await browser.close();
  await server.close();
}
