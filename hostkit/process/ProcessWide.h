#pragma once

// The one T of the process, made on first use and never destroyed. hostkit's
// services are reached from threads that run until the process ends (the
// network and web engines', the SDKs') and from exit handlers, which run
// after the static objects made later than them are destroyed; state those
// reach must outlive them all.
namespace hostkit::process {

template <class T>
T& ProcessWide() {
    static T* const value = new T;
    return *value;
}

} // namespace hostkit::process
