// A static file server for the browser build, on 127.0.0.1 only.
// As a program: node serve.js [folder] [port]   (port 0: any free port; the URL is printed)
// As a module: start(folder, port) resolves to {url, close}.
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

function start(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    // Only files inside the folder: no "..", no absolute paths.
    const file = path.resolve(root, "." + path.posix.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({url, close: () => new Promise((done) => server.close(done))});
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
