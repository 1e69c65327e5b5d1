// The web build in other scripts: the page ships only small cuts of the Arabic, Devanagari and CJK
// faces (the language list's names), so an English visit downloads none of them, and a menu in
// Japanese or Arabic draws its texts once the full face has been fetched; the service worker
// keeps that face for the next visit, offline too. LR_LANG_SHOTS=FOLDER also saves the Japanese
// menu and a run there.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync } from "node:fs";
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
// The languages' names as the language list writes them, each in its own script.
const ownNames = ["العربية", "हिन्दी", "日本語", "한국어", "简体中文"];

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

const menuIn = (code) => (s) => s.scene === "menu" && s.fps > 0 && s.language === code && s.labels > 0;
const japaneseMenu = menuIn("ja");

// Presses a button the way a screen reader does (the page's reader layer), by its name.
async function pressNamed(page, name) {
  const started = Date.now();
  while (Date.now() - started < 20000) {
    const id = await page.evaluate((wanted) => {
      const item = window.lanerush.screen().find((i) => i.role === "button" && i.name === wanted && i.enabled !== false);
      return item ? item.id : null;
    }, name);
    if (id) return page.evaluate((which) => window.Module.ccall("lr_web_press", "number", ["string"], [which]), id);
    await page.waitForTimeout(200);
  }
  assert.fail(`no button named ${name}: ${JSON.stringify(await page.evaluate(() => window.lanerush.screen()))}`);
}

async function touchTap(page, at) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at, id: 1 }] });
  await page.waitForTimeout(150);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

describe("the game in other scripts", () => {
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

  test("an English visit downloads no other script's face, and the language list names each language in itself", async () => {
    const { context, page, problems, fonts } = await newPhone();
    await page.goto(server.url("/?lang=en&scene=menu&seed=7"));
    await waitForStatus(page, menuIn("en"), "the English menu");
    await pressNamed(page, "LANGUAGE");
    const started = Date.now();
    let names = [];
    while (Date.now() - started < 20000) {
      names = (await page.evaluate(() => window.lanerush.screen())).map((i) => i.name);
      if (ownNames.every((n) => names.includes(n))) break;
      await page.waitForTimeout(200);
    }
    for (const n of ownNames) assert.ok(names.includes(n), `the language list has no ${n}: ${JSON.stringify(names)}`);
    await page.waitForTimeout(1000);
    const s = await status(page);
    assert.equal(s.missingGlyphs, 0, `the small cuts left glyphs out of the language list: ${JSON.stringify(s)}`);
    assert.deepEqual(fonts, [], "an English visit fetched a language's faces");
    // And the data file it did download carries only small cuts of the faces fetched later.
    const packed = {};
    for (const m of readFileSync(path.join(distFolder, "lanerush.js"), "utf8")
      .matchAll(/"filename":"\/fonts\/([^"]+)","start":(\d+),"end":(\d+)/g)) packed[m[1]] = Number(m[3]) - Number(m[2]);
    const late = readdirSync(path.join(distFolder, "fonts"));
    assert.ok(late.length >= 10, `only ${late.length} faces are fetched late: ${late}`);
    for (const name of late) {
      const full = statSync(path.join(distFolder, "fonts", name)).size;
      assert.ok(packed[name] > 0 && packed[name] * 4 < full,
        `the data file carries ${packed[name]} of ${full} bytes of ${name}`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  for (const { code, language, font } of [
    { code: "ja", language: "Japanese", font: fullFont },
    { code: "ar", language: "Arabic", font: "NotoSansArabic-Regular.ttf" },
  ]) {
    test(`fetches the full ${language} face, draws the menu with it, and again offline`, async () => {
      const { context, page, problems, fonts } = await newPhone();
      await page.goto(server.url(`/?lang=${code}&scene=menu&seed=7`));
      const drawn = await waitForStatus(page, (s) => menuIn(code)(s) && s.missingGlyphs === 0,
        `the ${language} menu without missing glyphs`);
      const fetched = fonts.find((f) => f.name === font);
      assert.ok(fetched, `the page never fetched ${font}: ${JSON.stringify(fonts)}`);
      assert.equal(fetched.status, 200);
      assert.equal(fetched.bytes, statSync(path.join(distFolder, "fonts", font)).size);
      assert.ok(drawn.labels > 3, `only ${drawn.labels} labels on the menu`);

      const shots = code === "ja" ? process.env.LR_LANG_SHOTS : undefined;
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
      }, font);
      for (let i = 0; i < 100 && !(await cached()); ++i) await page.waitForTimeout(250);
      assert.ok(await cached(), `the service worker never cached ${font}`);
      await context.setOffline(true);
      await page.reload();
      const offline = await waitForStatus(page, (s) => menuIn(code)(s) && s.missingGlyphs === 0,
        `the ${language} menu offline without missing glyphs`);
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
  }
});

// A build without the fetched fonts cannot pass the tests above; say so plainly.
if (!existsSync(path.join(distFolder, "fonts", fullFont))) {
  console.error(`language.test: ${distFolder}/fonts/${fullFont} is missing: the web build did not cut it`);
}
