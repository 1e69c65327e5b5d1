// The drawing size at every pixel density: one page is taken through phone and tablet shapes,
// portrait and landscape, at device pixel ratios from 1 to 3.5 (changed live through the
// DevTools protocol, as a rotation or a browser zoom changes them), and at each shape a real
// touch on a widget has to do what that widget does.
import assert from "node:assert/strict";

export const shapes = [
  { name: "phone portrait", width: 390, height: 844 },
  { name: "phone landscape", width: 844, height: 390 },
  { name: "tablet portrait", width: 1024, height: 1366 },
  { name: "tablet landscape", width: 1366, height: 1024 },
];
export const ratios = [1, 2, 2.625, 3, 3.5];

// Every shape at every ratio, the ratio changing fastest, with a fractional CSS width now and
// then (a browser's zoom or a split screen makes those).
export function layouts() {
  const out = [];
  for (const shape of shapes) {
    for (const [i, ratio] of ratios.entries()) {
      const fractional = i % 2 === 1;
      out.push({ name: `${shape.name} ${shape.width}x${shape.height} @${ratio}${fractional ? " (fractional CSS width)" : ""}`,
                 width: shape.width, height: shape.height, ratio, fractional });
    }
  }
  return out;
}

export async function applyLayout(cdp, layout) {
  await cdp.send("Emulation.setDeviceMetricsOverride", {
    width: layout.width,
    height: layout.height,
    deviceScaleFactor: layout.ratio,
    mobile: true,
    screenOrientation: layout.width > layout.height
      ? { type: "landscapePrimary", angle: 90 }
      : { type: "portraitPrimary", angle: 0 },
  });
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  // A fractional CSS width, as a zoomed page has: the canvas's own width is set in CSS pixels.
  await cdp.send("Runtime.evaluate", {
    expression: `document.getElementById("canvas").style.maxWidth = "${layout.fractional ? `${layout.width - 0.4}px` : ""}"`,
  });
}

// What the page's canvas, the game's drawing size and the device say, once they agree; fails
// with all of them when they do not within a few frames.
export async function settledDrawing(page, maxRatio = 2, budget = 1080 * 1920) {
  let seen = null;
  for (let i = 0; i < 40; ++i) {
    seen = await page.evaluate(([maxRatio, budget]) => {
      const canvas = document.getElementById("canvas");
      const r = canvas.getBoundingClientRect();
      const cssW = parseFloat(getComputedStyle(canvas).width);
      const cssH = parseFloat(getComputedStyle(canvas).height);
      const ratio = Math.max(0.25, Math.min(devicePixelRatio, maxRatio, Math.sqrt(budget / (cssW * cssH))));
      const s = window.lanerush.status();
      return {
        dpr: devicePixelRatio, css: [cssW, cssH], rect: [r.left, r.top, r.width, r.height],
        expected: [Math.max(1, Math.round(cssW * ratio)), Math.max(1, Math.round(cssH * ratio))],
        canvas: [canvas.width, canvas.height], game: s.screen ? [s.screen.width, s.screen.height] : null,
      };
    }, [maxRatio, budget]);
    const same = (a, b) => a && b && a[0] === b[0] && a[1] === b[1];
    if (same(seen.canvas, seen.expected) && same(seen.game, seen.canvas)) return seen;
    await page.waitForTimeout(50);
  }
  assert.fail(`the canvas, the game and the page disagree on the drawing size: ${JSON.stringify(seen)}`);
}
