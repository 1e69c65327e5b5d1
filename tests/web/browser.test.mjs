// The web build in Debian's Chromium, headless, against build/web/dist served on 127.0.0.1.
// LR_WEB_DIST points at another build, LR_CHROMIUM at another browser binary.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchBrowser, serveDist } from "./harness.mjs";
import { applyLayout, layouts, settledDrawing } from "./layout.mjs";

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

async function find(page, name) {
  return page.evaluate((n) => window.lanerush.find(n), name);
}

// Waits for the widget to be on screen; fails naming it.
async function waitForWidget(page, name, timeoutMs = 20000) {
  const started = Date.now();
  while (Date.now() - started < timeoutMs) {
    const found = await find(page, name);
    if (found) return found;
    await page.waitForTimeout(100);
  }
  assert.fail(`${name} never showed; the game was at ${JSON.stringify(await status(page))}`);
}

// Pixels of the region (CSS pixels of the page) within `tolerance` of the colour.
async function pixelsOfColour(page, clip, [r, g, b], tolerance = 4) {
  const png = (await page.screenshot({ clip })).toString("base64");
  return page.evaluate(async ({ data, r, g, b, tolerance }) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const context = c.getContext("2d");
    context.drawImage(image, 0, 0);
    const px = context.getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (Math.abs(px[i] - r) <= tolerance && Math.abs(px[i + 1] - g) <= tolerance && Math.abs(px[i + 2] - b) <= tolerance) ++n;
    }
    return n;
  }, { data: png, r, g, b, tolerance });
}

// The page as a screen reader sees it: Chromium's accessibility tree through the DevTools
// protocol, its buttons by name, and "activate" as a reader does it (a click on the node).
async function readerButtons(cdp) {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  return nodes.filter((n) => !n.ignored && n.role && n.role.value === "button").map((n) => ({
    name: n.name ? n.name.value : "",
    disabled: (n.properties || []).some((p) => p.name === "disabled" && p.value.value === true),
    node: n.backendDOMNodeId,
  }));
}

async function readerTextNode(cdp, text) {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const words = nodes.find((n) => !n.ignored && n.role && n.role.value === "StaticText" && n.name && n.name.value === text);
  // The text's own element: the paragraph above its words.
  for (let n = words; n; n = byId.get(n.parentId)) if (n.role && n.role.value === "paragraph") return n.backendDOMNodeId;
  return null;
}

async function readerActivate(cdp, backendNodeId) {
  const { object } = await cdp.send("DOM.resolveNode", { backendNodeId });
  await cdp.send("Runtime.callFunctionOn", { objectId: object.objectId, functionDeclaration: "function () { this.click(); }" });
}

// Waits until the reader finds every one of the names as a button it can press.
async function waitForReaderButtons(page, cdp, names, what, timeoutMs = 20000) {
  const started = Date.now();
  let buttons = [];
  while (Date.now() - started < timeoutMs) {
    buttons = await readerButtons(cdp);
    if (names.every((name) => buttons.some((b) => b.name === name && !b.disabled))) return buttons;
    await page.waitForTimeout(200);
  }
  assert.fail(`${what}: the reader never found all of ${JSON.stringify(names)}; it found ` +
    `${JSON.stringify(buttons.map((b) => b.name + (b.disabled ? " (disabled)" : "")))}; the game was at ${JSON.stringify(await status(page))}`);
}

