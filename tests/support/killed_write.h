#pragma once
// A write that dies half-way, as under kill -9 or a power cut.

#include <functional>

namespace tolvane::test {

// Runs `write` in a child process that the kernel kills (SIGXFSZ) once it has written 4 KB, so a
// file replacement dies between writing its temporary file and renaming it. Fails the current
// test when the child was not killed so.
void KillInsideWrite(const std::function<void()>& write);

} // namespace tolvane::test
