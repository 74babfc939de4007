// A static file server for the browser build, on 127.0.0.1 only.
// As a program: node serve.js [folder] [port]   (port 0: any free port; the URL is printed)
// As a module: start(folder, port) resolves to {url, close, offline(bool)}; offline(true) makes
// every request fail as a dropped network would, so that tests can reload without a server.
//
// Caching as a static host should do it: every answer carries a strong ETag (the file's size and
// change time) and Last-Modified, and a matching If-None-Match or If-Modified-Since gets 304.
// The page, the service worker and the manifest are revalidated at every load (no-cache): they
// name the version. The rest is revalidated too, but may be used for an hour without asking:
// the service worker's versioned cache is what keeps a phone offline, not the HTTP cache.
"use strict";
const http = require("http");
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
  const server = http.createServer((req, res) => {
    if (dropping) {
      req.socket.destroy();
      return;
    }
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
      const etag = etagOf(stat);
      const headers = {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": cacheControl(file),
        "ETag": etag,
        "Last-Modified": new Date(stat.mtimeMs).toUTCString(),
      };
      if (notModified(req, stat, etag)) {
        res.writeHead(304, headers).end();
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
  });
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
