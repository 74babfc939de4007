// One small face over the browsers the tests play in: Firefox ESR through puppeteer-core
// (WebDriver BiDi) and WebKitGTK's MiniBrowser through selenium-webdriver on WebKitWebDriver,
// under a virtual X server of its own. Each says what it cannot do here (`cannot`), so that
// the checks print it rather than skip it.
//   driver.goto(url), driver.eval(fn, ...args), driver.pointer(kind, steps), driver.close()
// A pointer step is {down: [x, y]} / {move: [x, y]} / {up: true}, in CSS pixels of the page.
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");

const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";
const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const MINIBROWSER = process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
// A phone held sideways, in CSS pixels, as the Chromium tests use.
const WINDOW = {width: 844, height: 390};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const open = await new Promise((r) => {
      const c = net.connect(port, "127.0.0.1", () => { c.end(); r(true); });
      c.on("error", () => r(false));
    });
    if (open) return;
    await sleep(100);
  }
  throw new Error(`nothing listens on port ${port}`);
}

// A virtual X server of its own on a display number it picks itself (no race with the other
// tests' servers); stopped by stop().
function virtualScreen() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                       {stdio: ["ignore", "ignore", "ignore", "pipe"]});
    let text = "";
    const timer = setTimeout(() => {
      xvfb.kill();
      reject(new Error("Xvfb did not start"));
    }, 10000);
    xvfb.on("error", (e) => {
      clearTimeout(timer);
      reject(e);
    });
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (!text.includes("\n")) return;
      clearTimeout(timer);
      resolve({display: `:${text.trim()}`, stop: () => xvfb.kill()});
    });
  });
}

// Firefox: touch events are its own switch, on here so that a finger is a finger. Headless
// Firefox has no WebGL: it runs in a window on a virtual screen, drawing with Mesa's software GL.
async function firefox() {
  const puppeteer = require("puppeteer-core");
  const screen = await virtualScreen();
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: FIREFOX,
    headless: false,
    env: {...process.env, DISPLAY: screen.display, LIBGL_ALWAYS_SOFTWARE: "1"},
    args: [`--width=${WINDOW.width}`, `--height=${WINDOW.height}`],
    extraPrefsFirefox: {
      "dom.w3c_touch_events.enabled": 1,
      "webgl.force-enabled": true,
      "media.autoplay.default": 0,
      "media.autoplay.blocking_policy": 0,
    },
  }).catch((e) => {
    screen.stop();
    throw e;
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({width: WINDOW.width, height: WINDOW.height, hasTouch: true});
  // The finger down, between the calls of a press, a drag and the lift.
  let finger = null;
  return {
    name: "Firefox ESR " + (await browser.version()),
    cannot: [],
    goto: (url) => page.goto(url),
    eval: (fn, ...args) => page.evaluate(fn, ...args),
    async pointer(kind, steps) {
      const input = kind === "touch" ? page.touchscreen : page.mouse;
      for (const s of steps) {
        if (s.down) {
          if (kind === "touch") finger = await input.touchStart(s.down[0], s.down[1]);
          else {
            await input.move(s.down[0], s.down[1]);
            await input.down();
          }
        } else if (s.move) {
          if (kind === "touch") await finger.move(s.move[0], s.move[1]);
          else await input.move(s.move[0], s.move[1], {steps: 2});
        } else if (s.up) {
          if (kind === "touch") await finger.end();
          else await input.up();
        }
        if (s.holdMs) await sleep(s.holdMs);
      }
    },
    close: () => browser.close().finally(screen.stop),
  };
}

// WebKitGTK: MiniBrowser in automation mode under its own Xvfb; WebKitWebDriver speaks
// classic WebDriver, which has no touch input for this port: the mouse plays.
async function webkit() {
  const {Builder} = require("selenium-webdriver");
  const screen = await virtualScreen();
  const display = screen.display;
  const port = await freePort();
  const runtime = fs.mkdtempSync(path.join(os.tmpdir(), "brevon-webkit-"));
  const env = {...process.env, DISPLAY: display, XDG_RUNTIME_DIR: runtime, LIBGL_ALWAYS_SOFTWARE: "1"};
  const server = spawn(WEBKIT_DRIVER, [`--port=${port}`, "--host=127.0.0.1"], {env, stdio: "ignore"});
  const stop = () => {
    server.kill();
    screen.stop();
    fs.rmSync(runtime, {recursive: true, force: true});
  };
  try {
    await waitForPort(port, 10000);
    const driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": {binary: MINIBROWSER, args: ["--automation", `--geometry=${WINDOW.width}x${WINDOW.height}`]},
      })
      .build();
    await driver.manage().window().setRect({x: 0, y: 0, width: WINDOW.width, height: WINDOW.height}).catch(() => {});
    const caps = await driver.getCapabilities();
    return {
      name: `WebKitGTK MiniBrowser ${caps.get("browserVersion") || ""}`.trim(),
      cannot: ["touch input: WebKitWebDriver has no touch actions on WebKitGTK, so the match is played with the mouse"],
      goto: (url) => driver.get(url),
      eval: (fn, ...args) => driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args),
      async pointer(kind, steps) {
        if (kind !== "mouse") throw new Error(`no ${kind} input in WebKitGTK's WebDriver`);
        const {Origin} = require("selenium-webdriver/lib/input");
        for (const s of steps) {
          const actions = driver.actions({async: true});
          if (s.down) await actions.move({x: Math.round(s.down[0]), y: Math.round(s.down[1]), origin: Origin.VIEWPORT}).press().perform();
          else if (s.move) await actions.move({x: Math.round(s.move[0]), y: Math.round(s.move[1]), origin: Origin.VIEWPORT}).perform();
          else if (s.up) await actions.release().perform();
          if (s.holdMs) await sleep(s.holdMs);
        }
      },
      async close() {
        await driver.quit().catch(() => {});
        stop();
      },
    };
  } catch (e) {
    stop();
    throw e;
  }
}

module.exports = {firefox, webkit, WINDOW};
