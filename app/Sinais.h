#pragma once
// SIGTERM and SIGINT (a desktop's log-out, Ctrl+C in a terminal) end the program as its exit
// button does, without the confirmation: the handler only wakes the event loop, which then calls
// `encerra` and leaves every event loop, those of open dialogs included.
#include <functional>

void InstalaEncerramentoPorSinal(std::function<void()> encerra);
// True once one of those signals has arrived.
bool EncerramentoPorSinal();
