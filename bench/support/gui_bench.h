#pragma once
// What the benchmark programs with windows share: no message box and no modal form is ever
// shown (each is recorded and answered at once, so nothing waits on the offscreen platform for a
// press that never comes), and a program that met one fails with its text.

#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"

namespace tolvane::bench {

// From now on every message box is answered (No where it has No, else OK) and every modal form
// cancelled as soon as it opens; each is recorded.
void RefuseModals();
// What was refused so far: a box's title and text, a form's class.
const std::vector<std::string>& RefusedModals();

// RunBenchmarks with modals refused; a run in which one came fails, naming each.
int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
                     benchmark::BenchmarkReporter* reporter = nullptr);

} // namespace tolvane::bench
