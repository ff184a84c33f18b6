#pragma once

#include <pthread.h>

namespace Vilo {

using ViloThreadHandle = pthread_t;

// Relative priorities of LaunchThread, as fractions of the scheduler's range.
enum ViloThreadPriority { ViloThreadPriority_Lowest = 0, ViloThreadPriority_Low = 1, ViloThreadPriority_Normal = 2,
                          ViloThreadPriority_High = 3, ViloThreadPriority_Highest = 4 };

// The calling thread's handle.
ViloThreadHandle GetCurrentRunningThread();
// Sleeps on the program's clock; 0 only yields the processor.
void ViloSleep(unsigned milliseconds);
// The fraction of the priority range a priority stands for (4 is 0.1).
float ThreadPriorityFraction(int priority);
// Starts a detached thread running function(argument) with a small stack;
// false when the thread could not be made.
bool LaunchThread(void (*function)(void*), void* argument, ViloThreadPriority priority);

} // namespace Vilo
