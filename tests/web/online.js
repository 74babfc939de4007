// The browser build joins an online room by its link and plays by touch: a room program
// (online_probe) serves the page and the room on loopback, this script opens the room's link in
// a phone-sized headless Chromium, a finger pushes the stick left, and the room must see the
// page's ball travel. Exits non-zero when it does not.
// Usage: node online.js [folder of the build] [online_probe]
"use strict";
const path = require("path");
const readline = require("readline");
const {spawn} = require("child_process");
const {PHONE, expect, launch, load, state, waitFor, Fingers} = require("./page.js");

const FOLDER = path.resolve(process.argv[2] || path.join(__dirname, "..", "..", "build", "web"));
const PROBE = path.resolve(process.argv[3] || path.join(__dirname, "..", "..", "build", "release", "tests", "online_probe"));

async function main() {
  const probe = spawn(PROBE, [FOLDER], {stdio: ["ignore", "pipe", "inherit"]});
  probe.on("exit", (c) => console.log(`     room exited ${c}: ${said.join(" / ")}`));
  const lines = readline.createInterface({input: probe.stdout});
  const said = [];
  let heard = () => {};
  lines.on("line", (l) => { said.push(l); heard(); });
  const waitLine = (prefix, ms) => new Promise((resolve, reject) => {
    const look = () => {
      const l = said.find((s) => s.startsWith(prefix) || s.startsWith("NOT"));
      if (l) return l.startsWith(prefix) ? resolve(l) : reject(new Error(`the room said "${l}"`));
    };
    heard = look;
    look();
    setTimeout(() => reject(new Error(`the room never said ${prefix}`)), ms);
    probe.on("exit", () => setTimeout(() => reject(new Error(`the room stopped (${said.join(" / ")})`)), 100));
  });
  const browser = await launch();
  const consoleLines = [];
  let ok = false;
  try {
    const [, port, code] = (await waitLine("READY", 20000)).split(" ");
    const page = await browser.newPage();
    page.on("console", (m) => consoleLines.push(m.text()));
    page.on("pageerror", (e) => consoleLines.push(`page error: ${e.message}`));
    page.on("response", (r) => { if (r.status() >= 400) consoleLines.push(`${r.status()} ${r.url()}`); });
    await page.setViewport(PHONE);
    const fingers = new Fingers(page);
    await fingers.init();
    // The link a friend opens: the page names no server, it is beside the page.
    await load(page, `http://127.0.0.1:${port}/?room=${code}`);
    await waitFor(page, () => window.brevon.state().layers.includes("GameLayer"), "the online match");
    const s = await state(page);
    expect(s.layers.includes("GameLayer"), `layers ${JSON.stringify(s.layers)}`);
    // A finger down right of the middle pushes the stick to the left, and stays down.
    await fingers.down(1, 700, 300);
    for (let x = 680; x >= 560; x -= 20) await fingers.move(1, x, 300);
    const moved = await waitLine("MOVED", 40000);
    const [, , dx] = moved.split(" ");
    expect(Number(dx) < 0, `the ball went right (${moved}), the finger pushed left`);
    await fingers.up();
    console.log(`ok   the page joins room ${code} by its link and its ball goes where the finger pushes (${moved})`);
    ok = true;
  } catch (e) {
    console.log(`FAIL the page joins a room by its link: ${e.message}`);
    for (const l of consoleLines.slice(-15)) console.log(`     page: ${l}`);
  } finally {
    await browser.close();
    probe.kill();
  }
  process.exit(ok ? 0 : 1);
}

main();
