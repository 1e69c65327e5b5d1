// The web build against the real leaderboard server: lanerush-server of the desktop build on
// 127.0.0.1 with a SQLite database in a temporary folder, allowing the test page's origin. A
// RANKED run played in the browser must reach the day's board through fetch, and RECORDS must
// ask for that board. LR_SERVER points at another server binary.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";

import { launchBrowser, serveDist } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const serverBinary = path.resolve(process.env.LR_SERVER || path.join(here, "../../build/dev/src/server/lanerush-server"));

let dist;
let browser;
let board;

// The server on a free loopback port; resolves once it says where it listens. Its log (JSON
// lines on stderr) is kept for the test to read.
async function startBoard(origin) {
  if (!existsSync(serverBinary)) {
    throw new Error(`${serverBinary} is missing: build the dev preset first (cmake --build --preset dev)`);
  }
  const folder = mkdtempSync(path.join(tmpdir(), "lanerush-board-"));
  const child = spawn(serverBinary, ["--db", `sqlite:${path.join(folder, "board.db")}`, "--port", "0", "--cors-origin", origin],
    { stdio: ["ignore", "pipe", "pipe"] });
  const log = [];
  createInterface({ input: child.stderr }).on("line", (line) => log.push(line));
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`lanerush-server did not start: ${log.join("\n")}`)), 30000);
    child.once("exit", (code) => reject(new Error(`lanerush-server ended with ${code}: ${log.join("\n")}`)));
    createInterface({ input: child.stdout }).once("line", (line) => {
      clearTimeout(timer);
      const m = /^listening on 127\.0\.0\.1:(\d+)$/.exec(line);
      m ? resolve(Number(m[1])) : reject(new Error(`lanerush-server said "${line}"`));
    });
  });
  return {
    url: `http://127.0.0.1:${port}`,
    log,
    get: async (p) => {
      const res = await fetch(`http://127.0.0.1:${port}${p}`);
      return { status: res.status, body: await res.json() };
    },
    stop: async () => {
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => child.once("exit", resolve));
        child.kill("SIGTERM");
        await ended;
      }
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

before(async () => {
  dist = await serveDist();
  board = await startBoard(new URL(dist.url()).origin);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await board?.stop();
  await dist?.close();
});

async function status(page) {
  return page.evaluate(() => window.lanerush.status());
}

async function waitFor(what, probe, timeoutMs) {
  const started = Date.now();
  let last = null;
  while (Date.now() - started < timeoutMs) {
    last = await probe().catch((e) => ({ error: String(e) }));
    if (last && last.ok) return last;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  assert.fail(`timed out waiting for ${what}; last seen ${JSON.stringify(last)}`);
}

async function widget(page, name, timeoutMs = 20000) {
  const found = await waitFor(name, async () => {
    const w = await page.evaluate((n) => window.lanerush.find(n), name);
    return w && { ok: true, ...w };
  }, timeoutMs);
  return found;
}

// A finger held for a few frames: the game reads touches once per frame.
async function tap(page, at) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at, id: 1 }] });
  await page.waitForTimeout(150);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

const middle = (w) => ({ x: w.x + w.width / 2, y: w.y + w.height / 2 });

// From the menu into a RANKED run, past the first run's tutorial (which waits for a touch);
// then the car drives on by itself into the traffic.
async function startRanked(page) {
  await page.waitForFunction(() => window.lanerush && window.lanerush.status().scene === "menu", null, { timeout: 60000 });
  await page.waitForTimeout(500);
  await tap(page, middle(await widget(page, "Ranked Button")));
  await waitFor("the ranked run", async () => {
    const s = await status(page);
    return { ok: s.scene === "game" && (s.tutorial || s.distance > 0), ...s };
  }, 20000);
  for (let i = 0; i < 10 && (await status(page)).tutorial; ++i) {
    await tap(page, { x: 180, y: 400 });
    await page.waitForTimeout(400);
  }
  assert.equal((await status(page)).tutorial, false, "the tutorial went away on a tap");
}

