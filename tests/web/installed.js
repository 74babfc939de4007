// The page as a game a phone keeps: the server's validators, the loading screen's bytes, play
// after the network is gone, a new version taken whole at the next start, one tab owning the
// profile, the full screen on the first tap, the notch kept clear, and installability. Chromium
// only (its DevTools protocol throttles the network and reads the insets and installability).
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const {PHONE, expect, load, state, waitFor, Fingers} = require("./page.js");

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (res) => {
      res.resume();
      res.on("end", () => resolve({status: res.statusCode, headers: res.headers}));
    }).on("error", reject);
  });
}

const shown = (page, id) => page.evaluate((id) => getComputedStyle(document.getElementById(id)).display === "flex", id);

// A page of a fresh browser profile: no worker, no cache, no storage of the other checks.
async function freshPage(context) {
  const page = await context.newPage();
  await page.setViewport(PHONE);
  return page;
}

async function installedChecks({browser, server, folder, check}) {
  await check("the server sends validators, answers 304 to them and keeps the page revalidated", async () => {
    const data = await get(server.url + "brevon.data");
    expect(data.status === 200 && data.headers.etag && data.headers["last-modified"], JSON.stringify(data.headers));
    expect(/max-age=\d+/.test(data.headers["cache-control"]), `brevon.data: ${data.headers["cache-control"]}`);
    const byTag = await get(server.url + "brevon.data", {"If-None-Match": data.headers.etag});
    const byDate = await get(server.url + "brevon.data", {"If-Modified-Since": data.headers["last-modified"]});
    const other = await get(server.url + "brevon.data", {"If-None-Match": '"something-else"'});
    expect(byTag.status === 304 && byDate.status === 304 && other.status === 200,
           `answers ${byTag.status}, ${byDate.status}, ${other.status}`);
    for (const name of ["", "sw.js", "manifest.webmanifest"]) {
      const r = await get(server.url + name);
      expect(r.headers["cache-control"] === "no-cache", `/${name}: ${r.headers["cache-control"]}`);
    }
  });

  const context = await browser.createBrowserContext();
  const page = await freshPage(context);
  try {
    await check("the loading screen shows from the first paint and counts the bytes as they arrive", async () => {
      const cdp = await page.createCDPSession();
      // About 16 Mbit/s: the 4.6 MB take a few seconds.
      await cdp.send("Network.emulateNetworkConditions",
                     {offline: false, latency: 40, downloadThroughput: 2e6, uploadThroughput: 5e5});
      await page.evaluateOnNewDocument(() => {
        window.seenProgress = [];
        const look = () => {
          const p = document.getElementById("progress"), l = document.getElementById("loading");
          if (p && l && getComputedStyle(l).display === "flex") {
            const last = window.seenProgress[window.seenProgress.length - 1];
            if (last !== p.textContent) window.seenProgress.push(p.textContent);
          }
          if (!window.brevon || !window.brevon.firstFrameAt()) requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
      await load(page, server.url + "?seed=1");
      await cdp.send("Network.emulateNetworkConditions", {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
      const seen = await page.evaluate(() => window.seenProgress);
      const parts = seen.map((t) => /([\d.]+) of ([\d.]+) MB/.exec(t)).filter((m) => m).map((m) => [Number(m[1]), Number(m[2])]);
      expect(parts.length >= 3, `progress seen: ${JSON.stringify(seen)}`);
      const total = parts[0][1];
      expect(total > 3 && parts.some(([a]) => a > 0.2 * total && a < 0.8 * total), `progress seen: ${JSON.stringify(seen)}`);
      expect(parts.every(([a], i) => i === 0 || a >= parts[i - 1][0]), `progress went back: ${JSON.stringify(seen)}`);
      expect(!(await shown(page, "loading")), "the loading screen stays over the menu");
    });

    await check("after one visit the page starts and plays with the server gone", async () => {
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await load(page, server.url + "?seed=1");
      expect(await page.evaluate(() => !!navigator.serviceWorker.controller), "the page is not served by its worker");
      server.offline(true);
      try {
        await load(page, server.url + "?seed=1&screen=GameLayer");
        const f = (await state(page)).frames;
        await waitFor(page, (f) => window.brevon.state().frames > f + 30, "the match offline", f);
        expect((await state(page)).layers.includes("GameLayer"), "no match offline");
      } finally {
        server.offline(false);
      }
    });

    await check("a new version is fetched behind the running one and taken whole at the next start", async () => {
      const before = await page.evaluate(() => window.brevon.version);
      // Publishing a second version: the page and the worker stamped anew.
      const after = before.split("").reverse().join("");
      for (const name of ["index.html", "sw.js"]) {
        const file = path.join(folder, name);
        fs.writeFileSync(file, fs.readFileSync(file, "utf8").split(before).join(after));
      }
      // The browser looks for a new worker on its own at each start; asked here, at once.
      await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update();
        for (let i = 0; i < 600 && !reg.waiting; ++i) await new Promise((r) => setTimeout(r, 50));
      });
      const waiting = await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting);
      expect(waiting, "the new version was not fetched");
      // Meanwhile the running game is still served its own version's files.
      const served = await page.evaluate(async () => (await fetch("index.html")).text());
      expect(served.includes(before) && !served.includes(after), "the running game is served the new version's page");
      expect(await page.evaluate(() => window.brevon.version) === before, "the running game changed version");
      await page.goto(server.url + "?seed=1");
      await waitFor(page, (v) => window.brevon && window.brevon.version === v && window.brevon.firstFrameAt(), "the new version", after);
      const caches = await page.evaluate(() => caches.keys());
      expect(JSON.stringify(caches) === JSON.stringify([`brevon-${after}`]), `caches ${JSON.stringify(caches)}`);
      const cachedPage = await page.evaluate(async () => (await (await caches.match("index.html")).text()));
      expect(cachedPage.includes(after) && !cachedPage.includes(before), "the cached page is of another version");
    });

    await check("a second tab says the game is open in another tab; taking over stops the first", async () => {
      const second = await freshPage(context);
      try {
        await second.goto(server.url + "?seed=1");
        await waitFor(second, () => getComputedStyle(document.getElementById("elsewhere")).display === "flex", "the notice");
        expect(await second.evaluate(() => !window.brevon.firstFrameAt()), "the second tab runs the game too");
        const name = (await state(page)).profile.nameIndex;
        await second.click("#take-over");
        await waitFor(second, () => window.brevon.firstFrameAt(), "the game in the second tab");
        await waitFor(page, () => getComputedStyle(document.getElementById("moved")).display === "flex", "the first tab to stop");
        const a = await page.evaluate(() => Module.brevonFirstFrame && window.brevon.state().frames);
        await new Promise((r) => setTimeout(r, 300));
        expect(await page.evaluate(() => window.brevon.state().frames) === a, "the first tab goes on");
        // The second tab's change is the one kept.
        const fingers = new Fingers(second);
        await fingers.init();
        await fingers.tap("btn_change");
        await waitFor(second, (n) => window.brevon.state().profile.nameIndex !== n, "the name to change", name);
        const kept = (await state(second)).profile.nameIndex;
        await page.evaluate(() => window.brevon.state());
        expect(await page.evaluate(() => Module.brevonProfileLost === true), "the first tab may still write");
        const stored = await second.evaluate(() => localStorage.getItem("kite.data/brevon/profile.json"));
        expect(stored.includes(`"nameIndex": ${kept}`) || JSON.parse(stored).nameIndex === kept, `stored ${stored}`);
      } finally {
        await second.close();
      }
      await page.click("#take-back");
      await waitFor(page, () => window.brevon && window.brevon.firstFrameAt(), "the game back in the first tab");
    });

    await check("the first tap takes the full screen where the browser lets it", async () => {
      await load(page, server.url + "?seed=1");
      const fingers = new Fingers(page);
      await fingers.init();
      await fingers.down(1, 900, 60);
      await fingers.up(1);
      await waitFor(page, () => document.fullscreenElement !== null, "the full screen");
      const lock = await page.evaluate(() => new Promise((r) => setTimeout(() => r(screen.orientation.type), 200)));
      console.log(`     (orientation after the lock: ${lock}; a headless browser has no screen to turn)`);
      await page.evaluate(() => document.exitFullscreen());
    });

    await check("the notch and the home bar are kept clear of the game's picture", async () => {
      const cdp = await page.createCDPSession();
      const insets = {top: 0, left: 47, right: 47, bottom: 21};
      await cdp.send("Emulation.setSafeAreaInsetsOverride", {insets});
      try {
        await waitFor(page, (i) => {
          const r = document.getElementById("canvas").getBoundingClientRect();
          return r.left >= i.left - 0.5 && r.right <= innerWidth - i.right + 0.5 && r.bottom <= innerHeight - i.bottom + 0.5 &&
                 r.height > innerHeight - i.bottom - 2;
        }, "the picture to move clear", insets);
      } finally {
        await cdp.send("Emulation.setSafeAreaInsetsOverride", {insets: {}});
      }
    });

    await check("the manifest makes an installable game (Chromium reports no installability errors)", async () => {
      // The default profile: the browser's other contexts are incognito, which installs nothing.
      // (The game runs in another of its tabs: this one says so, which changes nothing here.)
      const installing = await freshPage(browser);
      await installing.goto(server.url);
      await installing.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      const cdp = await installing.createCDPSession();
      const {installabilityErrors} = await cdp.send("Page.getInstallabilityErrors");
      expect(installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
      const manifest = await installing.evaluate(async () => (await fetch("manifest.webmanifest")).json());
      await installing.close();
      const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose || "any"}`);
      for (const want of ["192x192 any", "512x512 any", "512x512 maskable"])
        expect(icons.includes(want), `icons ${icons}`);
      expect(manifest.id && manifest.theme_color && manifest.background_color && manifest.orientation === "landscape",
             JSON.stringify(manifest));
    });
  } finally {
    await context.close();
  }
}

module.exports = {installedChecks};
