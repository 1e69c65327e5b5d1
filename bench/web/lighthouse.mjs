// Lighthouse's mobile audit of the web build (its default: a mid-range phone on slow 4G,
// simulated) in Debian's Chromium, served as scripts/play --web serves it (brotli, gzip).
// Prints the Performance, Accessibility and Best Practices scores, the first contentful paint,
// the time to the game's first drawn frame and the bytes of the first visit.
//
// Lighthouse's default throttling is simulated: it loads the page at full speed and estimates
// its timings for the slow line afterwards, which it cannot do for a mark the page sets. The
// game's first frame (the page's "lanerush-first-frame" mark) is therefore taken from a second
// run with the same profile applied for real by the browser (DevTools throttling: 562.5 ms
// latency, 1.47 Mbit/s, the CPU slowed 4 times).
//
//   cd bench/web/lighthouse && npm ci && cd ../../.. && node bench/web/lighthouse.mjs
// (after scripts/play --web --build-only; LR_WEB_DIST serves another build, LR_CHROMIUM names another browser)
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const require = createRequire(path.join(here, "lighthouse/package.json"));
const lighthouse = (await import(require.resolve("lighthouse"))).default;
const chromeLauncher = await import(require.resolve("chrome-launcher"));
const { chromiumPath } = await import(path.join(root, "tests/web/harness.mjs"));

const port = 18000 + Math.floor(Math.random() * 1000);
const server = spawn(path.join(root, "scripts/web-serve"), ["127.0.0.1", String(port), process.env.LR_WEB_DIST || path.join(root, "build/web/dist")],
  { stdio: ["ignore", "ignore", "ignore"] });
await new Promise((resolve) => setTimeout(resolve, 800));
const asRoot = typeof process.getuid === "function" && process.getuid() === 0;
const chrome = await chromeLauncher.launch({
  chromePath: chromiumPath(),
  chromeFlags: ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", ...(asRoot ? ["--no-sandbox"] : [])],
});
try {
  const result = await lighthouse(`http://127.0.0.1:${port}/?seed=1&scene=menu`, {
    port: chrome.port, output: "json", logLevel: "error",
    onlyCategories: ["performance", "accessibility", "best-practices"],
  });
  const lhr = result.lhr;
  const score = (c) => Math.round(lhr.categories[c].score * 100);
  const audit = (a) => lhr.audits[a];
  const out = path.join(root, "build/web/lighthouse.json");
  writeFileSync(out, result.report);
  console.log(`lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor}, ` +
              `throttling ${lhr.configSettings.throttlingMethod} (${lhr.configSettings.throttling.rttMs} ms RTT, ` +
              `${(lhr.configSettings.throttling.throughputKbps / 1000).toFixed(1)} Mbit/s)`);
  console.log(`scores: Performance ${score("performance")}, Accessibility ${score("accessibility")}, ` +
              `Best Practices ${score("best-practices")}`);
  console.log(`first contentful paint ${audit("first-contentful-paint").displayValue}, ` +
              `largest contentful paint ${audit("largest-contentful-paint").displayValue}, ` +
              `interactive ${audit("interactive").displayValue}`);
  console.log(`first visit: ${audit("total-byte-weight").displayValue} (${audit("total-byte-weight").numericValue} bytes)`);
  for (const [id, a] of Object.entries(lhr.audits)) {
    if (a.score !== null && a.score < 0.9 && a.scoreDisplayMode === "binary") console.log(`  failed: ${id}: ${a.title}`);
  }
  console.log(`report: ${out}`);

  const applied = await lighthouse(`http://127.0.0.1:${port}/?seed=1&scene=menu`, {
    port: chrome.port, output: "json", logLevel: "error", onlyCategories: ["performance"], throttlingMethod: "devtools",
  });
  const marks = applied.lhr.audits["user-timings"].details?.items || [];
  const first = marks.find((m) => m.name === "lanerush-first-frame");
  const t = applied.lhr.configSettings.throttling;
  console.log(`applied throttling (${t.requestLatencyMs} ms latency, ${(t.downloadThroughputKbps / 1000).toFixed(2)} Mbit/s, ` +
              `CPU x${t.cpuSlowdownMultiplier}): first frame ` +
              (first ? `${(first.startTime / 1000).toFixed(2)} s` : "not marked (a build without the mark)") +
              `, first contentful paint ${applied.lhr.audits["first-contentful-paint"].displayValue}, ` +
              `first visit ${applied.lhr.audits["total-byte-weight"].numericValue} bytes`);
  for (const r of applied.lhr.audits["network-requests"].details.items.filter((i) => /lanerush|page\.js|index|\/$/.test(i.url))) {
    console.log(`  ${r.url.replace(/^http:\/\/[^/]+/, "")}: ${(r.networkRequestTime / 1000).toFixed(2)}–${(r.networkEndTime / 1000).toFixed(2)} s, ${r.transferSize} B`);
  }
} finally {
  await chrome.kill();
  server.kill();
}
