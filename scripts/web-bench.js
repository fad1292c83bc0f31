// The figures scripts/web-bench prints; see there.
'use strict';
const h = require('../tests/web/harness.js');

const seconds = Number((process.argv.slice(2).join(' ').match(/--seconds[ =](\d+)/) || [])[1] || 20);

// Navigation to the first frame the game drew, and what the network carried for it.
async function firstFrame(env) {
    const p = await h.phone(env, { viewport: { width: 1280, height: 720 } });
    await p.cdp.send('Network.enable');
    let bytes = 0;
    p.cdp.on('Network.loadingFinished', (e) => {
        bytes += e.encodedDataLength;
    });
    await p.page.goto(env.url);
    // The page notes when the game handed its first frame to the browser.
    await p.page.waitForFunction(() => window.Module && window.Module.dinoguardFirstFrameAt);
    const ms = await p.page.evaluate(() => window.Module.dinoguardFirstFrameAt);
    // The service worker's own copies are not what a player waits for.
    await p.context.close();
    return { ms, bytes };
}

async function botFrameRate(env) {
    const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.goto(env.url + '?autoplay&level=20');
    const p = { page, log: [] };
    await h.waitFor(p, (s) => s.levelStarted && s.level === 20 && !s.paused, 120000);
    const start = await h.state(p);
    const t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const end = await h.state(p);
    await context.close();
    return (end.frame - start.frame) / ((Date.now() - t0) / 1000);
}

(async () => {
    const env = await h.start();
    try {
        const first = await firstFrame(env);
        console.log(`first drawn frame: ${(first.ms / 1000).toFixed(2)} s after navigation (goal <= 1.0 s)`);
        console.log(`bytes sent (gzip): ${(first.bytes / 1e6).toFixed(2)} MB (goal <= 3 MB)`);
        const fps = await botFrameRate(env);
        console.log(`level 20 by the bot at 1280x720: ${fps.toFixed(1)} frames/s (goal >= 45)`);
    } finally {
        await h.stop(env);
    }
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
