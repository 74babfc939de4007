// The same few plays in each other browser engine: the menu draws, a match runs by touch (the
// mouse where the engine's driver has no touch), the profile survives a reload, and the page
// starts again offline after one visit. What an engine cannot do here is printed with its
// results.
"use strict";
const {firefox, webkit} = require("./drivers.js");

const DESIGN = {width: 1024, height: 576};
const WAIT_MS = Number(process.env.WEB_TEST_WAIT_MS || 60000);

async function waitFor(driver, fn, what, arg) {
  const end = Date.now() + WAIT_MS;
  let last;
  while (Date.now() < end) {
    try {
      if (await driver.eval(fn, arg)) return;
    } catch (e) {
      last = e;  // a page between two documents
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}${last ? ` (${last.message.split("\n")[0]})` : ""}`);
}

const firstFrame = () => !!(window.brevon && window.brevon.firstFrameAt());
const state = (driver) => driver.eval(() => window.brevon.state());

async function open(driver, url) {
  await driver.goto(url);
  await waitFor(driver, firstFrame, "the first menu frame");
}

// A design point (y up) to CSS pixels of the page.
async function toPage(driver, x, y) {
  const r = await driver.eval(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return [r.left + (x / DESIGN.width) * r.width, r.top + ((DESIGN.height - y) / DESIGN.height) * r.height];
}

// The middle of a named node once it has stopped moving (panels open with an animation).
async function tap(driver, kind, name) {
  let before = "", same = 0;
  const end = Date.now() + WAIT_MS;
  for (;;) {
    const n = await driver.eval((name) => {
      const n = window.brevon.state().nodes.find((m) => m.name === name);
      return n ? n.rect : null;
    }, name);
    const key = JSON.stringify(n);
    same = n && key === before ? same + 1 : 0;
    before = key;
    if (same >= 5) break;
    if (Date.now() > end) throw new Error(`no settled "${name}"`);
    await new Promise((r) => setTimeout(r, 50));
  }
  const [x, y, w, h] = JSON.parse(before);
  const at = await toPage(driver, x + w / 2, y + h / 2);
  await driver.pointer(kind, [{down: at, holdMs: 120}, {up: true}]);
}

// Colour of the canvas at a design point, and how many colours it has.
const pixels = (driver, x, y) => driver.eval((x, y) => new Promise((resolve) => {
  requestAnimationFrame(() => {
    const canvas = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext("2d");
    ctx.drawImage(canvas, 0, 0);
    const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4 * 97) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    const px = Math.floor((x / 1024) * copy.width), py = Math.floor(((576 - y) / 576) * copy.height);
    const i = (py * copy.width + px) * 4;
    resolve({colours: colours.size, at: [data[i], data[i + 1], data[i + 2]]});
  });
}), x, y);

async function playIn(make, url, check, server) {
  let driver;
  try {
    driver = await make();
  } catch (e) {
    await check(`${make.name}: the browser starts`, async () => { throw e; });
    return;
  }
  const tag = driver.name;
  for (const what of driver.cannot) console.log(`     ${tag} cannot here: ${what}`);
  const kind = driver.cannot.some((c) => c.startsWith("touch")) ? "mouse" : "touch";
  try {
    await check(`${tag}: the page loads and draws the main menu`, async () => {
      await open(driver, url + "?seed=1");
      const s = await state(driver);
      if (JSON.stringify(s.layers) !== '["MainLayer"]') throw new Error(`layers ${JSON.stringify(s.layers)}`);
      const [x, y, w, h] = s.nodes.find((n) => n.name === "btn_start").rect;
      // The drawing is read once the frame is up: the canvas keeps no buffer between frames.
      let px;
      for (let i = 0; i < 20 && !(px && px.colours > 200); ++i) px = await pixels(driver, x + w * 0.15, y + h / 2);
      const [r, g, b] = px.at;
      if (!(px.colours > 200)) throw new Error(`only ${px.colours} colours on the canvas`);
      if (!(g > r + 40 && g > b + 40)) throw new Error(`the play button is not green there: ${px.at}`);
    });

    await check(`${tag}: a match runs and the ball steers by ${kind}`, async () => {
      await tap(driver, kind, "btn_start");
      await waitFor(driver, () => window.brevon.state().layers.includes("HelpLayer"), "the help panel");
      await tap(driver, kind, "btn_close");
      await waitFor(driver, () => window.brevon.state().layers.includes("GameLayer"), "the match");
      const from = await toPage(driver, 300, 300);
      const to = await toPage(driver, 150, 300);
      await driver.pointer(kind, [{down: from}, {move: [(from[0] + to[0]) / 2, from[1]]}, {move: to}]);
      const f = (await state(driver)).frames;
      await waitFor(driver, (f) => window.brevon.state().frames > f + 40, "40 frames", f);
      const a = (await state(driver)).match.snakes.find((n) => !n.ai).position;
      await waitFor(driver, (f) => window.brevon.state().frames > f + 70, "30 more frames", f);
      const b = (await state(driver)).match.snakes.find((n) => !n.ai).position;
      await driver.pointer(kind, [{up: true}]);
      const heading = Math.atan2(b[1] - a[1], b[0] - a[0]);
      if (Math.hypot(b[0] - a[0], b[1] - a[1]) < 50) throw new Error(`the ball did not move: ${a} -> ${b}`);
      if (Math.abs(Math.abs(heading) - Math.PI) > 0.3) throw new Error(`heading ${heading} is not to the left`);
    });

    await check(`${tag}: the profile survives a reload`, async () => {
      await open(driver, url + "?seed=1");
      const name = (await state(driver)).profile.nameIndex;
      await tap(driver, kind, "btn_change");
      await waitFor(driver, (n) => window.brevon.state().profile.nameIndex !== n, "the next name", name);
      const changed = (await state(driver)).profile.nameIndex;
      await open(driver, url + "?seed=1");
      const kept = (await state(driver)).profile.nameIndex;
      if (kept !== changed) throw new Error(`name ${kept} after the reload, ${changed} before`);
    });

    await check(`${tag}: after one visit the page starts again with the server gone`, async () => {
      await driver.eval(() => navigator.serviceWorker.ready.then(() => true));
      await open(driver, url + "?seed=1");
      const controlled = await driver.eval(() => !!navigator.serviceWorker.controller);
      if (!controlled) throw new Error("the page is not served by its worker");
      server.offline(true);
      try {
        await open(driver, url + "?seed=1&screen=GameLayer");
        const f = (await state(driver)).frames;
        await waitFor(driver, (f) => window.brevon.state().frames > f + 30, "the match offline", f);
      } finally {
        server.offline(false);
      }
    });
  } finally {
    await driver.close().catch(() => {});
  }
}

// Each engine on its own address (the same server, another host name for the other origin
// would need a resolver): run one after the other, each with its own fresh profile.
async function engineChecks({server, check}) {
  for (const make of [firefox, webkit]) await playIn(make, server.url, check, server);
}

module.exports = {engineChecks};