describe("leaderboard from the web build", () => {
  test("a RANKED run in the browser goes through fetch onto the day's board and RECORDS shows it", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
    const page = await context.newPage();
    const problems = [];
    const consoleText = [];
    page.on("console", (m) => {
      consoleText.push(m.text());
      if (m.type() === "error") problems.push(m.text());
    });
    page.on("pageerror", (e) => problems.push(String(e)));
    // What the page sends the server and gets back, as the browser saw it.
    const calls = [];
    page.on("requestfinished", async (request) => {
      if (!request.url().startsWith(board.url)) return;
      const response = await request.response();
      calls.push({
        method: request.method(),
        path: new URL(request.url()).pathname,
        authorization: (await request.allHeaders()).authorization,
        status: response?.status(),
        body: request.method() === "POST" && request.url().endsWith("/v1/players") ? await response.text() : null,
      });
    });
    const address = `/?scene=menu&server=${encodeURIComponent(board.url)}`;

    await page.goto(dist.url(address));
    await startRanked(page);
    const crashed = await waitFor("the crash", async () => {
      const s = await status(page);
      return { ok: s.crashed, ...s };
    }, 120000);

    // Verified by the server's replay of it, on today's board (UTC, as the daily road is).
    const today = new Date().toISOString().slice(0, 10);
    const seen = await waitFor("the run on the board", async () => {
      const r = await board.get(`/v1/boards/${today}`);
      return { ok: r.status === 200 && r.body.top.length === 1, ...r.body };
    }, 60000);
    assert.equal(seen.players, 1);
    assert.equal(seen.top[0].rank, 1);
    assert.equal(seen.top[0].distance, crashed.distance, "the board has the distance the browser drove");
    const submissions = calls.filter((c) => c.method === "POST" && c.path === "/v1/submissions");
    assert.ok(submissions.length >= 1 && submissions.every((c) => c.status === 200 || c.status === 202),
      `submissions as the page saw them: ${JSON.stringify(submissions)}`);

    // The token the server gave is what the page sends as a bearer, and it is never logged.
    const created = calls.find((c) => c.body);
    assert.ok(created, `no player was made: ${JSON.stringify(calls)}`);
    const { token, player } = JSON.parse(created.body);
    assert.equal(player, seen.top[0].player, "the board's entry is the page's player");
    const ticket = calls.find((c) => c.path === "/v1/tickets");
    assert.equal(ticket?.authorization, `Bearer ${token}`);
    for (const line of [...consoleText, ...board.log]) assert.ok(!line.includes(token.split(".").pop()), `the token is in "${line}"`);

    // RECORDS asks for the board whenever it opens, after a reload too (the player is kept).
    await page.goto(dist.url(address));
    await page.waitForFunction(() => window.lanerush && window.lanerush.status().scene === "menu", null, { timeout: 60000 });
    const asked = calls.filter((c) => c.path === `/v1/boards/${today}`).length;
    await page.waitForTimeout(500);
    await tap(page, middle(await widget(page, "Records Button")));
    await widget(page, "Records/Panel/Board");
    await waitFor("RECORDS to fetch the board", async () => ({
      ok: calls.filter((c) => c.path === `/v1/boards/${today}` && c.status === 200).length > asked,
    }), 20000);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("a server that refuses the page's origin is no answer: the run plays on and cannot rank", async () => {
    const elsewhere = await startBoard("https://elsewhere.example");
    try {
      const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
      const page = await context.newPage();
      const problems = [];
      page.on("pageerror", (e) => problems.push(String(e)));
      const failed = [];
      page.on("requestfailed", (r) => { if (r.url().startsWith(elsewhere.url)) failed.push(new URL(r.url()).pathname); });
      await page.goto(dist.url(`/?scene=menu&server=${encodeURIComponent(elsewhere.url)}`));
      await startRanked(page);
      // The run plays on while its ticket cannot be had.
      await waitFor("the crash", async () => {
        const s = await status(page);
        return { ok: s.crashed, ...s };
      }, 120000);
      // No ticket came, so the run cannot rank, and the dead screen says so: the refused
      // request must have come back (status 0) through Poll, or the client would still be
      // waiting for its ticket and have nothing to say.
      // (A mission done in the run is shown first, until a tap goes on past it.)
      const line = page.locator("#reader p", { hasText: "Offline: this run will not rank" });
      await waitFor("the dead screen's line", async () => {
        if (await line.count()) return { ok: true };
        await page.evaluate(() => {
          for (const p of document.querySelectorAll("#reader p")) if (p.textContent === "TAP TO CONTINUE") p.click();
        });
        return { ok: false, shown: await page.evaluate(() => [...document.querySelectorAll("#reader > *")].map((x) => x.textContent)) };
      }, 30000);
      assert.ok(failed.length >= 1 && failed.every((p) => p === "/v1/players"), `tried ${JSON.stringify(failed)}`);
      const today = new Date().toISOString().slice(0, 10);
      assert.equal((await elsewhere.get(`/v1/boards/${today}`)).body.players, 0);
      assert.deepEqual(problems, []);
      await context.close();
    } finally {
      await elsewhere.stop();
    }
  });

  test("SETTINGS' SERVER field is a real input box: typed there, refused or kept, and played on at once", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
    const page = await context.newPage();
    const problems = [];
    page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
    page.on("pageerror", (e) => problems.push(String(e)));
    const sent = [];
    page.on("requestfinished", (r) => { if (r.url().startsWith(board.url)) sent.push(new URL(r.url()).pathname); });
    await page.goto(dist.url("/?scene=menu"));
    await page.waitForFunction(() => window.lanerush && window.lanerush.status().scene === "menu", null, { timeout: 60000 });
    await page.waitForTimeout(500);
    await tap(page, middle(await widget(page, "Settings Button")));
    // The SERVER row is the list's last: a finger pushes the list up until its box is there.
    const box = page.locator("#reader input");
    const cdp = await page.context().newCDPSession(page);
    const push = async () => {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 180, y: 520, id: 1 }] });
      for (let y = 500; y >= 140; y -= 40) {
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: 180, y, id: 1 }] });
        await page.waitForTimeout(20);
      }
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await page.waitForTimeout(300);
    };
    for (let i = 0; i < 12 && (await box.count()) === 0; ++i) await push();
    // On to the list's end: the box may first show at the window's lower edge, with the line
    // under it, where the field answers, still outside the window and so not read out.
    await push();
    await push();
    await cdp.detach();
    await box.waitFor({ state: "attached", timeout: 10000 });
    assert.equal(await box.getAttribute("aria-label"), "SERVER");
    assert.equal(await box.inputValue(), "");

    // A finger on it gives it the focus (a phone's keyboard comes up for it); keys typed there
    // are the field's.
    await box.tap();
    await page.keyboard.type("ftp://nowhere");
    await page.keyboard.press("Enter");
    await page.locator("#reader p", { hasText: "Not a server address" }).waitFor({ timeout: 10000 });
    assert.equal(await box.inputValue(), "ftp://nowhere", "what was typed stays to be mended");

    await box.tap();
    await box.fill("");
    await page.keyboard.type(board.url);
    await page.keyboard.press("Enter");
    await page.locator("#reader p", { hasText: `Saved: the leaderboard is now ${board.url}` }).waitFor({ timeout: 10000 });
    assert.equal(await box.inputValue(), board.url);

    // Played on at once: a RANKED run now asks this server for its player and its ticket,
    // with no ?server= in the address.
    await tap(page, middle(await widget(page, "Settings/Panel/Close Button")));
    await startRanked(page);
    await waitFor("the ticket", async () => ({ ok: sent.includes("/v1/tickets"), sent }), 20000);
    assert.ok(sent.includes("/v1/players"), JSON.stringify(sent));
    assert.deepEqual(problems, []);
    await context.close();
  });
});
