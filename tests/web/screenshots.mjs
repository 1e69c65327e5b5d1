// Screenshots of the web build in headless Chromium at 1080 x 1920 (a 540 x 960 screen at two
// device pixels per CSS pixel): menu, run, helicopter attack, dead screen and garage.
//   node tests/web/screenshots.mjs [OUT_FOLDER]     (default docs/screenshots/web)
// LR_SEED picks the road (default 1); a road whose autopilot run meets the attack gives all five.
import { mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser, serveDist } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(process.argv[2] || path.join(here, "../../docs/screenshots/web"));
mkdirSync(out, { recursive: true });

const server = await serveDist();
const browser = await launchBrowser();
const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2, hasTouch: true });
const page = await context.newPage();
const status = () => page.evaluate(() => window.lanerush.status());
async function until(predicate, what, timeoutMs = 600000) {
  const started = Date.now();
  for (;;) {
    const s = await status().catch(() => null);
    if (s && predicate(s)) return s;
    if (Date.now() - started > timeoutMs) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await page.waitForTimeout(250);
  }
}
async function shot(name) {
  await page.screenshot({ path: path.join(out, name) });
  console.log(`screenshots: ${path.join(out, name)}`);
}

try {
  // A run by the autopilot: the run, the helicopter's attack and the dead screen.
  const seed = process.env.LR_SEED || "1";
  await page.goto(server.url(`/?autopilot=1&seed=${seed}`));
  await until((s) => s.scene === "game" && s.distance > 150, "the run");
  await shot("run.png");
  const attack = await until((s) => s.helicopter === "attack" || s.crashed, "the helicopter");
  if (attack.helicopter === "attack") {
    await page.waitForTimeout(3000);
    await shot("helicopter-attack.png");
  } else {
    console.log("screenshots: the run ended before the helicopter came");
  }
  await until((s) => s.crashed, "the crash");
  await page.waitForTimeout(2500);
  await shot("dead-screen.png");
  // The same profile, now a returning player's.
  await page.goto(server.url(`/?scene=menu&seed=${seed}`));
  await until((s) => s.scene === "menu" && s.fps > 0, "the menu");
  await page.waitForTimeout(2500);
  await shot("menu.png");
  await page.goto(server.url(`/?scene=garage&seed=${seed}`));
  await until((s) => s.scene === "garage" && s.fps > 0, "the garage");
  await page.waitForTimeout(2500);
  await shot("garage.png");
} finally {
  await browser.close();
  await server.close();
}
