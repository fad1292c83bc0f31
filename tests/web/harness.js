// Headless Chromium as a phone around the browser build: the build folder served on
// 127.0.0.1, WebGL 2 through SwiftShader, touch, device orientation, and the page's own
// state (window.Module.dinoguardState / dinoguardWidget) to read the game back.
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('../../scripts/web-serve.js');

const ROOT = path.resolve(__dirname, '../..');
const BUILD = process.env.DINOGUARD_WEB_BUILD || path.join(ROOT, 'build/web/apps/dinoguard-web');
const PHONE = { width: 844, height: 390 };

async function start() {
    const server = await serve(BUILD, 0);
    const browser = await chromium.launch({
        executablePath: process.env.DINOGUARD_CHROMIUM || '/usr/bin/chromium',
        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
               '--autoplay-policy=no-user-gesture-required'],
    });
    return { server, browser, url: `http://127.0.0.1:${server.address().port}/` };
}

async function stop(env) {
    await env.browser.close();
    env.server.close();
}

// A real cloud-save server on a free port of 127.0.0.1 that lets pages of `origin` call it,
// with a database of its own; `url` once it serves.
async function startCloud(origin) {
    const server = process.env.DINOGUARD_CLOUD_SERVER ||
        path.join(ROOT, 'build/release/apps/dinoguard-cloud/dinoguard-cloud');
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dinoguard-web-cloud-'));
    const child = spawn(server, ['--listen', '127.0.0.1:0', '--db', `sqlite:${folder}/cloud.db`,
                                 '--threads', '2', '--db-connections', '2', '--allow-origin', origin]);
    let output = '';
    const url = await new Promise((resolve, reject) => {
        const look = (chunk) => {
            output += chunk;
            const serving = output.match(/serving http on (127\.0\.0\.1:\d+)/);
            if (serving) {
                resolve(`http://${serving[1]}`);
            }
        };
        child.stdout.on('data', look);
        child.stderr.on('data', look);
        child.on('error', reject);
        child.on('exit', (code) => reject(new Error(`${server} ended (${code}): ${output}`)));
    });
    const stop = async () => {
        if (child.exitCode === null) {
            const ended = new Promise((resolve) => child.once('exit', resolve));
            child.kill('SIGTERM');
            await ended;
        }
        fs.rmSync(folder, { recursive: true, force: true });
    };
    return { url, stop };
}

// Sends the page out of sight and back: the game saves, and the page copies its files to
// lasting storage before this returns.
async function hideAndShow(p) {
    const stored = await p.page.evaluate(() => window.Module.dinoguardSaved || 0);
    await p.page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await p.page.waitForFunction((n) => (window.Module.dinoguardSaved || 0) > n, stored);
    await p.page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: false, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
}

// Waits for a line of the page's log that contains `text`; returns it.
async function logLine(p, text, timeout = 20000) {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
        const line = p.log.find((l) => l.includes(text));
        if (line) {
            return line;
        }
        await p.page.waitForTimeout(100);
    }
    throw new Error(`no "${text}" in the page's log:\n` + p.log.slice(-15).join('\n'));
}

// A phone held in landscape: touch, a mobile viewport, one CSS pixel per device pixel so
// SwiftShader keeps up.
async function phone(env, options = {}) {
    const context = await env.browser.newContext({
        viewport: options.viewport || PHONE, deviceScaleFactor: 1, isMobile: true,
        hasTouch: true,
    });
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('page error: ' + e.message));
    const cdp = await context.newCDPSession(page);
    return { context, page, log, cdp };
}

async function open(p, url) {
    await p.page.goto(url);
    await waitFor(p, (s) => s.frame > 3);
}

async function state(p) {
    return p.page.evaluate(() => window.Module.dinoguardState());
}

async function widget(p, name) {
    return p.page.evaluate((n) => window.Module.dinoguardWidget(n), name);
}

// Polls the game's state until `check` holds; fails with the last state otherwise.
async function waitFor(p, check, timeout = 20000) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
        last = await p.page.evaluate(() =>
            window.Module && window.Module.dinoguardState ? window.Module.dinoguardState() : null);
        if (last && check(last)) {
            return last;
        }
        await p.page.waitForTimeout(100);
    }
    throw new Error('timed out; last state ' + JSON.stringify(last) + '\n' + p.log.slice(-15).join('\n'));
}

function centre(rect) {
    return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
}

// Taps the named widget once it is shown.
async function tapWidget(p, name, timeout = 20000) {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
        const rect = await widget(p, name);
        if (rect) {
            const c = centre(rect);
            await p.page.touchscreen.tap(c.x, c.y);
            return;
        }
        await p.page.waitForTimeout(100);
    }
    throw new Error(`"${name}" never showed`);
}

// Taps through the first launch's intro and the level's briefing into play of level 1.
async function firstLaunchIntoPlay(p) {
    for (let i = 0; i < 20 && !(await state(p)).levelStarted; i++) {
        await tapWidget(p, 'Next Button');
        await p.page.waitForTimeout(400);
    }
    for (let i = 0; i < 20 && (await state(p)).paused; i++) {
        const button = (await widget(p, 'Tutorial Button')) ? 'Tutorial Button' : 'Continue Button';
        await tapWidget(p, button).catch(() => {});
        await p.page.waitForTimeout(400);
    }
    return waitFor(p, (s) => s.levelStarted && !s.paused);
}

// Several fingers at once, through the DevTools protocol (page.touchscreen has one).
async function touch(p, type, points) {
    await p.cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map((pt) => ({ x: pt.x, y: pt.y, id: pt.id, radiusX: 4, radiusY: 4, force: 1 })),
    });
}

async function orientation(p, alpha, beta, gamma) {
    await p.cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha, beta, gamma });
}

// How varied a screenshot is: distinct colours (to 4 bits a channel) and the share of pixels
// that differ from the most common one, measured by the browser's own PNG decoder.
async function variety(p, png) {
    return p.page.evaluate(async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const canvas = new OffscreenCanvas(img.width, img.height);
        const g = canvas.getContext('2d');
        g.drawImage(img, 0, 0);
        const data = g.getImageData(0, 0, img.width, img.height).data;
        const counts = new Map();
        for (let i = 0; i < data.length; i += 4) {
            const key = (data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4);
            counts.set(key, (counts.get(key) || 0) + 1);
        }
        const top = Math.max(...counts.values());
        return { colours: counts.size, varied: 1 - top / (data.length / 4) };
    }, png.toString('base64'));
}

module.exports = {
    start, stop, phone, open, state, widget, waitFor, centre, tapWidget, firstLaunchIntoPlay,
    touch, orientation, variety, startCloud, hideAndShow, logLine, PHONE, BUILD,
};
