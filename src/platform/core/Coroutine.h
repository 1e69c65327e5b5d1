#pragma once

// The coroutine vocabulary under one name. Desktop toolchains ship <coroutine>; the libc++ of
// the web toolchain (clang 14) has only <experimental/coroutine>, which clang accepts in C++20.
#if __has_include(<coroutine>)
#include <coroutine>
namespace lr::platform::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace lr::platform::coro
#else
#include <experimental/coroutine>
namespace lr::platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace lr::platform::coro
#endif
