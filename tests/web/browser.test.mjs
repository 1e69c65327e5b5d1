// The web build in Debian's Chromium, headless, against build/web/dist served on 127.0.0.1.
// LR_WEB_DIST points at another build, LR_CHROMIUM at another browser binary.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchBrowser, serveDist } from "./harness.mjs";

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

// A fresh browser profile (empty storage) with a phone-sized touch screen.
async function newPhone(options = {}) {
  const context = await browser.newContext({
    viewport: { width: 540, height: 960 },
    deviceScaleFactor: 1,
    hasTouch: true,
    isMobile: false,
    ...options,
  });
  const page = await context.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("pageerror", (e) => problems.push(String(e)));
  return { context, page, problems };
}

async function status(page) {
  return page.evaluate(() => window.lanerush.status());
}

// Waits for the status to satisfy the predicate, polling; the message tells what was seen last.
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

async function booted(page) {
  return waitForStatus(page, (s) => s.scene !== "loading" && s.fps > 0, "the first frames");
}

// Real touches through the DevTools protocol, as a finger makes them.
async function touchSwipe(page, from, to, steps = 6, stepMs = 16) {
  const cdp = await page.context().newCDPSession(page);
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(0) });
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(stepMs);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(i / steps) });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// Held for a few frames, as a finger does: the game reads touches once per frame.
async function touchTap(page, at) {
  await touchSwipe(page, at, at, 1, 150);
}

// The first run's tutorial waits for a touch; a tap in the middle puts it away.
async function passTutorial(page) {
  let s = await status(page);
  for (let i = 0; i < 10 && s.tutorial; ++i) {
    await touchTap(page, { x: 270, y: 600 });
    await page.waitForTimeout(400);
    s = await status(page);
  }
  assert.equal(s.tutorial, false, "the tutorial went away on a tap");
}

// Distinct colours of the page's screenshot, counted by the browser's own PNG decoder.
async function coloursOnScreen(page) {
  const png = (await page.screenshot()).toString("base64");
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, png);
}

