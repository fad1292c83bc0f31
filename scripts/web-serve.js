#!/usr/bin/env node
// Serves the browser build's folder on 127.0.0.1 (gzip-compressed when asked), for
// ./play.sh --web, the browser tests and the speed figures.
// Usage: node scripts/web-serve.js DIR [PORT]   (PORT 0 picks a free one; the URL is printed)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.png': 'image/png',
};

function serve(root, port, host = '127.0.0.1') {
    const base = path.resolve(root);
    // Each file is compressed once per version of it, as a server of static files keeps its
    // .gz beside the file: compressing the 2.6 MB of wasm anew costs every load 100 ms.
    const compressed = new Map();
    const gzip = (file, body, stat) => {
        const key = `${stat.mtimeMs}:${stat.size}`;
        const kept = compressed.get(file);
        if (kept && kept.key === key) {
            return kept.body;
        }
        const packed = zlib.gzipSync(body, { level: 6 });
        compressed.set(file, { key, body: packed });
        return packed;
    };
    const server = http.createServer((req, res) => {
        let name;
        try {
            name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        } catch {
            res.writeHead(400).end();
            return;
        }
        const file = path.join(base, name.endsWith('/') ? name + 'index.html' : name);
        // Nothing outside the folder, whatever the path says.
        if (file !== base && !file.startsWith(base + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.readFile(file, (error, body) => {
            const stat = error ? null : fs.statSync(file, { throwIfNoEntry: false });
            if (error || !stat) {
                res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
                return;
            }
            const headers = {
                'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
            };
            if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
                body = gzip(file, body, stat);
                headers['Content-Encoding'] = 'gzip';
            }
            headers['Content-Length'] = body.length;
            res.writeHead(200, headers);
            res.end(req.method === 'HEAD' ? undefined : body);
        });
    });
    return new Promise((resolve) => {
        server.listen(port, host, () => resolve(server));
    });
}

module.exports = { serve };

if (require.main === module) {
    const [dir, port = '8080'] = process.argv.slice(2);
    if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
        console.error('usage: web-serve.js DIR [PORT]  (DIR holds the built index.html)');
        process.exit(2);
    }
    serve(dir, Number(port)).then((server) => {
        console.log(`Dinoguard is served at http://127.0.0.1:${server.address().port}/`);
    });
}
