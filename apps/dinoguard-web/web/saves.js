// The player's folder lives in the page's IndexedDB: read back before the game starts, and
// copied back after every file the game writes (its saves are written to a temporary file and
// renamed into place), when the page is hidden and before it goes away.
Module['dinoguardMountSaves'] = function (folder, done) {
    var syncing = false;
    var again = false;
    var timer = null;
    // After the write in hand is over: a save is a temporary file renamed into place.
    function sync() {
        if (timer === null) {
            timer = setTimeout(function () {
                timer = null;
                store();
            }, 0);
        }
    }
    function store() {
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        FS.syncfs(false, function (error) {
            syncing = false;
            if (error) {
                console.error('dinoguard: the save could not be stored: ' + error);
            }
            Module['dinoguardSaved'] = (Module['dinoguardSaved'] || 0) + 1;
            if (again) {
                again = false;
                store();
            }
        });
    }
    function inFolder(path) {
        return typeof path === 'string' && path.indexOf(folder + '/') === 0;
    }
    var close = FS.close;
    FS.close = function (stream) {
        var written = stream && inFolder(stream.path) && (stream.flags & 3) !== 0;
        var result = close.apply(this, arguments);
        if (written) {
            sync();
        }
        return result;
    };
    var rename = FS.rename;
    FS.rename = function (from, to) {
        var result = rename.apply(this, arguments);
        if (inFolder(to)) {
            sync();
        }
        return result;
    };
    Module['dinoguardSync'] = sync;
    // After the game's own handlers have written what the moment asks for.
    document.addEventListener('visibilitychange', function () {
        if (document.hidden) {
            sync();
        }
    });
    // Leaving, there is no later turn to wait for: the game's handlers have run by now.
    window.addEventListener('pagehide', store);
    try {
        FS.mkdir(folder);
    } catch (e) {
        // already there
    }
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function (error) {
        if (error) {
            console.error('dinoguard: the stored save could not be read: ' + error);
        }
        done();
    });
};
