// Figures of the browser build, all on this machine (SwiftShader or Mesa's software GL: a
// phone's GPU does better):
// - the folder's size, raw and gzip -9 as a server would send it, per file and per picture set;
// - the first menu frame of a first visit at emulated 4G with the CPU slowed 4x, and of a
//   repeat visit served by the page's own cache at 4x;
// - whether a reload with the server gone starts the game;
// - the page's own work per match frame at 1x, 4x and 6x CPU on a phone of device pixel ratio 3
//   (mean and 95th percentile), and the game's steps per real second at each;
// - a run in each engine: Chromium, Firefox ESR, WebKitGTK (first menu frame, work, steps).
// Usage: node bench/web/bench.js [folder of the build (default: build/web)]
// (NODE_PATH must reach tests/web/node_modules; `make bench-web` sets it.)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const {start} = require("../../tests/web/serve.js");
const {launch, load, state, waitFor} = require("../../tests/web/page.js");
const {firefox, webkit} = require("../../tests/web/drivers.js");

const FOLDER = path.resolve(process.argv[2] || path.join(__dirname, "..", "..", "build", "web"));
const LOADS = 3;
const WARM_FRAMES = 60;
const MEASURED_FRAMES = 300;
// A phone held sideways with a sharp screen.
const PHONE3 = {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3};
// Emulated 4G (Chromium's "fast 4G"): 9 Mbit/s down, 1.5 Mbit/s up, 60 ms there and back.
const FOUR_G = {offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8};
const NO_THROTTLE = {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1};

const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const ms = (v) => `${v.toFixed(0)} ms`;

function folderSizes(folder) {
  return fs.readdirSync(folder).filter((f) => fs.statSync(path.join(folder, f)).isFile()).map((f) => {
    const data = fs.readFileSync(path.join(folder, f));
    return {file: f, raw: data.length, gzip: zlib.gzipSync(data, {level: 9}).length};
  });
}

// The page's work, the game's steps and the player's ball speed per real second over a stretch
// of a match already running (the ball runs straight with no finger down).
async function matchFigures(evaluate) {
  const frames = async () => evaluate(() => window.brevon.state().frames);
  const look = () => evaluate(() => {
    const s = window.brevon.state();
    const ball = s.match && s.match.snakes.find((n) => !n.ai);
    const stats = JSON.parse(Module.UTF8ToString(Module._kite_frame_stats_json()));
    return {t: performance.now(), steps: stats.steps, at: ball && ball.position, stats};
  });
  const f0 = await frames();
  for (let f = f0; f < f0 + WARM_FRAMES; f = await frames()) await new Promise((r) => setTimeout(r, 100));
  const a = await look();
  // The ball's speed over two seconds: it runs straight from the middle and would reach the
  // edge before the frames below are over.
  await new Promise((r) => setTimeout(r, 2000));
  const m = await look();
  const f1 = await frames();
  for (let f = f1; f < f1 + MEASURED_FRAMES; f = await frames()) await new Promise((r) => setTimeout(r, 100));
  const b = await look();
  const seconds = (b.t - a.t) / 1000;
  const speed = a.at && m.at ? Math.hypot(m.at[0] - a.at[0], m.at[1] - a.at[1]) / ((m.t - a.t) / 1000) : NaN;
  return {work: b.stats, steps: (b.steps - a.steps) / seconds, frameRate: (await frames() - f1) / seconds, speed};
}

async function chromium(url, folder) {
  const browser = await launch();
  const rows = {};
  try {
    // First visits: a fresh profile each (no worker, no cache).
    const first = [];
    for (let i = 0; i < LOADS; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(PHONE3);
      const cdp = await page.createCDPSession();
      await cdp.send("Network.emulateNetworkConditions", FOUR_G);
      await cdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
      await load(page, url);
      first.push(await page.evaluate(() => window.brevon.firstFrameAt()));
      if (i === LOADS - 1) {
        await cdp.send("Network.emulateNetworkConditions", NO_THROTTLE);
        await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
        // Repeat visits: the worker's cache, the network still 4G.
        await cdp.send("Network.emulateNetworkConditions", FOUR_G);
        const repeat = [];
        for (let j = 0; j < LOADS; ++j) {
          await load(page, url);
          repeat.push(await page.evaluate(() => window.brevon.firstFrameAt()));
        }
        rows.repeat = repeat;
        await cdp.send("Emulation.setCPUThrottlingRate", {rate: 1});
        await cdp.send("Network.emulateNetworkConditions", NO_THROTTLE);
        // The server gone.
        folder.server.offline(true);
        try {
          await load(page, url + "?seed=1");
          rows.offline = true;
        } catch (e) {
          rows.offline = false;
        } finally {
          folder.server.offline(false);
        }
      }
      await context.close();
    }
    rows.first = first;

    const page = await browser.newPage();
    await page.setViewport(PHONE3);
    const cdp = await page.createCDPSession();
    rows.match = [];
    for (const rate of [1, 4, 6]) {
      await cdp.send("Emulation.setCPUThrottlingRate", {rate: 1});
      await load(page, url + "?seed=1&screen=GameLayer");
      await cdp.send("Emulation.setCPUThrottlingRate", {rate});
      rows.match.push({rate, ...(await matchFigures((fn) => page.evaluate(fn)))});
    }
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: 1});
    rows.version = await browser.version();
  } finally {
    await browser.close();
  }
  return rows;
}