async function readerPress(page, cdp, name) {
  const button = (await readerButtons(cdp)).find((b) => b.name === name && !b.disabled);
  assert.ok(button, `no button "${name}" to press`);
  await readerActivate(cdp, button.node);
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

  test("what is tapped is what happens at every pixel ratio, shape and orientation", async () => {
    const { context, page, problems } = await newPhone({ isMobile: true });
    const cdp = await context.newCDPSession(page);
    const all = layouts();
    let next = 0;
    let layout = null;
    const seen = new Set();
    // Each step of the walk happens at the next shape and ratio.
    const reshape = async () => {
      layout = all[next++ % all.length];
      await applyLayout(cdp, layout);
      await settledDrawing(page);
      seen.add(layout.name);
    };
    // A real touch on the middle of the named widget, which has to be whole on the canvas.
    const tap = async (name) => {
      // A scene fades in under a curtain that takes every touch, and screens slide in: the
      // touch waits for the curtain to go and the widget to stand still.
      for (let i = 0; i < 50 && (await find(page, "Fader/Curtain")); ++i) await page.waitForTimeout(100);
      let box = await waitForWidget(page, name);
      for (let i = 0; i < 40; ++i) {
        await page.waitForTimeout(150);
        const again = await waitForWidget(page, name);
        const still = Math.abs(again.x - box.x) < 0.5 && Math.abs(again.y - box.y) < 0.5 && again.pressable;
        box = again;
        if (still) break;
      }
      const canvas = await page.evaluate(() => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      });
      const inside = box.x >= canvas.x - 1 && box.y >= canvas.y - 1 &&
        box.x + box.width <= canvas.x + canvas.width + 1 && box.y + box.height <= canvas.y + canvas.height + 1;
      assert.ok(inside, `${layout.name}: ${name} ${JSON.stringify(box)} lies outside the canvas ${JSON.stringify(canvas)}`);
      await touchTap(page, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
    };
    const expect = async (predicate, what) => waitForStatus(page, predicate, `${what} at ${layout.name}`, 10000);
    const expectWidget = async (name, shown, what) => {
      for (let i = 0; i < 50; ++i) {
        if (Boolean(await find(page, name)) === shown) return;
        await page.waitForTimeout(100);
      }
      assert.fail(`${what} at ${layout.name}: ${name} is ${shown ? "not " : ""}on screen`);
    };

    // A first launch: the tutorial run.
    await page.goto(server.url("/?seed=7"));
    await booted(page);
    await reshape();
    await waitForStatus(page, (s) => s.tutorial, "the tutorial");
    const middle = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height * 0.6 };
    });
    await touchTap(page, middle);
    await expect((s) => !s.tutorial, "the tutorial going away on a touch");

    await reshape();
    await tap("Pause Button");
    await expectWidget("Pause Screen", true, "the pause button pausing");
    await reshape();
    await tap("Pause Screen/Controls/Resume");
    await expectWidget("Pause Screen", false, "RESUME resuming");

    // Driving straight on, the car meets the traffic; the dead screen's GARAGE opens the garage.
    // The results and a rank-up may come first, each put away as a player would.
    // On a loaded machine a tap on the dead screen can come to nothing (seen once in CI), so the
    // button is tapped again until the outcome shows; once the fader's curtain is up, it took.
    const leaveDeadScreen = async (button, outcome, what) => {
      await waitForStatus(page, (s) => s.crashed, "the crash", 120000);
      await reshape();
      let tapped = false;
      for (let i = 0; i < 200; ++i) {
        if (outcome(await status(page))) break;
        const again = tapped ? await find(page, button) : null;
        if (await find(page, "Fader/Curtain")) {
          // The tap took: the next scene is on its way.
        } else if (await find(page, "Rank Up/Next Button")) await tap("Rank Up/Next Button");
        else if (await find(page, "Results")) await touchTap(page, middle);
        else if (again && again.pressable) {
          await touchTap(page, { x: again.x + again.width / 2, y: again.y + again.height / 2 });
        } else if (!tapped && (await find(page, button))) {
          await tap(button);
          tapped = true;
        }
        await page.waitForTimeout(300);
      }
      await expect(outcome, what);
    };
    await leaveDeadScreen("Dead Screen/Dead Buttons/Garage", (s) => s.scene === "garage", "the dead screen's GARAGE");

    const menuAndBack = [
      ["Exit Button", (s) => s.scene === "menu", "the garage's BACK"],
      ["Records Button", "Records", "RECORDS"],
      ["Records/Panel/Close Button", "!Records", "the records' CLOSE"],
      ["Garage Button", (s) => s.scene === "garage", "the menu's GARAGE"],
    ];
    const doStep = async ([name, outcome, what]) => {
      await reshape();
      await tap(name);
      if (typeof outcome === "function") await expect(outcome, what);
      else await expectWidget(outcome.replace("!", ""), !outcome.startsWith("!"), what);
    };
    for (const step of menuAndBack) await doStep(step);
    await doStep(menuAndBack[0]);
    await doStep(["Start Button", (s) => s.scene === "game" && !s.crashed, "START"]);
    await reshape();
    await tap("Pause Button");
    await expectWidget("Pause Screen", true, "the pause button pausing");
    // The rest of the shapes: the menu's screens, round and round.
    await doStep(["Pause Screen/Controls/Resume", "!Pause Screen", "RESUME"]);
    await leaveDeadScreen("Dead Screen/Dead Buttons/Menu", (s) => s.scene === "menu", "the dead screen's MENU");
    const rounds = [menuAndBack[3], menuAndBack[0], menuAndBack[1], menuAndBack[2]];
    for (let i = 0; seen.size < all.length; ++i) await doStep(rounds[i % rounds.length]);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a hidden page is silent and plays on its return; the tab keeps the game's name", async () => {
    const { context, page, problems } = await newPhone();
    await page.goto(server.url("/?seed=8&scene=game"));
    await booted(page);
    assert.equal(await page.title(), "Lane Rush");
    // A touch unlocks the sound (and puts the tutorial away).
    await passTutorial(page);
    await page.waitForFunction(() => window.lanerush.sound().some((s) => s === "running"), null, { timeout: 10000 });
    // The page goes to the background as when the player switches apps.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await page.waitForFunction(() => window.lanerush.sound().every((s) => s !== "running"), null, { timeout: 5000 });
    assert.equal((await status(page)).paused, true, "the game heard that it went to the background");
    await setHidden(false);
    await page.waitForFunction(() => window.lanerush.sound().some((s) => s === "running"), null, { timeout: 5000 });
    assert.equal(await page.title(), "Lane Rush");
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a lost WebGL context comes back with everything drawn again, the ?dev=1 overlay too", async () => {
    const { context, page, problems } = await newPhone();
    // A first run: its tutorial holds the picture still, with the overlay's panels over it.
    await page.goto(server.url("/?seed=1&scene=game&dev=1"));
    await booted(page);
    await page.waitForTimeout(2000);
    const before = await coloursOnScreen(page);
    assert.ok(before > 2000, `the run has only ${before} colours`);
    // The overlay's debug panel, on the left below the coin boxes: the title bar of an ImGui
    // panel in its dark style is rgb(10, 10, 10), a colour the road and the sky never have.
    const panel = { x: 0, y: 90, width: 270, height: 420 };
    const titleBar = [10, 10, 10];
    const overlayBefore = await pixelsOfColour(page, panel, titleBar);
    assert.ok(overlayBefore > 300, `the dev overlay's panel shows only ${overlayBefore} pixels of its title bar`);
    await page.evaluate(() => {
      window.lostContext = window.Module.canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
      window.lostContext.loseContext();
    });
    await waitForStatus(page, (s) => s.contextLost, "the context to go", 5000);
    await page.waitForTimeout(300);
    const blank = await coloursOnScreen(page);
    await page.evaluate(() => window.lostContext.restoreContext());
    const back = await waitForStatus(page, (s) => !s.contextLost && s.contextRestores === 1, "the context to come back", 5000);
    assert.equal(back.scene, "game");
    await page.waitForTimeout(1000);
    const after = await coloursOnScreen(page);
    // The meshes, the sky and the glyph atlas all made again: as rich a picture as before.
    assert.ok(after > 2000 && after > before * 0.5,
      `after the context came back the run has ${after} colours (${before} before, ${blank} while lost)`);
    assert.ok(blank < 50, `while the context was lost the screen still had ${blank} colours`);
    const overlayAfter = await pixelsOfColour(page, panel, titleBar);
    assert.ok(overlayAfter > overlayBefore * 0.8,
      `the dev overlay came back with ${overlayAfter} pixels of its title bar (${overlayBefore} before)`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a reload at once after a pickup or a crash keeps it, while the game never waits for storage", async () => {
    const { context, page, problems } = await newPhone({ viewport: { width: 360, height: 640 } });
    await page.goto(server.url("/?autopilot=1&seed=2"));
    await booted(page);
    // The moment the profile has a coin more, the page is reloaded: no time for a later flush.
    for (const round of [1, 2]) {
      const had = (await status(page)).profile.coins;
      const earned = await page.waitForFunction((had) => {
        const s = window.lanerush.status();
        return s.profile.coins > had || s.crashed ? s : null;
      }, had, { timeout: 120000, polling: "raf" }).then((h) => h.jsonValue());
      await page.reload();
      const again = await booted(page);
      assert.ok(again.profile.coins >= earned.profile.coins,
        `round ${round}: ${earned.profile.coins} coins before the reload, ${again.profile.coins} after`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("WATCH plays a run of the records back with its sound, from a finger-sized button", async () => {
    for (const viewport of [{ width: 360, height: 640 }, { width: 390, height: 844 }]) {
      const { context, page, problems } = await newPhone({ viewport, deviceScaleFactor: 3, isMobile: true });
      // A first run, driven straight into the traffic, for the records.
      await page.goto(server.url("/?seed=7"));
      await booted(page);
      await passTutorial(page);
      await waitForStatus(page, (s) => s.crashed, "the crash", 120000);
      await page.waitForTimeout(1000);
      await page.goto(server.url("/?seed=7&scene=menu"));
      await booted(page);
      for (let i = 0; i < 50 && (await find(page, "Fader/Curtain")); ++i) await page.waitForTimeout(100);
      const records = await waitForWidget(page, "Records Button");
      await page.waitForTimeout(300);
      await touchTap(page, { x: records.x + records.width / 2, y: records.y + records.height / 2 });
      const watch = await waitForWidget(page, "Records/Panel/Rows/Runs/Run 1/Watch Button");
      assert.ok(watch.width >= 48 && watch.height >= 48,
        `at ${viewport.width}x${viewport.height} WATCH is ${watch.width.toFixed(1)} x ${watch.height.toFixed(1)} CSS px`);
      const soundBefore = (await page.evaluate(() => window.lanerush.sound())).length;
      await touchTap(page, { x: watch.x + watch.width / 2, y: watch.y + watch.height / 2 });
      const watching = await waitForStatus(page, (s) => s.watching > 0, "the replay to start", 10000);
      assert.equal(watching.scene, "menu", "the game waits in its menu under the replay");
      // The replay is heard on a sound device of its own.
      await page.waitForFunction((n) => {
        const states = window.lanerush.sound();
        return states.length > n && states[states.length - 1] === "running";
      }, soundBefore, { timeout: 10000 });
      await page.waitForTimeout(1500);
      const colours = await coloursOnScreen(page);
      assert.ok(colours > 2000, `the replay shows only ${colours} colours`);
      // A touch ends it; the records are where they were. The touch lands mid-screen: 200 px
      // above the first row's WATCH was above the page itself on a short phone.
      await touchTap(page, { x: viewport.width / 2, y: viewport.height / 2 });
      await waitForStatus(page, (s) => s.watching === 0, "the replay to end on a touch", 10000);
      assert.ok(await find(page, "Records"), "the records are back");
      assert.deepEqual(problems, []);
      await context.close();
    }
  });

  test("as an app on a phone: safe area, fullscreen, screen held awake, vibration by the switch, side bars", async () => {
    const { context, page, problems } = await newPhone({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true });
    // The phone's motor and wake lock, as the page uses them, counted.
    await context.addInitScript(() => {
      window.buzzes = [];
      navigator.vibrate = (pattern) => { window.buzzes.push(pattern); return true; };
      window.locks = { held: 0, asked: 0 };
      const fake = {
        request: async () => {
          window.locks.asked += 1;
          window.locks.held += 1;
          const lock = new EventTarget();
          lock.release = async () => { window.locks.held -= 1; lock.dispatchEvent(new Event("release")); };
          return lock;
        },
      };
      Object.defineProperty(navigator, "wakeLock", { configurable: true, get: () => fake });
    });
    const cdp = await context.newCDPSession(page);
    // A notch above and a home bar below.
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34 } });
    await page.goto(server.url("/?seed=7&scene=game"));
    await booted(page);
    const rect = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { top: r.top, bottom: r.bottom };
    });
    assert.deepEqual(rect, { top: 47, bottom: 844 - 34 }, "the canvas keeps out of the notch and the home bar");
    await passTutorial(page);
    assert.ok(await page.evaluate(() => document.fullscreenElement !== null), "the first touch took the whole screen");
    await page.waitForFunction(() => window.lanerush.screenHeld(), null, { timeout: 5000 });
    const pause = await waitForWidget(page, "Pause Button");
    assert.ok(pause.y >= 47, `the pause button is under the notch (${pause.y})`);
    await touchTap(page, { x: pause.x + pause.width / 2, y: pause.y + pause.height / 2 });
    await waitForWidget(page, "Pause Screen/Controls/Resume");
    await page.waitForFunction(() => !window.lanerush.screenHeld(), null, { timeout: 5000 });
    // VIBRATE off is silent; on again buzzes once to show it.
    const vibration = "Pause Screen/Controls/Settings/Vibration";
    const tapStill = async (name) => {
      let box = null;
      for (let i = 0, last = null; i < 20; ++i, last = box) {
        box = await waitForWidget(page, name);
        if (last && Math.abs(last.y - box.y) < 0.5) break;
        await page.waitForTimeout(150);
      }
      await touchTap(page, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
      await page.waitForTimeout(300);
    };
    await tapStill(vibration);
    assert.deepEqual(await page.evaluate(() => window.buzzes), [], "turning VIBRATE off does not buzz");
    await tapStill(vibration);
    assert.equal((await page.evaluate(() => window.buzzes)).length, 1, "turning VIBRATE on buzzes once");
    await tapStill(vibration);
    await tapStill("Pause Screen/Controls/Resume");
    await page.waitForFunction(() => window.lanerush.screenHeld(), null, { timeout: 5000 });
    await waitForStatus(page, (s) => s.crashed, "the crash", 120000);
    assert.equal((await page.evaluate(() => window.buzzes)).length, 1, "with VIBRATE off the crash does not buzz");
    await page.waitForFunction(() => !window.lanerush.screenHeld(), null, { timeout: 5000 });

    // Sideways: the card shows, and a swipe on a side bar steers.
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
    await page.goto(server.url("/?seed=7&scene=game"));
    await booted(page);
    await cdp.send("Emulation.setDeviceMetricsOverride", {
      width: 844, height: 390, deviceScaleFactor: 3, mobile: true, screenOrientation: { type: "landscapePrimary", angle: 90 },
    });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "block", null, { timeout: 5000 });
    assert.match(await page.textContent("#turn"), /turn your phone/);
    await waitForStatus(page, (s) => s.distance > 5 && !s.crashed, "the car to drive off");
    const bar = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { left: r.left, right: r.right };
    });
    assert.ok(bar.left > 200, `the canvas leaves bars at its sides (${JSON.stringify(bar)})`);
    const x = bar.right + (844 - bar.right) / 2;
    await touchSwipe(page, { x: x - 60, y: 250 }, { x: x + 60, y: 250 });
    const moved = await waitForStatus(page, (t) => t.lane === 1 || t.crashed, "the lane change from the bar", 5000);
    assert.equal(moved.lane, 1);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a new build's service worker brings a quiet note, and the game plays on", async () => {
    const { context, page, problems } = await newPhone();
    await page.goto(server.url("/?seed=1&scene=menu"));
    await booted(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await booted(page);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("update")).display), "none");
    // The next build: a service worker whose cache name differs.
    const worker = await (await fetch(server.url("/sw.js"))).text();
    server.override("/sw.js", worker.replace(/const CACHE = "lanerush-/, 'const CACHE = "lanerush-next-'));
    try {
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => getComputedStyle(document.getElementById("update")).display === "block", null, { timeout: 15000 });
    } finally {
      server.override("/sw.js");
    }
    assert.match(await page.textContent("#update"), /New version ready/);
    assert.equal((await status(page)).scene, "menu");
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("the loading bar counts the program and its data together, full only when both are in", async () => {
    const { context, page, problems } = await newPhone();
    // Every value the bar takes, with when, from the page's first moment.
    await page.addInitScript(() => {
      window.barSamples = [];
      const sample = () => {
        const bar = document.getElementById("loading-bar");
        if (bar) {
          const last = window.barSamples[window.barSamples.length - 1];
          if (!last || last.value !== bar.value) window.barSamples.push({ t: performance.now(), value: bar.value });
        }
        if (!window.lanerush || window.lanerush.firstFrameTime() === null) requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);
    });
    // A slow line (1.5 MB/s): the uncompressed program takes a few seconds to come.
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: 1.5e6, uploadThroughput: 1.5e6 });
    await page.goto(server.url("/?seed=1&scene=menu"));
    await booted(page);
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const { samples, files } = await page.evaluate(() => ({
      samples: window.barSamples,
      files: performance.getEntriesByType("resource").filter((e) => /lanerush\.(wasm|data|js)$/.test(e.name))
        .map((e) => ({ file: e.name.split("/").pop(), end: e.responseEnd })),
    }));
    // Each file came once: the preloads were taken over, not fetched again.
    assert.deepEqual(files.map((f) => f.file).sort(), ["lanerush.data", "lanerush.js", "lanerush.wasm"],
      `the game's files were fetched as ${JSON.stringify(files)}`);
    const wasmEnd = files.find((f) => f.file === "lanerush.wasm").end;
    const bothEnd = Math.max(wasmEnd, files.find((f) => f.file === "lanerush.data").end);
    const partway = samples.filter((x) => x.value > 0 && x.value < 1 && x.t < wasmEnd);
    assert.ok(partway.length >= 5, `the bar moved only ${partway.length} times while the program came in ` +
      `(it ended at ${wasmEnd.toFixed(0)} ms): ${JSON.stringify(samples.slice(0, 12))}`);
    assert.ok(partway[partway.length - 1].value > 0.5, `the bar was at ${partway[partway.length - 1].value} at most before the program was in`);
    for (let i = 1; i < samples.length; ++i) {
      assert.ok(samples[i].value >= samples[i - 1].value, `the bar went back: ${JSON.stringify(samples.slice(i - 1, i + 1))}`);
    }
    const full = samples.filter((x) => x.value >= 1);
    assert.ok(full.length > 0, `the bar never filled: ${JSON.stringify(samples.slice(-3))}`);
    assert.ok(full[0].t >= bothEnd, `the bar was full at ${full[0].t.toFixed(0)} ms, before both files were in (${bothEnd.toFixed(0)} ms)`);
    const mark = await page.evaluate(() => performance.getEntriesByName("lanerush-first-frame").map((m) => m.startTime));
    assert.equal(mark.length, 1, "one mark of the first frame");
    assert.ok(mark[0] >= bothEnd, `the first frame was marked at ${mark[0]} ms, before the files were in`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a screen reader finds every button by its name, and activating one does what a tap does", async () => {
    const { context, page, problems } = await newPhone();
    const cdp = await context.newCDPSession(page);
    await page.goto(server.url("/?seed=7&scene=menu"));
    await booted(page);
    await waitForReaderButtons(page, cdp, ["START", "GARAGE", "RECORDS", "Privacy Policy"], "the menu");
    // Every button the reader finds is one the game shows: the layer and the game agree.
    const shown = (await page.evaluate(() => window.lanerush.screen())).filter((i) => i.role === "button").map((i) => i.name);
    assert.deepEqual((await readerButtons(cdp)).map((b) => b.name), shown);

    await readerPress(page, cdp, "GARAGE");
    await waitForStatus(page, (s) => s.scene === "garage", "the garage", 20000);
    await waitForReaderButtons(page, cdp, ["BACK", "UPGRADES", "CARS"], "the garage");
    await readerPress(page, cdp, "BACK");
    await waitForStatus(page, (s) => s.scene === "menu", "the menu again", 20000);
    await waitForReaderButtons(page, cdp, ["START"], "the menu again");
    await readerPress(page, cdp, "START");
    await waitForStatus(page, (s) => s.scene === "game" && s.tutorial, "the first run's tutorial", 20000);

    // The tutorial asks for a touch: its words are what a reader touches. As with a finger
    // (passTutorial), a touch while the card still comes in is not yet taken: touched again.
    let prompt = null;
    for (let i = 0; i < 50 && !prompt; ++i) {
      prompt = await readerTextNode(cdp, "TOUCH THE SCREEN TO START");
      if (!prompt) await page.waitForTimeout(200);
    }
    assert.ok(prompt, "the tutorial's prompt is not in the reader's tree");
    for (let i = 0; i < 10 && (await status(page)).tutorial; ++i) {
      const words = await readerTextNode(cdp, "TOUCH THE SCREEN TO START");
      if (words) await readerActivate(cdp, words);
      await page.waitForTimeout(400);
    }
    await waitForStatus(page, (s) => !s.tutorial && s.distance > 5, "the run to start", 20000);

    await waitForReaderButtons(page, cdp, ["Pause"], "the run");
    await readerPress(page, cdp, "Pause");
    await waitForReaderButtons(page, cdp, ["RESUME", "MUSIC", "SOUND"], "the pause screen");
    const held = (await status(page)).distance;
    await page.waitForTimeout(600);
    assert.equal((await status(page)).distance, held, "the car stands still under the pause screen");
    await readerPress(page, cdp, "RESUME");
    await waitForStatus(page, (s) => s.distance > held, "the run to go on", 5000);

    // Nobody steers: the car meets the traffic, and the dead screen is read out.
    await waitForStatus(page, (s) => s.crashed, "the crash", 120000);
    await waitForReaderButtons(page, cdp, ["RESTART", "MENU", "GARAGE"], "the dead screen");
    const started = Date.now();
    while (Date.now() - started < 10000 && !(await page.evaluate(() => window.lanerush.announced())).includes("CRASHED")) {
      await page.waitForTimeout(200);
    }
    assert.match(await page.evaluate(() => window.lanerush.announced()), /CRASHED/, "the live region read the crash out");
    await readerPress(page, cdp, "MENU");
    await waitForStatus(page, (s) => s.scene === "menu", "the menu after the run", 20000);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("late frames draw the road at fewer pixels and get them back; the HUD stays at full resolution", async () => {
    const { context, page, problems } = await newPhone({ viewport: { width: 360, height: 640 } });
    await page.goto(server.url("/?autopilot=1&seed=1"));
    await booted(page);
    assert.equal((await status(page)).renderScale, 1);
    // A slow GPU, as the page sees one: every frame comes 30 ms late.
    await page.evaluate(() => {
      window.slow = true;
      const hold = () => {
        const until = performance.now() + 30;
        while (performance.now() < until) { /* the GPU is busy */ }
        if (window.slow) requestAnimationFrame(hold);
      };
      requestAnimationFrame(hold);
    });
    const scaled = await waitForStatus(page, (s) => s.renderScale < 1, "the scale to step down", 20000);
    const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    assert.deepEqual([scaled.screen.width, scaled.screen.height], canvas, "the canvases still draw at every pixel");
    const colours = await coloursOnScreen(page);
    assert.ok(colours > 1000, `the stretched road shows only ${colours} colours`);
    // The room is made certain rather than hoped for: a test machine's software GPU under load
    // may never come back to a phone's 60 Hz, and its frames are judged against 20 Hz instead.
    await page.evaluate(() => { window.slow = false; window.lanerush.frameBudget(50); });
    await waitForStatus(page, (s) => s.renderScale === 1, "the scale to come back", 60000);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
