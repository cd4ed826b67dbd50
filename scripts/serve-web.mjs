#!/usr/bin/env node
// Serves the page of build-web/ for a player to open:
//     node scripts/serve-web.mjs [FOLDER] [PORT] [HOST]      (make web-serve)
// HOST is the address to listen on: 127.0.0.1 (the default) for this
// machine only, 0.0.0.0 for every network it is on (a phone on the same
// network opens one of the addresses it prints).  Files go compressed with
// gzip to a browser that takes it (a FOLDER/NAME.gz beside a file is sent
// as it is, others are compressed once and kept), with their types, and
// with an ETag, so that a browser asks again each time and gets "not
// modified" for what it has.  Also the file server of the browser test.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { networkInterfaces } from 'node:os';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
                '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json', '.json': 'application/json',
                '.txt': 'text/plain; charset=utf-8' };
// Pictures gain nothing from gzip.
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json', '.txt']);

// What was read and compressed, by path, while the file stays as it was.
const kept = new Map();

async function fileEntry(file) {
  const info = await stat(file);
  if (!info.isFile()) throw new Error('not a file');
  const old = kept.get(file);
  if (old && old.mtimeMs === info.mtimeMs && old.size === info.size) return old;
  const body = await readFile(file);
  const entry = { mtimeMs: info.mtimeMs, size: info.size, body,
                  etag: '"' + createHash('sha1').update(body).digest('base64url') + '"' };
  if (compressible.has(path.extname(file))) {
    try {
      const ready = await stat(file + '.gz');
      entry.gzip = ready.mtimeMs >= info.mtimeMs ? await readFile(file + '.gz') : null;
    } catch {
      entry.gzip = null;
    }
    if (!entry.gzip) entry.gzip = gzipSync(body, { level: 9 });
  }
  kept.set(file, entry);
  return entry;
}

function takesGzip(request) {
  for (const part of (request.headers['accept-encoding'] ?? '').split(',')) {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';');
    if (coding.trim() !== 'gzip' && coding.trim() !== '*') continue;
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  }
  return false;
}

// Serves `folder` on `host` at `port` (0: a free one); resolves to { server, url }.
export function serveFolder(folder, port = 0, host = '127.0.0.1') {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    let entry;
    try {
      entry = await fileEntry(file);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found');
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: entry.etag,
                      'X-Content-Type-Options': 'nosniff' };
    if (entry.gzip) headers.Vary = 'Accept-Encoding';
    if (request.headers['if-none-match'] === entry.etag) {
      response.writeHead(304, headers).end();
      return;
    }
    let body = entry.body;
    if (entry.gzip && takesGzip(request)) {
      body = entry.gzip;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, host, () => {
      const shown = host.includes(':') ? `[${host}]` : host;
      resolve({ server, url: `http://${shown}:${server.address().port}/` });
    });
  });
}

// The addresses another machine can open for a server listening on `host`.
export function addressesFor(host, port) {
  if (host !== '0.0.0.0' && host !== '::') return [];
  const found = [];
  for (const list of Object.values(networkInterfaces()))
    for (const address of list ?? []) {
      if (address.internal) continue;
      if (address.family === 'IPv4' || address.family === 4) found.push(`http://${address.address}:${port}/`);
      else if (host === '::' && !address.address.startsWith('fe80'))
        found.push(`http://[${address.address}]:${port}/`);
    }
  return found;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] ?? 'build-web';
  const port = Number(process.argv[3] ?? process.env.PORT ?? 8080);
  const host = process.argv[4] || process.env.HOST || '127.0.0.1';
  try {
    const { server, url } = await serveFolder(folder, port, host);
    const actual = server.address().port;
    const local = host === '0.0.0.0' || host === '::' ? `http://127.0.0.1:${actual}/` : url;
    console.log(`KELPAR is served at ${local} (Ctrl+C stops)`);
    const others = addressesFor(host, actual);
    if (others.length) {
      console.log('A phone or another computer on the same network opens:');
      for (const address of others) console.log('  ' + address);
      console.log('(over plain HTTP the page plays there but does not install or play offline:');
      console.log(' that needs HTTPS, or localhost on the machine itself)');
    }
  } catch (error) {
    console.error(`serve-web: cannot listen on ${host}:${port}: ${error.message}`);
    process.exit(1);
  }
}
