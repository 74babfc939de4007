// The browser build in online rooms, against rooms served on loopback by a test program:
// - the page joins a room by its link and plays by touch: a finger pushes the stick left, and
//   the room (online_probe) must see the page's ball travel;
// - two people in one room: the desktop program (headless, joining by the room's code, steered
//   by its input script) and the page on a phone's screen (by the link, steered by a finger)
//   play together with bots in the other seats; the room (online_room_watch) and each one's
//   own view show both, and each ball goes the way its own player steers.
// Exits non-zero when one of them fails.
// Usage: node online.js [folder of the build] [online_probe] [online_room_watch] [brevon]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const readline = require("readline");
const {spawn} = require("child_process");
const {PHONE, expect, launch, load, state, waitFor, Fingers} = require("./page.js");

const RELEASE = path.join(__dirname, "..", "..", "build", "release");
const FOLDER = path.resolve(process.argv[2] || path.join(__dirname, "..", "..", "build", "web"));
const PROBE = path.resolve(process.argv[3] || path.join(RELEASE, "tests", "online_probe"));
const WATCH = path.resolve(process.argv[4] || path.join(RELEASE, "tests", "online_room_watch"));
const NATIVE = path.resolve(process.argv[5] || process.env.BREVON_NATIVE || path.join(RELEASE, "brevon"));
// The room's seats (the server's default).
const SEATS = 20;

// A test program's lines, and a wait for the first that starts with a word.
function linesOf(child) {
  const said = [];
  const listeners = new Set();
  readline.createInterface({input: child.stdout}).on("line", (l) => {
    said.push(l);
    for (const f of listeners) f();
  });
  let exited = false;
  child.on("exit", () => {
    exited = true;
    for (const f of listeners) f();
  });
  const waitLine = (test, what, ms) => new Promise((resolve, reject) => {
    const look = () => {
      const l = said.find(test);
      if (l) return done(() => resolve(l));
      const bad = said.find((s) => s.startsWith("NOT"));
      if (bad) return done(() => reject(new Error(`the room said "${bad}"`)));
      if (exited) return done(() => reject(new Error(`the room stopped before ${what} (${said.join(" / ")})`)));
    };
    const timer = setTimeout(() => done(() => reject(new Error(`the room never said ${what} (${said.join(" / ")})`))), ms);
    const done = (f) => {
      clearTimeout(timer);
      listeners.delete(look);
      f();
    };
    listeners.add(look);
    look();
  });
  return {said, waitLine};
}

async function pageJoinsByLink(browser) {
  const probe = spawn(PROBE, [FOLDER], {stdio: ["ignore", "pipe", "inherit"]});
  const lines = linesOf(probe);
  const waitLine = (prefix, ms) => lines.waitLine((l) => l.startsWith(prefix), prefix, ms);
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
    probe.kill();
  }
  return ok;
}


// The person's name on each side: the page's profile and the desktop's (a name of its own).
const DESKTOP_NAME = 7;

