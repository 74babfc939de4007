// Figures of the browser build: the folder's size (gzip -9, as a server would send it), the
// time from the page's load to its first menu frame, the frame time of a running match, and the
// game's speed in real time (game steps and ball points per real second) on a phone screen of
// device pixel ratio 3 with the CPU slowed 1x, 4x and 6x, all in headless Chromium on
// SwiftShader (software GL: a phone's GPU does better).
// Usage: node bench/web/bench.js [folder of the build (default: build/web)]
// (NODE_PATH must reach tests/web/node_modules; `make bench-web` sets it.)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const {start} = require("../../tests/web/serve.js");
const {PHONE, launch, load, state, waitFor} = require("../../tests/web/page.js");

const FOLDER = path.resolve(process.argv[2] || path.join(__dirname, "..", "..", "build", "web"));
const LOADS = 5;
const WARM_FRAMES = 60;
const MEASURED_FRAMES = 300;
const SPEED_WARM_MS = 1500;
const SPEED_MS = 4000;
const THROTTLES = [1, 4, 6];

const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

function folderSizes() {
  const rows = fs.readdirSync(FOLDER).filter((f) => fs.statSync(path.join(FOLDER, f)).isFile()).map((f) => {
    const data = fs.readFileSync(path.join(FOLDER, f));
    return {file: f, raw: data.length, gzip: zlib.gzipSync(data, {level: 9}).length};
  });
  return rows;
}

async function main() {
  const sizes = folderSizes();
  console.log("folder " + FOLDER);
  for (const r of sizes) console.log(`  ${r.file.padEnd(22)} ${mb(r.raw).padStart(10)} raw ${mb(r.gzip).padStart(10)} gzip`);
  const total = sizes.reduce((a, r) => ({raw: a.raw + r.raw, gzip: a.gzip + r.gzip}), {raw: 0, gzip: 0});
  console.log(`  ${"total".padEnd(22)} ${mb(total.raw).padStart(10)} raw ${mb(total.gzip).padStart(10)} gzip`);

  const server = await start(FOLDER, 0);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const loads = [];
    for (let i = 0; i < LOADS; ++i) {
      // A fresh page each time: nothing of the last load in memory (the HTTP cache is off).
      await page.setCacheEnabled(false);
      await load(page, server.url);
      loads.push(await page.evaluate(() => window.brevon.firstFrameAt()));
    }
    console.log(`page load to the first menu frame: median ${median(loads).toFixed(0)} ms ` +
                `(${loads.map((v) => v.toFixed(0)).join(", ")} ms over ${LOADS} loads)`);

    await load(page, server.url + "?seed=1&screen=GameLayer");
    const frames = async () => (await state(page)).frames;
    let f = await frames();
    await waitFor(page, (f) => window.brevon.state().frames > f, "the match's frames", f + WARM_FRAMES);
    await page.evaluate(() => Module.UTF8ToString(Module._kite_frame_stats_json()));
    const t0 = await page.evaluate(() => performance.now());
    f = await frames();
    await waitFor(page, (f) => window.brevon.state().frames > f, "the measured frames", f + MEASURED_FRAMES);
    const t1 = await page.evaluate(() => performance.now());
    const f1 = await frames();
    const work = JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._kite_frame_stats_json())));
    const s = await state(page);
    console.log(`match frame (work of one frame on the page's thread, ${work.frames} frames): ` +
                `mean ${work.meanMs.toFixed(2)} ms, 95th percentile ${work.p95Ms.toFixed(2)} ms, worst ${work.maxMs.toFixed(2)} ms`);
    console.log(`match frame drawing: ${work.quads} quads in ${work.drawCalls} draw calls (the last frame)`);
    console.log(`match frame rate: ${((f1 - f) / ((t1 - t0) / 1000)).toFixed(1)} frames a second ` +
                `(${s.match && s.match.snakes.length} snakes, match over: ${s.match && s.match.over})`);

    // Game speed: how many game steps, and how far the player's ball goes (it runs straight with
    // no finger down), per second of real time.
    for (const rate of THROTTLES) {
      const p = await browser.newPage();
      await p.setViewport({...PHONE, deviceScaleFactor: 3});
      const cdp = await p.target().createCDPSession();
      await cdp.send("Emulation.setCPUThrottlingRate", {rate});
      await load(p, server.url + "?seed=1&screen=GameLayer");
      await new Promise((r) => setTimeout(r, SPEED_WARM_MS));
      const look = () => p.evaluate(() => {
        const s = window.brevon.state();
        const ball = s.match && s.match.snakes.find((n) => !n.ai);
        const stats = JSON.parse(Module.UTF8ToString(Module._kite_frame_stats_json()));
        return {t: performance.now(), steps: stats.steps, frames: s.frames, at: ball && ball.position,
                alive: !!(ball && ball.alive), over: s.match && s.match.over};
      });
      const a = await look();
      await new Promise((r) => setTimeout(r, SPEED_MS));
      const b = await look();
      const seconds = (b.t - a.t) / 1000;
      const speed = Math.hypot(b.at[0] - a.at[0], b.at[1] - a.at[1]) / seconds;
      console.log(`game speed at dpr 3, CPU ${rate}x slower: ${((b.steps - a.steps) / seconds).toFixed(1)} steps a ` +
                  `second, ${((b.frames - a.frames) / seconds).toFixed(1)} frames drawn a second, ball ` +
                  `${speed.toFixed(0)} points a second (${seconds.toFixed(1)} s; match over: ${b.over})`);
      await p.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.log(`web benchmark could not run: ${e.stack || e.message}`);
  process.exitCode = 1;
});
