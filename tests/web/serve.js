// A static file server for the browser build, on 127.0.0.1 only.
// As a program: node serve.js [folder] [port]   (port 0: any free port; the URL is printed)
// As a module: start(folder, port) resolves to {url, close, offline(bool), hold(test)};
// offline(true) makes every request fail as a dropped network would, so that tests can reload
// without a server; hold(test) keeps every answer for a file whose name passes test(name) back
// until the function it returns is called (a slow network for those files alone).
//
// Caching as a static host should do it: every answer carries a strong ETag (the file's size and
// change time, and whether it is compressed) and Last-Modified, and a matching If-None-Match or If-Modified-Since gets 304.
// The page, the service worker and the manifest are revalidated at every load (no-cache): they
// name the version. The rest is revalidated too, but may be used for an hour without asking:
// the service worker's versioned cache is what keeps a phone offline, not the HTTP cache.
"use strict";
const http = require("http");
const zlib = require("zlib");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};
// Sent compressed to a browser that takes gzip: the code and the page. The packs are mostly PNG
// and MP3, which gain little.
const COMPRESSED = new Set([".html", ".js", ".wasm", ".json", ".webmanifest"]);
// Compressed once per file version.
const gzipped = new Map();
function gzipOf(file, etag) {
  const key = file + " " + etag;
  if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(fs.readFileSync(file), {level: 9}));
  return gzipped.get(key);
}
// Files that name the version: never used from the HTTP cache without asking.
const ALWAYS_ASK = new Set(["index.html", "sw.js", "manifest.webmanifest"]);

function cacheControl(file) {
  return ALWAYS_ASK.has(path.basename(file)) ? "no-cache" : "public, max-age=3600, must-revalidate";
}

// Strong validator from what changes when the build rewrites a file.
const etagOf = (stat) => `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;

function notModified(req, stat, etag) {
  const match = req.headers["if-none-match"];
  if (match !== undefined) return match.split(",").some((t) => t.trim() === etag || t.trim() === "*");
  const since = Date.parse(req.headers["if-modified-since"] || "");
  return !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
}

function start(folder, port) {
  const root = path.resolve(folder);
  let dropping = false;
  const holds = [];
  const server = http.createServer((req, res) => {
    if (dropping) {
      req.socket.destroy();
      return;
    }
    const held = holds.find((h) => h.test(path.posix.basename(req.url.split("?")[0])));
    if (held) {
      held.waiting.push(() => answer(req, res));
      return;
    }
    answer(req, res);
  });
  const answer = (req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, {"Allow": "GET, HEAD"}).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    // Only files inside the folder: no "..", no absolute paths.
    const file = path.resolve(root, "." + path.posix.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
        return;
      }
      const gzip = COMPRESSED.has(path.extname(file)) && /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      // The compressed copy is another representation: a validator of its own.
      const etag = gzip ? etagOf(stat).replace(/"$/, '-gz"') : etagOf(stat);
      const headers = {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": cacheControl(file),
        "ETag": etag,
        "Last-Modified": new Date(stat.mtimeMs).toUTCString(),
      };
      if (COMPRESSED.has(path.extname(file))) headers["Vary"] = "Accept-Encoding";
      if (notModified(req, stat, etag)) {
        res.writeHead(304, headers).end();
        return;
      }
      if (gzip) {
        let body;
        try {
          body = gzipOf(file, etag);
        } catch (e) {
          res.writeHead(500).end();
          return;
        }
        headers["Content-Encoding"] = "gzip";
        headers["Content-Length"] = body.length;
        res.writeHead(200, headers);
        res.end(req.method === "HEAD" ? undefined : body);
        return;
      }
      headers["Content-Length"] = stat.size;
      res.writeHead(200, headers);
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      fs.createReadStream(file).on("error", () => res.destroy()).pipe(res);
    });
  };
  const sockets = new Set();
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({
        url,
        hold: (test) => {
          const h = {test, waiting: []};
          holds.push(h);
          return () => {
            holds.splice(holds.indexOf(h), 1);
            for (const go of h.waiting.splice(0)) go();
          };
        },
        offline: (on) => {
          dropping = on;
          // Kept-alive connections would still answer: drop them too.
          if (on) for (const s of sockets) s.destroy();
        },
        close: () => new Promise((done) => {
          for (const s of sockets) s.destroy();
          server.close(done);
        }),
      });
    });
  });
}

module.exports = {start};

if (require.main === module) {
  const folder = process.argv[2] || path.join(__dirname, "..", "..", "build", "web");
  const port = Number(process.argv[3] || 8080);
  start(folder, port).then(
    ({url}) => console.log(`serving ${folder} at ${url} (Ctrl+C stops)`),
    (err) => {
      console.error(`serve: ${err.message}`);
      process.exit(1);
    });
}