async function desktopAndPhoneTogether(browser) {
  const room = spawn(WATCH, [FOLDER], {stdio: ["ignore", "pipe", "inherit"]});
  const {said, waitLine} = linesOf(room);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "brevon-together-"));
  const consoleLines = [];
  let desktop = null;
  let desktopOut = "";
  let ok = false;
  try {
    const [, port, code] = (await waitLine((l) => l.startsWith("READY"), "READY", 20000)).split(" ");
    // The desktop player: its own profile with its own name, the room's code, a finger that
    // goes down right of the middle and pushes the stick left and right in turn; it keeps real
    // time, and dumps its state when its frames are done.
    fs.mkdirSync(path.join(dir, "profile"));
    fs.writeFileSync(path.join(dir, "profile", "profile.json"), JSON.stringify({nameIndex: DESKTOP_NAME}));
    // Five seconds left, five right, over and over: the ball swings about where it came in and
    // never runs into the arena's wall for good, however long the page takes to join.
    let steer = "30 down 700 300 1\n";
    for (let f = 40, i = 0; f < 5400; f += 300, i++) steer += `${f} move ${i % 2 ? 840 : 560} 300 1\n`;
    fs.writeFileSync(path.join(dir, "steer.txt"), steer);
    const dumpFile = path.join(dir, "state.json");
    desktop = spawn(NATIVE, ["--headless", "--seed", "3", "--profile-dir", path.join(dir, "profile"),
                             "--server", `ws://127.0.0.1:${port}/play`, "--online", code,
                             "--input", path.join(dir, "steer.txt"), "--frames", "5400", "--state-out", dumpFile],
                    {stdio: ["ignore", "pipe", "pipe"]});
    desktop.stdout.on("data", (d) => { desktopOut += d; });
    desktop.stderr.on("data", (d) => { desktopOut += d; });
    const desktopDone = new Promise((resolve) => desktop.on("exit", resolve));
    await waitLine((l) => l === `JOINED ${DESKTOP_NAME}`, `the desktop player (name ${DESKTOP_NAME}) joining`, 30000);

    // The phone: the room's link, a finger on the stick pushing up.
    const page = await browser.newPage();
    page.on("console", (m) => consoleLines.push(m.text()));
    page.on("pageerror", (e) => consoleLines.push(`page error: ${e.message}`));
    await page.setViewport(PHONE);
    const fingers = new Fingers(page);
    await fingers.init();
    await load(page, `http://127.0.0.1:${port}/?room=${code}`);
    await waitFor(page, () => window.brevon.state().layers.includes("GameLayer"), "the online match");
    const phoneName = (await state(page)).profile.nameIndex;
    expect(phoneName !== DESKTOP_NAME, `both players carry name ${phoneName}`);
    const [, names, , people, , bots] = (await waitLine((l) => l.startsWith("TOGETHER"), "TOGETHER", 40000)).split(" ");
    const inRoom = names.split(",").map(Number).sort((a, b) => a - b);
    expect(JSON.stringify(inRoom) === JSON.stringify([phoneName, DESKTOP_NAME].sort((a, b) => a - b)),
           `the room holds the people ${names}, not ${phoneName} and ${DESKTOP_NAME}`);
    expect(Number(people) === 2, `the room counts ${people} people`);
    expect(Number(bots) === SEATS - 2, `${bots} bots fill the room's ${SEATS - 2} free seats`);

    const fingerFrom = said.length;
    await fingers.down(1, 700, 300);
    for (let y = 320; y <= 440; y += 20) await fingers.move(1, 700, y);
    // Each ball goes its own player's way for two seconds on end (a ball turns within a second):
    // the desktop's left at any time since both people were in, the page's since its finger
    // went down.
    const bothIn = Math.max(said.indexOf(`JOINED ${DESKTOP_NAME}`), said.indexOf(`JOINED ${phoneName}`));
    const seconds = (name, from = bothIn) => said.slice(from).filter((l) => l.startsWith(`MOVED ${name} `))
                                                 .map((l) => l.split(" ").slice(2).map(Number));
    const goes = async (name, way, what, from) => {
      const held = () => {
        const s = seconds(name, from);
        for (let i = 0; i + 1 < s.length; i++) if (way(s[i]) && way(s[i + 1])) return s.slice(i, i + 2);
        return null;
      };
      try {
        await waitLine(() => held() !== null, what, 40000);
      } catch (e) {
        throw new Error(`name ${name}'s ball never went ${what}: ${JSON.stringify(seconds(name, from))}`);
      }
      return held();
    };
    const left = ([dx, dy]) => dx < -60 && Math.abs(dx) > 2 * Math.abs(dy);
    const up = ([dx, dy]) => dy > 60 && Math.abs(dy) > 2 * Math.abs(dx);
    const desktopWent = await goes(DESKTOP_NAME, left, "left (its finger's way)", bothIn);
    const phoneWent = await goes(phoneName, up, "up (its finger's way)", fingerFrom);

    // Each one's own view of the room: both people, its own ball among them.
    const persons = (s) => s.match.snakes.filter((b) => b.person).map((b) => b.nameIndex);
    const phoneSees = persons(await state(page));
    expect(phoneSees.includes(phoneName) && phoneSees.includes(DESKTOP_NAME),
           `the page sees the people ${JSON.stringify(phoneSees)}`);
    await fingers.up();
    await desktopDone;
    const dump = JSON.parse(fs.readFileSync(dumpFile, "utf8"));
    expect(dump.match && dump.match.mode === "challenge", `the desktop's match is ${JSON.stringify(dump.match && dump.match.mode)}`);
    const desktopSees = persons(dump);
    expect(desktopSees.includes(phoneName) && desktopSees.includes(DESKTOP_NAME),
           `the desktop sees the people ${JSON.stringify(desktopSees)}`);
    expect(dump.match.snakes.length === SEATS, `the desktop sees ${dump.match.snakes.length} balls in a room of ${SEATS}`);
    console.log(`ok   the desktop (name ${DESKTOP_NAME}) and the page (name ${phoneName}) play room ${code} together ` +
                `with ${bots} bots; a second of each: desktop ${JSON.stringify(desktopWent)}, page ${JSON.stringify(phoneWent)}`);
    ok = true;
  } catch (e) {
    console.log(`FAIL the desktop and the page play one room together: ${e.message}`);
    for (const l of consoleLines.slice(-10)) console.log(`     page: ${l}`);
    for (const l of desktopOut.split("\n").slice(-10)) if (l) console.log(`     desktop: ${l}`);
    console.log(`     room: ${said.join(" / ")}`);
  } finally {
    if (desktop && desktop.exitCode === null) desktop.kill();
    room.kill();
    if (ok) fs.rmSync(dir, {recursive: true, force: true});
  }
  return ok;
}

async function main() {
  const browser = await launch();
  let passed = 0, failed = 0;
  try {
    for (const test of [pageJoinsByLink, desktopAndPhoneTogether]) {
      if (await test(browser)) ++passed; else ++failed;
    }
  } finally {
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
