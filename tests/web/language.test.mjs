// The web build in Japanese: the page ships only small cuts of the CJK faces, so the menu draws
// its Japanese texts only once the full face has been fetched; the service worker keeps that face
// for the next visit, offline too. LR_LANG_SHOTS=FOLDER also saves the menu and a run there.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, statSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { distFolder, launchBrowser, serveDist } from "./harness.mjs";

let server;
let browser;

before(async () => {
  server = await serveDist();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const fullFont = "NotoSansCJKjp-Regular.otf";

async function newPhone() {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, hasTouch: true });
  const page = await context.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("pageerror", (e) => problems.push(String(e)));
  // Every font the page fetched, with the bytes it got.
  const fonts = [];
  page.on("response", async (r) => {
    if (!new URL(r.url()).pathname.includes("/fonts/")) return;
    const body = await r.body().catch(() => null);
    fonts.push({ name: path.basename(new URL(r.url()).pathname), status: r.status(), bytes: body ? body.length : -1 });
  });
  return { context, page, problems, fonts };
}

const status = (page) => page.evaluate(() => window.lanerush.status());

async function waitForStatus(page, predicate, what, timeoutMs = 60000) {
  const started = Date.now();
  let last = null;
  while (Date.now() - started < timeoutMs) {
    last = await status(page).catch(() => null);
    if (last && predicate(last)) return last;
    await page.waitForTimeout(200);
  }
  assert.fail(`timed out waiting for ${what}; last status ${JSON.stringify(last)}`);
}

const japaneseMenu = (s) => s.scene === "menu" && s.fps > 0 && s.language === "ja" && s.labels > 0;

async function touchTap(page, at) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at, id: 1 }] });
  await page.waitForTimeout(150);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

describe("the game in Japanese", () => {
  test("without the full font the menu shows missing glyphs and the game goes on", async () => {
    // The status hook has to see the boxes, or the next test would pass on any page.
    const { context, page, problems } = await newPhone();
    await page.route("**/fonts/**", (route) => route.fulfill({ status: 404, body: "" }));
    await page.goto(server.url("/?lang=ja&scene=menu&seed=7"));
    await waitForStatus(page, japaneseMenu, "the Japanese menu");
    await page.waitForTimeout(1500);
    const s = await status(page);
    assert.ok(s.missingGlyphs > 0, `the small cut alone drew every label: ${JSON.stringify(s)}`);
    assert.equal(s.scene, "menu");
    // The browser reports each refused font itself; nothing else may go wrong.
    assert.deepEqual(problems.filter((p) => !p.includes("404 (Not Found)")), []);
    await context.close();
  });

  test("fetches the full Japanese face, draws the menu with it, and again offline", async () => {
    const { context, page, problems, fonts } = await newPhone();
    await page.goto(server.url("/?lang=ja&scene=menu&seed=7"));
    const drawn = await waitForStatus(page, (s) => japaneseMenu(s) && s.missingGlyphs === 0,
      "the Japanese menu without missing glyphs");
    const fetched = fonts.find((f) => f.name === fullFont);
    assert.ok(fetched, `the page never fetched ${fullFont}: ${JSON.stringify(fonts)}`);
    assert.equal(fetched.status, 200);
    assert.equal(fetched.bytes, statSync(path.join(distFolder, "fonts", fullFont)).size);
    assert.ok(drawn.labels > 3, `only ${drawn.labels} labels on the menu`);

    const shots = process.env.LR_LANG_SHOTS;
    if (shots) {
      mkdirSync(shots, { recursive: true });
      await page.waitForTimeout(1500);
      await page.screenshot({ path: path.join(shots, "web-ja-menu.png") });
    }

    // The worker keeps the fetched face in its cache; then the page works without the network.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cached = () => page.evaluate(async (name) => {
      for (const key of await caches.keys()) {
        const cache = await caches.open(key);
        for (const request of await cache.keys()) if (request.url.endsWith("/fonts/" + name)) return true;
      }
      return false;
    }, fullFont);
    for (let i = 0; i < 100 && !(await cached()); ++i) await page.waitForTimeout(250);
    assert.ok(await cached(), `the service worker never cached ${fullFont}`);
    await context.setOffline(true);
    await page.reload();
    const offline = await waitForStatus(page, (s) => japaneseMenu(s) && s.missingGlyphs === 0,
      "the Japanese menu offline without missing glyphs");
    assert.equal(offline.labels, drawn.labels);

    if (shots) {
      await page.goto(server.url("/?lang=ja&seed=7"));
      await waitForStatus(page, (s) => s.tutorial && s.language === "ja", "the tutorial");
      for (let i = 0; i < 10 && (await status(page)).tutorial; ++i) {
        await touchTap(page, { x: 270, y: 600 });
        await page.waitForTimeout(500);
      }
      const run = await waitForStatus(page, (s) => s.distance > 60, "the run");
      assert.equal(run.missingGlyphs, 0, `the run drew missing glyphs: ${JSON.stringify(run)}`);
      await page.screenshot({ path: path.join(shots, "web-ja-run.png") });
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
});

// A build without the fetched fonts cannot pass the tests above; say so plainly.
if (!existsSync(path.join(distFolder, "fonts", fullFont))) {
  console.error(`language.test: ${distFolder}/fonts/${fullFont} is missing: the web build did not cut it`);
}