async function otherEngine(make, url) {
  const driver = await make();
  try {
    const t0 = Date.now();
    await driver.goto(url + "?seed=1");
    for (;;) {
      const at = await driver.eval(() => window.brevon && window.brevon.firstFrameAt()).catch(() => null);
      if (at) break;
      if (Date.now() - t0 > 60000) throw new Error("no first menu frame");
      await new Promise((r) => setTimeout(r, 50));
    }
    const load = await driver.eval(() => window.brevon.firstFrameAt());
    await driver.goto(url + "?seed=1&screen=GameLayer");
    for (const end = Date.now() + 60000; !(await driver.eval(() => window.brevon && window.brevon.firstFrameAt()).catch(() => null));) {
      if (Date.now() > end) throw new Error("no match");
      await new Promise((r) => setTimeout(r, 50));
    }
    const {work, steps} = await matchFigures((fn) => driver.eval(fn));
    return {name: driver.name, load, work, steps};
  } finally {
    await driver.close().catch(() => {});
  }
}

async function main() {
  const sizes = folderSizes(FOLDER);
  console.log("folder " + FOLDER);
  for (const r of sizes) console.log(`  ${r.file.padEnd(22)} ${mb(r.raw).padStart(10)} raw ${mb(r.gzip).padStart(10)} gzip`);
  const total = sizes.reduce((a, r) => ({raw: a.raw + r.raw, gzip: a.gzip + r.gzip}), {raw: 0, gzip: 0});
  console.log(`  ${"total".padEnd(22)} ${mb(total.raw).padStart(10)} raw ${mb(total.gzip).padStart(10)} gzip`);
  // What a page fetches with each picture set: every file but the other set's pack.
  for (const set of ["1x", "2x"]) {
    const fetched = sizes.filter((r) => !/^pictures-/.test(r.file) || r.file.startsWith(`pictures-${set}.`));
    const gz = fetched.reduce((a, r) => a + r.gzip, 0);
    const pack = sizes.filter((r) => r.file.startsWith(`pictures-${set}.`)).reduce((a, r) => a + r.gzip, 0);
    console.log(`picture set ${set}: the folder as its page fetches it ${mb(gz)} gzip (its own pack ${mb(pack)})`);
  }

  // A copy is served: nothing of the build is touched.
  const served = fs.mkdtempSync(path.join(os.tmpdir(), "brevon-bench-"));
  fs.cpSync(FOLDER, served, {recursive: true});
  const server = await start(served, 0);
  try {
    const c = await chromium(server.url, {server});
    console.log(`Chromium ${c.version}, device pixel ratio 3:`);
    console.log(`  first menu frame, first visit, 4G + 4x CPU: median ${ms(median(c.first))} (${c.first.map(ms).join(", ")})`);
    console.log(`  first menu frame, repeat visit from the page's cache, 4x CPU: median ${ms(median(c.repeat))} ` +
                `(${c.repeat.map(ms).join(", ")})`);
    console.log(`  reload with the server gone starts the game: ${c.offline ? "yes" : "no"}`);
    for (const {rate, work, steps, frameRate, speed} of c.match)
      console.log(`  match at ${rate}x CPU: page work per frame mean ${work.meanMs.toFixed(2)} ms, 95th percentile ` +
                  `${work.p95Ms.toFixed(2)} ms, worst ${work.maxMs.toFixed(2)} ms; ${steps.toFixed(1)} game steps a second; ` +
                  `${frameRate.toFixed(1)} frames drawn a second; ball ${speed.toFixed(0)} points a second (210 is full speed); ` +
                  `${work.quads} quads in ${work.drawCalls} draw calls`);
    for (const make of [firefox, webkit]) {
      try {
        const r = await otherEngine(make, server.url);
        console.log(`${r.name}: first menu frame ${ms(r.load)} (no throttling); match: page work per frame mean ` +
                    `${r.work.meanMs.toFixed(2)} ms, 95th percentile ${r.work.p95Ms.toFixed(2)} ms; ${r.steps.toFixed(1)} game steps a second`);
      } catch (e) {
        console.log(`${make.name}: could not run: ${e.message}`);
      }
    }
  } finally {
    await server.close();
    fs.rmSync(served, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.log(`web benchmark could not run: ${e.stack || e.message}`);
  process.exitCode = 1;
});
