// The browser game end to end in headless Chromium, held as a phone in landscape.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

let env;
before(async () => {
    env = await h.start();
});
after(async () => {
    await h.stop(env);
});

async function withPhone(body, options) {
    const p = await h.phone(env, options);
    try {
        await body(p);
    } finally {
        await p.context.close();
    }
}

test('web.FirstLaunchByTapsGoesThroughTheIntroIntoLevelOne', () => withPhone(async (p) => {
    await h.open(p, env.url);
    assert.equal((await h.state(p)).panel, 'Intro');
    const s = await h.firstLaunchIntoPlay(p);
    assert.equal(s.level, 1);
    assert.ok(s.levelStarted && !s.paused);
}));

test('web.FireHeldByOneFingerWhileAnotherSwipes', () => withPhone(async (p) => {
    await h.open(p, env.url);
    const before = await h.firstLaunchIntoPlay(p);
    const fire = h.centre(await h.widget(p, 'Fire Button'));
    const held = { id: 1, ...fire };
    await h.touch(p, 'touchStart', [held]);
    await p.page.waitForTimeout(300);
    const swipe = { id: 2, x: 200, y: 200 };
    await h.touch(p, 'touchStart', [held, swipe]);
    for (let i = 1; i <= 20; i++) {
        await h.touch(p, 'touchMove', [held, { ...swipe, x: 200 + i * 10 }]);
        await p.page.waitForTimeout(50);
    }
    await h.touch(p, 'touchEnd', [held]);
    await p.page.waitForTimeout(500);
    await h.touch(p, 'touchEnd', []);
    // The magazine is counted in charges of ten shots.
    await p.page.waitForTimeout(2000);
    const after = await h.state(p);
    assert.ok(after.ammo < before.ammo, `ammunition spent: ${before.ammo} -> ${after.ammo}`);
    assert.ok(after.aimY - before.aimY > 5, `aim turned right: ${before.aimY} -> ${after.aimY}`);
}));

test('web.OrientationOverrideTurnsTheAim', () => withPhone(async (p) => {
    await h.orientation(p, 20, 40, 5);
    await h.open(p, env.url);
    await h.firstLaunchIntoPlay(p);
    assert.ok((await h.state(p)).gyro, 'the sensor is seen');
    // The rest pose is taken a little after play starts.
    await p.page.waitForTimeout(1500);
    const rest = await h.state(p);
    await h.orientation(p, 20, 40, 30);
    await p.page.waitForTimeout(600);
    const tilted = await h.state(p);
    const turned = Math.abs(tilted.aimX - rest.aimX) + Math.abs(tilted.aimY - rest.aimY);
    assert.ok(turned > 5, `aim turned by ${turned} degrees: ${JSON.stringify([rest, tilted])}`);
}));

test('web.HiddenPagePausesAndItsSaveSurvivesAReload', () => withPhone(async (p) => {
    await h.open(p, env.url);
    await h.firstLaunchIntoPlay(p);
    // Going out of sight saves, and the page copies the files to lasting storage.
    await h.hideAndShow(p);
    // Out of sight, play stands still (a frame runs when the page is back).
    assert.ok((await h.waitFor(p, (st) => st.paused, 5000)).paused, 'hidden pauses play');
    p.log.length = 0;
    await p.page.reload();
    await h.waitFor(p, (s) => s.frame > 3);
    const s = await h.state(p);
    assert.notEqual(s.panel, 'Intro', 'the intro is not shown again');
    assert.ok(p.log.some((line) => line.includes('Encrypted game loaded from')), p.log.join('\n'));
}));

test('web.PlayScreenshotIsNotBlank', () => withPhone(async (p) => {
    await h.open(p, env.url);
    await h.firstLaunchIntoPlay(p);
    await p.page.waitForTimeout(2000);
    const png = await p.page.screenshot({ path: process.env.DINOGUARD_WEB_SHOT || undefined });
    const v = await h.variety(p, png);
    assert.ok(v.colours > 40 && v.varied > 0.3, JSON.stringify(v));
}));

test('web.StartsOfflineFromTheServiceWorker', () => withPhone(async (p) => {
    await h.open(p, env.url);
    await p.page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        // Every file of the build is stored before the worker takes over.
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith('dinoguard-')));
        for (const file of ['dinoguard.wasm', 'dinoguard.data', 'dinoguard.js', 'index.html']) {
            if (!(await cache.match(file))) {
                throw new Error(file + ' is not stored');
            }
        }
    });
    await p.context.setOffline(true);
    await p.page.reload();
    const s = await h.waitFor(p, (st) => st.frame > 3);
    assert.equal(s.panel, 'Intro');
}));

test('web.CloudSignsInAndUploadsToADinoguardCloudServer', async () => {
    const cloud = await h.startCloud(new URL(env.url).origin);
    try {
        await withPhone(async (p) => {
            const page = `${env.url}?dev&cloud=${encodeURIComponent(cloud.url)}`;
            await h.open(p, page);
            const userId = (await h.logLine(p, 'Signed in as user: ')).split('Signed in as user: ')[1].trim();
            // Past the intro, a new visit opens on the menu, whose test panel holds the sync.
            for (let i = 0; i < 20 && (await h.state(p)).panel === 'Intro'; i++) {
                await h.tapWidget(p, 'Next Button');
                await p.page.waitForTimeout(400);
            }
            await h.hideAndShow(p);
            p.log.length = 0;
            await p.page.goto(`${env.url}?dev`);
            await h.waitFor(p, (s) => s.frame > 3);
            // The page keeps both the server's address and its identity there.
            assert.ok((await h.logLine(p, 'Signed in as user: ')).endsWith(userId), p.log.join('\n'));
            await h.tapWidget(p, 'Test Menu Button');
            await h.tapWidget(p, 'Sync');
            await h.logLine(p, 'Save uploaded to cloud.');
            const identity = await p.page.evaluate(
                () => JSON.parse(FS.readFile('/save/cloud-identity.json', { encoding: 'utf8' })));
            const answer = await fetch(`${cloud.url}/v1/saves/${userId}`, {
                headers: { Authorization: `Bearer ${identity[cloud.url].token}` },
            });
            assert.equal(answer.status, 200);
            const save = await answer.json();
            assert.equal(save.maxMapLevel, (await h.state(p)).maxMapLevel);
        });
    } finally {
        await cloud.stop();
    }
});

test('web.CloudStaysOffForAPageFromAnOriginTheServerDoesNotList', async () => {
    const cloud = await h.startCloud('https://play.example.org');
    try {
        await withPhone(async (p) => {
            await h.open(p, `${env.url}?cloud=${encodeURIComponent(cloud.url)}`);
            const line = await h.logLine(p, 'Firebase dependencies failed: ');
            assert.match(line, /does not answer/);
            assert.ok(!p.log.some((l) => l.includes('Signed in as user: ')), p.log.join('\n'));
        });
    } finally {
        await cloud.stop();
    }
});
