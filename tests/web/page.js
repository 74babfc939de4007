// What the browser tests and the browser benchmark share: Chromium on SwiftShader with a phone's
// screen, the game's state object, fingers as touch events, and waiting on the game.
"use strict";
const puppeteer = require("puppeteer-core");

const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
// A phone held sideways (CSS pixels).
const PHONE = {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const DESIGN = {width: 1024, height: 576};
// SwiftShader may draw slower than the display: generous limits, the game counts frames.
const WAIT_MS = Number(process.env.WEB_TEST_WAIT_MS || 60000);

function expect(cond, what) {
  if (!cond) throw new Error(what);
}

function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Chromium's sandbox cannot run as root; anyone else keeps it.
    args: [...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
           "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
}

const state = (page) => page.evaluate(() => window.brevon.state());
const node = (s, name) => s.nodes.find((n) => n.name === name);
const player = (s) => s.match && s.match.snakes.find((n) => !n.ai);

// Design points (y up) of the game to CSS pixels of the page, through the canvas's box.
async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return {x: box.left + (x / DESIGN.width) * box.width, y: box.top + ((DESIGN.height - y) / DESIGN.height) * box.height};
}

// Fingers on the touch screen, each with its own id. A start or a move carries every finger
// down, as a touch screen reports them; an end carries the fingers that lift (Chromium lifts the
// points listed in a touchEnd and keeps the others down).
class Fingers {
  constructor(page) {
    this.page = page;
    this.down_ = new Map();
  }
  async init() {
    this.cdp = await this.page.target().createCDPSession();
  }
  async send(type, points) {
    const touchPoints = [...points].map(([id, at]) => ({...at, id}));
    await this.cdp.send("Input.dispatchTouchEvent", {type, touchPoints});
  }
  async down(id, x, y) {
    this.down_.set(id, await toPage(this.page, x, y));
    await this.send("touchStart", this.down_);
  }
  async move(id, x, y) {
    this.down_.set(id, await toPage(this.page, x, y));
    await this.send("touchMove", this.down_);
  }
  // One finger up (all of them without an id).
  async up(id) {
    let lifted;
    if (id === undefined) {
      lifted = new Map(this.down_);
    } else if (this.down_.has(id)) {
      lifted = new Map([[id, this.down_.get(id)]]);
    } else {
      return;
    }
    if (lifted.size === 0) return;
    for (const k of lifted.keys()) this.down_.delete(k);
    await this.send("touchEnd", lifted);
  }
  // A tap on the middle of a named node, once it has stopped moving (panels open with an
  // animation, and take no taps until it is over).
  async tap(name) {
    await waitFor(this.page, (name) => {
      const n = window.brevon.state().nodes.find((n) => n.name === name);
      const key = n ? JSON.stringify(n.rect) : "";
      const seen = (window.tapWatch = window.tapWatch || {});
      if (seen[name] && seen[name].key === key) return key !== "" && ++seen[name].count >= 15;
      seen[name] = {key, count: 0};
      return false;
    }, `"${name}" to settle`, name);
    await this.page.evaluate(() => { window.tapWatch = {}; });
    const s = await state(this.page);
    const n = node(s, name);
    expect(n, `no visible "${name}" (layers ${JSON.stringify(s.layers)})`);
    const [x, y, w, h] = n.rect;
    await this.down(1, x + w / 2, y + h / 2);
    // Let a frame see the finger down before it goes up.
    const f = s.frames;
    await waitFor(this.page, (f) => window.brevon.state().frames > f + 2, "a frame", f);
    await this.up(1);
  }
}

async function waitFor(page, predicate, what, arg) {
  try {
    await page.waitForFunction(predicate, {timeout: WAIT_MS, polling: 50}, arg);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// Loads the page and waits for its first menu frame.
async function load(page, url) {
  await page.goto(url);
  await waitFor(page, () => window.brevon && window.brevon.firstFrameAt(), "the first menu frame");
}

// Hides the page as a browser does when another tab comes to the front, and shows it again by
// bringing it back (the page really goes hidden: its animation frames stop too).
async function setHidden(page, hidden) {
  if (hidden) {
    page.coverTab_ = await page.browser().newPage();
    await page.coverTab_.bringToFront();
    await waitFor(page, () => document.visibilityState === "hidden", "the page to go hidden");
  } else {
    await page.bringToFront();
    if (page.coverTab_) await page.coverTab_.close();
    page.coverTab_ = null;
    await waitFor(page, () => document.visibilityState === "visible", "the page to show again");
  }
}

// Pixels of the canvas's last frame, as RGBA of a few design points.
async function canvasPixels(page, points) {
  return page.evaluate(async (points, design) => {
    const canvas = document.getElementById("canvas");
    const image = new Image();
    image.src = canvas.toDataURL("image/png");
    await image.decode();
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext("2d");
    ctx.drawImage(image, 0, 0);
    const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4 * 97) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    const at = points.map(([x, y]) => {
      const px = Math.floor((x / design.width) * copy.width);
      const py = Math.floor(((design.height - y) / design.height) * copy.height);
      const i = (py * copy.width + px) * 4;
      return [data[i], data[i + 1], data[i + 2]];
    });
    return {colours: colours.size, at};
  }, points, DESIGN);
}


module.exports = {PHONE, DESIGN, expect, launch, load, state, node, player, waitFor, canvasPixels, toPage, Fingers,
                  setHidden};