describe("web build", () => {
  test("boots without a console error and draws a real picture", async () => {
    const { context, page, problems } = await newPhone();
    await page.goto(server.url("/?seed=1"));
    const s = await booted(page);
    assert.equal(s.scene, "game", "a first launch goes straight into the game");
    await page.waitForTimeout(1500);
    const colours = await coloursOnScreen(page);
    assert.ok(colours > 2000, `the screenshot has only ${colours} colours`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a touch swipe right moves the car to the right lane", async () => {
    const { context, page, problems } = await newPhone();
    await page.goto(server.url("/?seed=1&scene=game"));
    await booted(page);
    await passTutorial(page);
    await waitForStatus(page, (t) => t.distance > 5 && !t.crashed, "the car to drive off");
    assert.equal((await status(page)).lane, 0);
    await touchSwipe(page, { x: 170, y: 600 }, { x: 400, y: 600 });
    const moved = await waitForStatus(page, (t) => t.lane === 1 || t.crashed, "the lane change", 5000);
    assert.equal(moved.lane, 1);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("the autopilot drives past 500 m", async () => {
    // A smaller screen keeps software WebGL near the game's frame rate on a busy machine.
    const { context, page, problems } = await newPhone({ viewport: { width: 360, height: 640 } });
    await page.goto(server.url("/?autopilot=1&seed=1"));
    await booted(page);
    const s = await waitForStatus(page, (t) => t.distance > 500 || t.crashed, "500 m", 180000);
    assert.ok(s.distance > 500, `the first run ended at ${s.distance} m`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("the profile survives a reload and starts offline once the page was visited", async () => {
    const { context, page, problems } = await newPhone();
    await page.goto(server.url("/?autopilot=1&seed=2"));
    await booted(page);
    const earned = await waitForStatus(page, (t) => t.profile.coins >= 3, "some coins", 120000);
    // The service worker has cached the page by the time it controls it.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(500);

    await page.goto(server.url("/?seed=2&scene=menu"));
    const again = await booted(page);
    assert.ok(again.profile.coins >= earned.profile.coins,
      `the profile had ${earned.profile.coins} coins before the reload and ${again.profile.coins} after`);

    await context.setOffline(true);
    await page.reload();
    const offline = await booted(page);
    assert.equal(offline.scene, "menu");
    assert.ok(offline.profile.coins >= earned.profile.coins);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a second page of the game waits for the first and cannot overwrite its coins", async () => {
    const { context, page: first, problems } = await newPhone();
    await first.goto(server.url("/?autopilot=1&seed=2"));
    await booted(first);
    await waitForStatus(first, (t) => t.profile.coins >= 3, "some coins", 120000);

    // The same profile in a second tab, whose bot would play and save runs of its own.
    const second = await context.newPage();
    second.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
    second.on("pageerror", (e) => problems.push(String(e)));
    await second.goto(server.url("/?autopilot=1&seed=4"));
    await second.waitForFunction(() => document.getElementById("notice").style.display === "block", null, { timeout: 15000 });
    assert.match(await second.textContent("#notice"), /already open in another tab/);
    const waiting = await status(second);
    assert.equal(waiting.scene, "loading");
    assert.equal(waiting.otherPage, true);

    // The first page plays on and saves more; the second does not start meanwhile.
    const before = (await status(first)).profile.coins;
    const later = await waitForStatus(first, (t) => t.profile.coins > before, "more coins in the first page", 120000);
    assert.equal((await status(second)).scene, "loading");

    // Closing the first hands the profile over, with everything the first saved.
    await first.close();
    const took = await booted(second);
    assert.ok(took.profile.coins >= later.profile.coins,
      `the first page had saved ${later.profile.coins} coins; the second started with ${took.profile.coins}`);
    assert.equal(await second.evaluate(() => document.getElementById("notice").style.display), "none");
    await second.close();

    // And storage holds them: a new page reads at least as many.
    const third = await context.newPage();
    await third.goto(server.url("/?seed=2&scene=menu"));
    const stored = await booted(third);
    assert.ok(stored.profile.coins >= later.profile.coins,
      `${later.profile.coins} coins were saved, ${stored.profile.coins} are stored`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a link of the privacy panel opens an https address in a new tab", async () => {
    const { context, page, problems } = await newPhone();
    // A first launch skips the menu for the tutorial run; a returning player sees the menu.
    await page.goto(server.url("/?seed=3&scene=game"));
    await booted(page);
    await passTutorial(page);
    await page.waitForTimeout(500);
    await page.goto(server.url("/?seed=3&scene=menu"));
    assert.equal((await booted(page)).scene, "menu");
    const button = await page.evaluate(() => window.lanerush.find("Privacy Button"));
    assert.ok(button, "the menu has its privacy button");
    await touchTap(page, { x: button.x + button.width / 2, y: button.y + button.height / 2 });
    // The links are at the end of the policy: the player scrolls the panel up to them.
    const textPath = "Privacy Policy/Panel/Scroll View/Content/Text";
    let view = null;
    for (let i = 0; i < 20 && !view; ++i) {
      await page.waitForTimeout(200);
      view = await page.evaluate(() => window.lanerush.find("Privacy Policy/Panel/Scroll View"));
    }
    assert.ok(view, "the privacy panel opened");
    const visible = (l) => l.y >= view.y && l.y + l.height <= view.y + view.height;
    let link = null;
    for (let i = 0; i < 8 && !link; ++i) {
      const text = await page.evaluate((p) => window.lanerush.find(p), textPath);
      assert.ok(text && text.links.length > 0, "the policy has links");
      link = text.links.find(visible) ?? null;
      if (!link) {
        const x = view.x + view.width / 2;
        await touchSwipe(page, { x, y: view.y + view.height * 0.8 }, { x, y: view.y + view.height * 0.3 }, 8, 30);
        await page.waitForTimeout(600);
      }
    }
    assert.ok(link, "a link scrolled into view");
    // Nothing leaves the machine: the new tab's request is answered here.
    await context.route((url) => !url.href.startsWith(server.url("/")), (route) => route.fulfill({ body: "ok" }));
    const [tab] = await Promise.all([
      context.waitForEvent("page", { timeout: 10000 }),
      touchTap(page, { x: link.x + link.width / 2, y: link.y + link.height / 2 }),
    ]);
    await tab.waitForLoadState().catch(() => {});
    const opened = new URL(tab.url());
    assert.equal(opened.protocol, "https:");
    assert.equal(opened.href, link.id);
    // The game's page cannot be reached from the opened tab.
    assert.equal(await tab.evaluate(() => window.opener), null);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
