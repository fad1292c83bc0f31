// Test suites under node see the real environment (DINOGUARD_DATA and the like), which
// emscripten otherwise replaces with a made-up one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
    for (var key in process.env) {
        ENV[key] = process.env[key];
    }
});
