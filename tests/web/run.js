// Plays the browser build in a phone-sized headless Chromium, then the same few plays in Firefox
// ESR and WebKitGTK (engines.js): the page is served from a local server that this script
// starts and stops, fingers are touch events, and the game's state is read through the object
// the page exposes (window.brevon.state(), the state dump's JSON).
// Prints one line per check and "N passed, N failed"; exits non-zero when any failed.
// Usage: node run.js [folder of the build (default: build/web)]
"use strict";
const path = require("path");
const fs = require("fs");
const os = require("os");
const {start} = require("./serve.js");
const {installedChecks} = require("./installed.js");
const {engineChecks} = require("./engines.js");
const {PHONE, DESIGN, expect, launch, load: loadPage, state, node, player, waitFor, canvasPixels, toPage, Fingers,
       setHidden} = require("./page.js");

const FOLDER = path.resolve(process.argv[2] || path.join(__dirname, "..", "..", "build", "web"));
// The native program of the same source (make test-web sets it), to compare replays with.
const NATIVE = path.resolve(process.env.BREVON_NATIVE || path.join(FOLDER, "..", "release", "brevon"));
const REPLAY_FIXTURE = path.join(__dirname, "..", "replay", "data", "busy_seed7.brvr");

// Plays a replay file natively, headless, to its end: the state dump's replay part.
function nativeReplay(file) {
  const fs = require("fs");
  const os = require("os");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "brevon-replay-"));
  const out = path.join(dir, "state.json");
  const run = require("child_process").spawnSync(NATIVE, ["--headless", "--replay", file, "--profile-dir",
    path.join(dir, "profile"), "--state-out", out], {env: {...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy"}});
  expect(run.status === 0, `native --replay exited ${run.status}: ${run.stderr}`);
  const replay = JSON.parse(fs.readFileSync(out, "utf8")).replay;
  fs.rmSync(dir, {recursive: true, force: true});
  return replay;
}
const STORE_KEY = "kite.data/brevon/profile.json";

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok   ${name}`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

async function main() {
  // A copy of the folder is served: one check publishes a new version into it.
  const served = fs.mkdtempSync(path.join(os.tmpdir(), "brevon-web-"));
  fs.cpSync(FOLDER, served, {recursive: true});
  const server = await start(served, 0);
  const browser = await launch();
  const page = await browser.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push(m.text()));
  page.on("pageerror", (e) => consoleLines.push(`page error: ${e.message}`));
  const failedLoads = [];
  page.on("response", (r) => { if (r.status() >= 400) failedLoads.push(`${r.status()} ${r.url()}`); });
  await page.setViewport(PHONE);
  const fingers = new Fingers(page);
  await fingers.init();
  // A fixed seed: the same arena and AI balls every run.
  const load = () => loadPage(page, server.url + "?seed=1");

  try {
    await check("the page loads and draws the main menu", async () => {
      await load();
      const s = await state(page);
      expect(JSON.stringify(s.layers) === '["MainLayer"]', `layers ${JSON.stringify(s.layers)}`);
      const start = node(s, "btn_start");
      expect(start, "no play button");
      const [x, y, w, h] = start.rect;
      const px = await canvasPixels(page, [[x + w * 0.15, y + h / 2]]);
      expect(px.colours > 200, `only ${px.colours} colours on the canvas`);
      const [r, g, b] = px.at[0];
      expect(g > r + 40 && g > b + 40, `the play button is not green there: ${px.at[0]}`);
      expect(failedLoads.length === 0, `files the page could not load: ${failedLoads}`);
      expect(!consoleLines.some((l) => /cannot be loaded|not found/.test(l)),
             `a resource is missing: ${consoleLines.filter((l) => /cannot|not found/.test(l))}`);
    });

    await check("the canvas fills the sideways screen with the picture's aspect kept", async () => {
      const box = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        const r = c.getBoundingClientRect();
        return {w: r.width, h: r.height, pw: c.width, ph: c.height};
      });
      expect(Math.abs(box.h - PHONE.height) < 1, `canvas ${box.h} high on a ${PHONE.height} screen`);
      expect(Math.abs(box.w / box.h - DESIGN.width / DESIGN.height) < 0.01, `aspect ${box.w / box.h}`);
      expect(box.pw === Math.round(box.w * PHONE.deviceScaleFactor), `drawing buffer ${box.pw} for ${box.w} CSS px`);
    });

    await check("held upright, the page asks to turn the phone", async () => {
      await page.setViewport({...PHONE, width: PHONE.height, height: PHONE.width});
      const upright = await page.evaluate(() => ({
        turn: getComputedStyle(document.getElementById("turn")).display,
        canvas: getComputedStyle(document.getElementById("canvas")).visibility,
      }));
      await page.setViewport(PHONE);
      expect(upright.turn === "flex" && upright.canvas === "hidden", JSON.stringify(upright));
      const sideways = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
      expect(sideways === "none", `turn notice ${sideways} when sideways`);
    });

    await check("held upright, the page stops drawing and uses no CPU behind the notice", async () => {
      const cdp = await page.target().createCDPSession();
      await cdp.send("Performance.enable");
      const scriptSeconds = async () =>
        (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ScriptDuration").value;
      const busy = async () => {
        const f0 = (await state(page)).frames, s0 = await scriptSeconds();
        await new Promise((r) => setTimeout(r, 1000));
        return {frames: (await state(page)).frames - f0, script: (await scriptSeconds()) - s0};
      };
      const sideways = await busy();
      await page.setViewport({...PHONE, width: PHONE.height, height: PHONE.width});
      await new Promise((r) => setTimeout(r, 200));
      const upright = await busy();
      await page.setViewport(PHONE);
      await cdp.detach();
      expect(sideways.frames > 10, `only ${sideways.frames} frames a second sideways`);
      expect(upright.frames === 0, `${upright.frames} frames drawn in a second upright`);
      expect(upright.script < 0.02 && upright.script < sideways.script / 5,
             `${upright.script.toFixed(3)} s of script in a second upright (sideways ${sideways.script.toFixed(3)} s)`);
      const f = (await state(page)).frames;
      await waitFor(page, (f) => window.brevon.state().frames > f + 5, "frames again once sideways", f);
    });

    await check("the menu's music plays in a loop, the music switch pauses it, a hidden page is silent", async () => {
      const audio = () => page.evaluate(() => {
        const a = Module.kiteAudio;
        return {state: a.ctx.state, path: a.music && a.music.path, loop: a.music && a.music.loop,
                playing: !!(a.music && a.music.source), paused: !!(a.music && a.music.paused)};
      });
      await waitFor(page, () => Module.kiteAudio.music && Module.kiteAudio.music.source, "the music to start");
      const on = await audio();
      expect(on.state === "running" && /bg_cover\.mp3$/.test(on.path) && on.loop && !on.paused, JSON.stringify(on));
      await setHidden(page, true);
      const hidden = await audio();
      await setHidden(page, false);
      expect(hidden.state !== "running", `audio ${hidden.state} in a hidden page`);
      await fingers.tap("btn_set");
      await fingers.tap("btn_music_close");
      const off = await audio();
      expect(off.paused && !off.playing, `music ${JSON.stringify(off)} after the switch`);
      expect((await state(page)).profile.isMusic === false, "the setting was not kept");
      await fingers.tap("btn_music_open");
      await waitFor(page, () => Module.kiteAudio.music.source && !Module.kiteAudio.music.paused, "the music again");
      await fingers.tap("btn_set_close");
      await waitFor(page, () => !window.brevon.state().nodes.some((n) => n.name === "btn_set_close"), "the settings to close");
    });

    await check("a tap on play shows the help first, and its close starts the match", async () => {
      await fingers.tap("btn_start");
      await waitFor(page, () => window.brevon.state().layers.includes("HelpLayer"), "the help panel");
      await fingers.tap("btn_close");
      await waitFor(page, () => window.brevon.state().layers.includes("GameLayer"), "the match");
      const s = await state(page);
      expect(player(s) && player(s).alive, "no living player ball");
    });

    // The ball's heading between two looks 30 frames apart, 40 frames from now.
    const headingNow = async () => {
      const f = (await state(page)).frames;
      await waitFor(page, (f) => window.brevon.state().frames > f + 40, "40 frames", f);
      const a = player(await state(page)).position;
      await waitFor(page, (f) => window.brevon.state().frames > f + 70, "30 more frames", f);
      const b = player(await state(page)).position;
      expect(Math.hypot(b[0] - a[0], b[1] - a[1]) > 50, `the ball did not move: ${a} -> ${b}`);
      return Math.atan2(b[1] - a[1], b[0] - a[0]);
    };
    // The heading the ball takes from a drag left or right of where the finger went down.
    const headingAfterDrag = async (toX) => {
      await fingers.down(2, 300, 300);
      for (let x = 270; x >= 150 && toX < 300; x -= 40) await fingers.move(2, x, 300);
      for (let x = 330; x <= 450 && toX > 300; x += 40) await fingers.move(2, x, 300);
      const heading = await headingNow();
      await fingers.up();
      return heading;
    };
    await check("a touch drag steers the ball left, another one back to the right", async () => {
      const left = await headingAfterDrag(150);
      expect(Math.abs(Math.abs(left) - Math.PI) < 0.2, `heading ${left} is not to the left`);
      // Back towards the middle of the arena, away from the edge.
      const right = await headingAfterDrag(450);
      expect(Math.abs(right) < 0.2, `heading ${right} is not to the right`);
    });

    await check("a second finger on the ground leaves the stick to the first, which goes on steering", async () => {
      await fingers.up();
      await fingers.down(2, 300, 300);
      for (let x = 270; x >= 150; x -= 40) await fingers.move(2, x, 300);
      // Another finger put down and dragged right: the stick stays the first finger's.
      await fingers.down(3, 600, 200);
      for (let x = 640; x <= 760; x += 40) await fingers.move(3, x, 200);
      const left = await headingNow();
      expect(Math.abs(Math.abs(left) - Math.PI) < 0.2, `heading ${left}: the second finger took the stick`);
      await fingers.up(3);
      // The second finger's lift leaves the first one holding the stick: it steers up now.
      for (let y = 260; y <= 380; y += 40) await fingers.move(2, 300, y);
      const up = await headingNow();
      await fingers.up();
      expect(Math.abs(up - Math.PI / 2) < 0.2, `heading ${up}: the first finger no longer steers`);
    });

    await check("one finger steers while another taps each of the five buttons in turn", async () => {
      await fingers.up();
      // The speed-up last: it costs score, and a ball with less score is easier prey.
      const buttons = ["btn_addSpeed", "btn_spitbody", "btn_wudi", "btn_chengzhang", "btn_release"];
      // A turn of a quarter for each button: the ball goes round and stays away from the edge
      // (it comes here heading up, so it first turns down).
      const pushes = [[300, 220, -Math.PI / 2], [380, 300, 0], [300, 380, Math.PI / 2], [220, 300, Math.PI],
                      [300, 220, -Math.PI / 2]];
      await fingers.down(2, 300, 300);
      const before = await state(page);
      for (let i = 0; i < buttons.length; ++i) {
        const name = buttons[i];
        const [x, y, w, h] = node(await state(page), name).rect;
        await fingers.down(3, x + w / 2, y + h / 2);
        // The button took the finger: it shrinks while pressed.
        await waitFor(page, ([name, w]) => {
          const n = window.brevon.state().nodes.find((n) => n.name === name);
          return n && n.rect[2] < w * 0.95;
        }, `${name} to be pressed`, [name, w]);
        await fingers.up(3);
        const f = (await state(page)).frames;
        await waitFor(page, (f) => window.brevon.state().frames > f + 2, "a frame", f);
        const s = await state(page);
        // The tap did what its button does (the items only with a stock).
        if (name === "btn_spitbody") expect(s.match.splits === before.match.splits + 1, `splits ${s.match.splits}`);
        if (name === "btn_release") expect(s.match.speedUpLeft > 0, "no speed-up after its tap");
        if (name === "btn_wudi" && before.profile.daojuNum[0] > 0) expect(s.match.shieldLeft > 0, "no shield");
        if (name === "btn_chengzhang" && before.profile.daojuNum[1] > 0)
          expect(s.profile.daojuNum[1] === before.profile.daojuNum[1] - 1, "the grow item was not used");
        const [px, py, heading] = pushes[i];
        await fingers.move(2, px, py);
        // A quarter turn takes 9 steps: 25 frames later the ball heads where the first finger says.
        const g = (await state(page)).frames;
        await waitFor(page, (g) => window.brevon.state().frames > g + 25, "25 frames", g);
        const ball = player(await state(page));
        expect(ball && ball.alive, `after ${name}: the ball is gone`);
        const off = Math.abs(Math.atan2(Math.sin(ball.heading - heading), Math.cos(ball.heading - heading)));
        expect(off < 0.2, `after ${name}: heading ${ball.heading}, the first finger steers to ${heading}`);
      }
      await fingers.up();
    });

    // Leaving the game one way or another opens the pause panel; its continue goes on.
    const pausesAndContinues = async (leave, back) => {
      await fingers.up();
      await leave();
      await waitFor(page, () => window.brevon.state().match.paused, "the pause");
      await back();
      await waitFor(page, () => window.brevon.state().nodes.some((n) => n.name === "btn_pause_continue"), "the pause panel");
      const a = player(await state(page)).position;
      await new Promise((r) => setTimeout(r, 500));
      const b = player(await state(page)).position;
      expect(a[0] === b[0] && a[1] === b[1], `the ball moved while paused: ${a} -> ${b}`);
      await fingers.tap("btn_pause_continue");
      await waitFor(page, () => !window.brevon.state().match.paused, "the match to go on");
    };
    await check("the page going hidden pauses the match, and continue resumes it",
                () => pausesAndContinues(() => setHidden(page, true), () => setHidden(page, false)));
    await check("the phone turned upright pauses the match, and continue resumes it",
                () => pausesAndContinues(() => page.setViewport({...PHONE, width: PHONE.height, height: PHONE.width}),
                                         () => page.setViewport(PHONE)));

    await check("steering into the arena's edge loses the match and shows the end panel", async () => {
      await fingers.down(2, 300, 300);
      for (const x of [270, 220, 180, 150]) await fingers.move(2, x, 300);
      await waitFor(page, () => window.brevon.state().match.over, "the match's end");
      await fingers.up();
      await waitFor(page, () => window.brevon.state().nodes.some((n) => n.name === "btn_end_back"), "the end panel");
      const s = await state(page);
      expect(s.match.endTitle === "over_title.png", `end title ${s.match.endTitle}`);
      expect(s.profile.playTimes === 1, `play count ${s.profile.playTimes}`);
    });

    await check("after a reload the profile keeps the play count", async () => {
      await load();
      const s = await state(page);
      expect(s.profile.playTimes === 1, `play count ${s.profile.playTimes} after the reload`);
      const stored = await page.evaluate((key) => JSON.parse(localStorage.getItem(key)), STORE_KEY);
      expect(stored && Object.values(stored).includes(1), `stored profile ${JSON.stringify(stored)}`);
    });

    await check("a damaged stored profile gives the defaults and one console line", async () => {
      await page.evaluate((key) => localStorage.setItem(key, "{not json"), STORE_KEY);
      consoleLines.length = 0;
      await load();
      const s = await state(page);
      expect(s.profile.playTimes === 0, `play count ${s.profile.playTimes}`);
      // One line says what became of the damaged profile (another says where profiles live).
      const lines = consoleLines.filter((l) => l.includes("profile") && !l.includes("lives in"));
      expect(lines.length === 1 && /started from defaults/.test(lines[0]), `console: ${JSON.stringify(lines)}`);
      const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes(".corrupt-")));
      expect(kept.length === 1, `damaged value kept as ${kept}`);
    });
    await check("the page's address may give the seed and the first screen; others are ignored", async () => {
      await loadPage(page, server.url + "?seed=3&screen=GameLayer");
      let s = await state(page);
      expect(s.layers.includes("GameLayer") && player(s), `layers ${JSON.stringify(s.layers)}`);
      await loadPage(page, server.url + "?seed=x&screen=Nowhere");
      s = await state(page);
      expect(JSON.stringify(s.layers) === '["MainLayer"]', `layers ${JSON.stringify(s.layers)}`);
      for (const line of ["seed=x is not a number", "screen=Nowhere is not a screen"])
        expect(s.log.some((l) => l.includes(line)), `no log line "${line}"`);
    });

    await check("a replay recorded natively plays in the browser to the same final state", async () => {
      const native = nativeReplay(REPLAY_FIXTURE);
      expect(native.atEnd && native.hash === native.finalHash, `native: ${JSON.stringify(native)}`);
      await load();
      const picker = await page.$("#replay-file");
      await picker.uploadFile(REPLAY_FIXTURE);
      await waitFor(page, () => window.brevon.state().replay, "the viewer");
      // Up to 8x, then seeks back and forth with the keys; follows another ball.
      for (let i = 0; i < 3; ++i) await page.keyboard.press("ArrowUp");
      await waitFor(page, () => window.brevon.state().replay.speed === 8, "8x");
      await page.keyboard.press("KeyF");
      await waitFor(page, () => window.brevon.state().replay.followed !== 0, "another ball followed");
      await waitFor(page, () => window.brevon.state().replay.atEnd, "the replay's end");
      const end = (await state(page)).replay;
      expect(end.hash === native.hash, `browser ${end.hash}, native ${native.hash}`);
      await page.keyboard.press("ArrowLeft");
      const back = (await state(page)).replay;
      expect(back.position === end.length - 300, `5 s back: position ${back.position} of ${end.length}`);
      await page.keyboard.press("Escape");
      await waitFor(page, () => !window.brevon.state().replay, "the viewer to close");
      expect((await state(page)).layers.includes("MainLayer"), "not back on the menu");
    });

    await check("a match played in the browser is kept, survives a reload and plays natively the same", async () => {
      await loadPage(page, server.url + "?seed=2&screen=GameLayer");
      await page.keyboard.down("ArrowLeft");
      await waitFor(page, () => window.brevon.state().match.over, "the match's end");
      await page.keyboard.up("ArrowLeft");
      const kept = (await state(page)).match.keptReplay;
      expect(kept, "no replay kept");
      await load();
      const bytes = await page.evaluate((name) => {
        const find = (dir) => {
          for (const entry of Module.FS.readdir(dir)) {
            if (entry === "." || entry === "..") continue;
            const p = dir + "/" + entry;
            if (entry === name) return p;
            if (Module.FS.isDir(Module.FS.stat(p).mode)) { const f = find(p); if (f) return f; }
          }
          return null;
        };
        const file = find("/home");
        return file && Array.from(Module.FS.readFile(file));
      }, kept);
      expect(bytes && bytes.length > 40, `the kept replay ${kept} is not in the page's files after a reload`);
      const fs = require("fs");
      const file = path.join(require("os").tmpdir(), `brevon-web-${process.pid}.brvr`);
      fs.writeFileSync(file, Buffer.from(bytes));
      const native = nativeReplay(file);
      fs.rmSync(file, {force: true});
      expect(native.atEnd && native.hash === native.finalHash, `native play of the browser's replay: ${JSON.stringify(native)}`);
    });

    await check("a file that is not a replay is refused with a notice naming the fault", async () => {
      const file = path.join(require("os").tmpdir(), `brevon-not-${process.pid}.brvr`);
      require("fs").writeFileSync(file, "{\"isMusic\": true}");
      const picker = await page.$("#replay-file");
      await picker.uploadFile(file);
      await waitFor(page, () => getComputedStyle(document.getElementById("replay-problem")).display === "flex", "the notice");
      const text = await page.evaluate(() => document.getElementById("replay-problem").textContent);
      require("fs").rmSync(file, {force: true});
      expect(/not a replay file/.test(text), `notice: ${text}`);
      expect(!(await state(page)).replay, "a viewer opened");
    });

    await check("the quit button asks first: no stays, yes ends the game and the page offers to start again", async () => {
      await fingers.tap("btn_main_close");
      await fingers.tap("btn_quit_no");
      await waitFor(page, () => !window.brevon.state().nodes.some((n) => n.name === "btn_quit_yes"), "the question to close");
      const f = (await state(page)).frames;
      await waitFor(page, (f) => window.brevon.state().frames > f + 10, "the menu to go on", f);
      await fingers.tap("btn_main_close");
      await fingers.tap("btn_quit_yes");
      await waitFor(page, () => getComputedStyle(document.getElementById("ended")).display === "flex", "the notice");
      const a = (await state(page)).frames;
      await new Promise((r) => setTimeout(r, 300));
      expect((await state(page)).frames === a, "frames go on after the end");
      await Promise.all([page.waitForNavigation(), page.click("#ended")]);
      await waitFor(page, () => window.brevon && window.brevon.firstFrameAt(), "the game again");
    });
    await check("the skin panel's list is cut off at the edge of its scroll view", async () => {
      await loadPage(page, server.url + "?seed=1&screen=ShopLayer");
      const list = () => window.brevon.state().nodes.find((n) => n.name === "scrollView_shopItem");
      await waitFor(page, list, "the skin panel");
      const [x, y, w, h] = node(await state(page), "scrollView_shopItem").rect;
      // A cell runs past the right edge: light inside the view, the panel's dark blue outside.
      const row = y + h * 0.45;
      await new Promise((r) => setTimeout(r, 1000));
      const px = await canvasPixels(page, [[x + w - 10, row], [x + w + 12, row]]);
      const light = (c) => Math.min(...c) > 180;
      expect(light(px.at[0]), `inside the view ${px.at[0]}`);
      expect(!light(px.at[1]) && px.at[1][2] > px.at[1][0] + 40, `outside the view ${px.at[1]}`);
    });

    await check("without WebGL the page says the browser cannot draw the game", async () => {
      // A context of its own: the main page's tab holds this address's profile lock.
      const context = await browser.createBrowserContext();
      const bare = await context.newPage();
      try {
        await bare.setViewport(PHONE);
        await bare.evaluateOnNewDocument(() => {
          const getContext = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
            return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
          };
        });
        await bare.goto(server.url + "?seed=1");
        await waitFor(bare, () => getComputedStyle(document.getElementById("failed")).display === "flex", "the notice");
        const shown = await bare.evaluate(() => ({
          text: document.getElementById("failed").textContent,
          loading: getComputedStyle(document.getElementById("loading")).display,
        }));
        expect(/cannot draw the game/.test(shown.text) && /WebGL/.test(shown.text), `notice "${shown.text}"`);
        expect(shown.loading === "none", "the loading notice is still up");
      } finally {
        await context.close();
      }
    });

    await check("the keyboard plays too (a desktop browser): arrows steer, P pauses and continues", async () => {
      await loadPage(page, server.url + "?seed=1&screen=GameLayer");
      await page.keyboard.down("ArrowLeft");
      const left = await headingNow();
      await page.keyboard.up("ArrowLeft");
      expect(Math.abs(Math.abs(left) - Math.PI) < 0.2, `heading ${left} is not to the left`);
      await page.keyboard.press("KeyP");
      await waitFor(page, () => window.brevon.state().match.paused, "the pause");
      await page.keyboard.press("KeyP");
      await waitFor(page, () => !window.brevon.state().match.paused, "the match to go on");
    });

    await check("a game controller plays too: its stick steers, Start pauses and continues", async () => {
      await loadPage(page, server.url + "?seed=1&screen=GameLayer");
      // A pad as the Gamepad API shows one with the standard mapping.
      const pad = (axes, pressed) => page.evaluate((axes, pressed) => {
        const buttons = Array.from({length: 17}, (_, i) => ({pressed: pressed.includes(i), value: pressed.includes(i) ? 1 : 0}));
        const state = {connected: true, id: "test pad", index: 0, mapping: "standard", timestamp: performance.now(), axes, buttons};
        navigator.getGamepads = () => [state];
      }, axes, pressed);
      await pad([-1, 0, 0, 0], []);
      const left = await headingNow();
      expect(Math.abs(Math.abs(left) - Math.PI) < 0.2, `heading ${left} is not to the left`);
      const press = async (button) => {
        const f = (await state(page)).frames;
        await pad([0, 0, 0, 0], [button]);
        await waitFor(page, (f) => window.brevon.state().frames > f + 3, "a few frames", f);
        await pad([0, 0, 0, 0], []);
        await waitFor(page, (f) => window.brevon.state().frames > f + 6, "a few frames", f);
      };
      await press(9);
      await waitFor(page, () => window.brevon.state().match.paused, "the pause");
      await press(9);
      await waitFor(page, () => !window.brevon.state().match.paused, "the match to go on");
      const log = (await state(page)).log;
      expect(log.some((l) => l.includes("game controller plugged in: test pad")), "no plug-in line");
      await page.evaluate(() => { navigator.getGamepads = () => []; });
    });

    await check("a mouse click works as a tap (a desktop browser)", async () => {
      await loadPage(page, server.url);
      const s = await state(page);
      const [x, y, w, h] = node(s, "btn_statistics").rect;
      const at = await toPage(page, x + w / 2, y + h / 2);
      await page.mouse.click(at.x, at.y, {delay: 100});
      await waitFor(page, () => window.brevon.state().layers.includes("InfoLayer"), "the statistics panel");
    });

    await check("the mode switch picks Challenge, kept by the profile, and a Challenge match plays by touch", async () => {
      await loadPage(page, server.url + "?seed=3");
      await waitFor(page, () => window.brevon.state().nodes.some((n) => n.name === "btn_mode"), "the mode switch");
      expect((await state(page)).profile.gameMode === 0, "a fresh choice is not Classic");
      await fingers.tap("btn_mode");
      expect((await state(page)).profile.gameMode === 1, "the switch did not pick Challenge");
      await loadPage(page, server.url + "?seed=3");
      await waitFor(page, () => window.brevon.state().nodes.some((n) => n.name === "btn_start"), "the menu");
      expect((await state(page)).profile.gameMode === 1, "the choice was not kept over a reload");
      await fingers.tap("btn_start");
      await waitFor(page, () => ["HelpLayer", "GameLayer"].some((l) => window.brevon.state().layers.includes(l)), "the start");
      if ((await state(page)).layers.includes("HelpLayer")) await fingers.tap("btn_close");
      await waitFor(page, () => window.brevon.state().layers.includes("GameLayer"), "the match");
      const s = await state(page);
      expect(s.match.mode === "challenge", `match mode ${s.match.mode}`);
      expect(s.match.snakes.length === 19, `${s.match.snakes.length} balls (the player and 18 bots)`);
      // Steered towards the middle, away from the walls.
      if (player(s).position[0] > 1440) {
        const left = await headingAfterDrag(150);
        expect(Math.abs(Math.abs(left) - Math.PI) < 0.2, `heading ${left} is not to the left`);
      } else {
        const right = await headingAfterDrag(450);
        expect(Math.abs(right) < 0.2, `heading ${right} is not to the right`);
      }
      // Back to Classic for whoever plays next on this profile.
      await loadPage(page, server.url + "?seed=3");
      await waitFor(page, () => window.brevon.state().nodes.some((n) => n.name === "btn_mode"), "the mode switch");
      await fingers.tap("btn_mode");
      expect((await state(page)).profile.gameMode === 0, "the switch did not go back to Classic");
    });

    await installedChecks({browser, server, folder: served, check});
  } finally {
    await browser.close();
  }
  // Firefox ESR and WebKitGTK: the menu, a match, the profile kept, offline.
  try {
    await engineChecks({server, check});
  } finally {
    await server.close();
    fs.rmSync(served, {recursive: true, force: true});
  }
  const passed = results.filter((r) => r).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exitCode = passed === results.length ? 0 : 1;
}

main().catch((e) => {
  console.log(`web tests could not run: ${e.stack || e.message}`);
  const passed = results.filter((r) => r).length;
  console.log(`${passed} passed, ${results.length - passed + 1} failed`);
  process.exitCode = 1;
});
