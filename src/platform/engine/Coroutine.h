#pragma once

// The coroutine library under one name. The browser's standard library (emscripten's libc++ 13)
// still keeps it in <experimental/coroutine>; every desktop compiler has <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace dg::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace dg::coro
#else
#include <experimental/coroutine>
namespace dg::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace dg::coro
#endif
