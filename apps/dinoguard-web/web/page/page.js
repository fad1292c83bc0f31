// The page around the game: the first tap asks for full screen in landscape and wakes the
// audio; browsers that ask before giving motion sensors get a button; the service worker
// keeps the game for offline play.
var Module = {
    canvas: document.getElementById('canvas'),
    setStatus: function (text) {
        var status = document.getElementById('status');
        status.textContent = text || '';
        status.style.display = text ? 'flex' : 'none';
    },
    onRuntimeInitialized: function () {
        Module.setStatus('');
    },
};

(function () {
    var first = true;
    function wakeAudio() {
        // Emscripten's OpenAL keeps its Web Audio contexts here.
        var al = typeof AL !== 'undefined' ? AL : Module['AL'];
        var contexts = al && al.contexts ? al.contexts : [];
        for (var id in contexts) {
            var ctx = contexts[id] && contexts[id].audioCtx;
            if (ctx && ctx.state === 'suspended') {
                ctx.resume();
            }
        }
    }
    function firstTap() {
        wakeAudio();
        if (!first) {
            return;
        }
        first = false;
        askForTilt();
        // Reminders may also come as the system's notifications, if the player says yes.
        if (typeof Notification !== 'undefined' && Notification.permission === 'default') {
            Notification.requestPermission().catch(function () {});
        }
        var root = document.documentElement;
        if (root.requestFullscreen && !document.fullscreenElement &&
            matchMedia('(pointer: coarse)').matches) {
            root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
                if (screen.orientation && screen.orientation.lock) {
                    return screen.orientation.lock('landscape');
                }
            }).catch(function () {});
        }
    }
    window.addEventListener('touchend', firstTap, true);
    window.addEventListener('mouseup', firstTap, true);

    // iOS gives orientation and motion only after the player says yes, from a tap: the first
    // tap asks, and a button stays for a second try when that was not a yes.
    var tilt = document.getElementById('tilt');
    function askForTilt() {
        if (typeof DeviceOrientationEvent === 'undefined' ||
            typeof DeviceOrientationEvent.requestPermission !== 'function') {
            return;
        }
        var asks = [DeviceOrientationEvent.requestPermission()];
        if (typeof DeviceMotionEvent !== 'undefined' &&
            typeof DeviceMotionEvent.requestPermission === 'function') {
            asks.push(DeviceMotionEvent.requestPermission());
        }
        Promise.all(asks).then(function (answers) {
            var yes = answers.every(function (a) { return a === 'granted'; });
            tilt.style.display = yes ? 'none' : 'block';
        }).catch(function () {
            tilt.style.display = 'block';
        });
    }
    tilt.addEventListener('click', askForTilt);

    if ('serviceWorker' in navigator && (location.protocol === 'https:' ||
                                         location.hostname === '127.0.0.1' ||
                                         location.hostname === 'localhost')) {
        navigator.serviceWorker.register('sw.js').catch(function (error) {
            console.warn('dinoguard: no offline copy: ' + error);
        });
    }
})();
