#pragma once

#include <functional>

// The application's move to the background ("pause") and back to the
// foreground ("resume"), for observers outside the application delegate. The
// host's application loop posts them; tests post them directly.
namespace hostkit::appevents {

enum class Event { Pause, Resume };

// The observer runs on the posting thread; the answer removes it.
int Observe(std::function<void(Event)> observer);
void Remove(int id);
void Post(Event event);

} // namespace hostkit::appevents
