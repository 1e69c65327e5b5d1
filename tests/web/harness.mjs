// What the browser tests and the web benchmark share: the built page served on 127.0.0.1 and
// Debian's Chromium started headless with software WebGL.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const distFolder = path.resolve(process.env.LR_WEB_DIST || path.join(here, "../../build/web/dist"));

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
};

// A static server of the dist folder on a free port of 127.0.0.1 (a secure context, so the
// service worker runs). Paths outside the folder are refused. override(path, body) serves other
// contents at a path until it is called again with no body (a next build's file, say).
export async function serveDist(folder = distFolder) {
  const overrides = new Map();
  if (!existsSync(path.join(folder, "index.html"))) {
    throw new Error(`${folder}/index.html is missing: build the web release first (scripts/play --web --build-only)`);
  }
  const server = createServer((req, res) => {
    const pathname = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    if (overrides.has(pathname)) {
      res.writeHead(200, { "Content-Type": types[path.extname(pathname)] || "application/octet-stream", "Cache-Control": "no-cache" });
      res.end(overrides.get(pathname));
      return;
    }
    let file = path.resolve(folder, "." + (pathname.endsWith("/") ? pathname + "index.html" : pathname));
    if (!file.startsWith(folder + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (!existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    res.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: (p = "/") => `http://127.0.0.1:${port}${p}`,
    override: (p, body) => (body === undefined ? overrides.delete(p) : overrides.set(p, body)),
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  };
}

// Debian's chromium: LR_CHROMIUM, else the first of these on PATH.
export function chromiumPath() {
  if (process.env.LR_CHROMIUM) return process.env.LR_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH: install it (scripts/setup --web) or set LR_CHROMIUM");
}

export async function launchBrowser(extraArgs = []) {
  const asRoot = typeof process.getuid === "function" && process.getuid() === 0;
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // The sandbox cannot start as root; everywhere else it stays on.
    chromiumSandbox: !asRoot,
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      // Frames keep coming when the headless window is not in front.
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows",
      ...extraArgs,
    ],
  });
}
