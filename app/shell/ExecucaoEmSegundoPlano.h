#pragma once
// Long work off the window's thread: the work runs on a worker thread while the calling thread goes on
// serving its windows, tray and timers in a nested event loop, and looks at the work's progress on a timer.

#include <chrono>
#include <functional>

// Runs `trabalho` on a worker thread and returns when it has ended; an exception it throws is thrown again
// here. Meanwhile `aCada` is called on the calling thread every `intervalo`, and once more at the end.
void fExecutaEmSegundoPlano(const std::function<void()>& trabalho, const std::function<void()>& aCada,
                            std::chrono::milliseconds intervalo);
