#pragma once

#include <memory>
#include <string>

// An SDK component: an id and six optional lifecycle stages, which do nothing
// unless a component overrides them. The component manager drives them.
class TarvelComponent {
public:
    virtual ~TarvelComponent() = default;
    virtual std::string getComponentId() = 0;
    virtual void setup() {}
    virtual void restore() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void cleanup() {}
    virtual void teardown() {}
};
using TarvelComponentRef = std::shared_ptr<TarvelComponent>;

// An object that names itself in log lines.
class TarvelLogSource {
public:
    virtual ~TarvelLogSource() = default;
    virtual std::string getLogSourceTitle() = 0;
};
