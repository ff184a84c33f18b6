#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The script engine: ECMAScript 5 run by Duktape. Scripts are loaded once by
// name and define global functions; a call passes texts as arguments (data
// goes in as arguments, never into script text) and answers with the kind of
// the result. Each engine runs one call at a time. A call is stopped when it
// has run for its time budget or passes the engine's memory cap; the heap it
// ran on is then
// thrown away whole and the next call runs on a fresh one, with the loaded
// scripts evaluated again (on a budget of their own, as Load has).
namespace hostkit::script {

enum class Kind { Undefined, Null, Boolean, Number, String, Object, Failed };

// What a call answered. Failed: the script threw (error holds the thrown
// value as text), ran past its deadline, passed the memory cap, or the
// function does not exist, or the call had no budget.
struct Result {
    Kind kind = Kind::Failed;
    bool boolean = false;
    double number = 0.0;
    std::string error;
    bool timedOut = false;
    bool outOfMemory = false;
};

using Clock = std::chrono::steady_clock;

class Engine {
public:
    static constexpr size_t kDefaultMemoryBytes = size_t(8) << 20;

    // An engine whose heaps may hold at most memoryBytes; the first heap is
    // made by the first Load or Call.
    explicit Engine(size_t memoryBytes = kDefaultMemoryBytes);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The process's shared engine, made on first use.
    static Engine& Shared();

    // Evaluates the source and keeps it under the name, replacing a source
    // loaded earlier under that name (the heap is then made afresh). False
    // with the error when it does not evaluate; it is then not kept.
    bool Load(const std::string& name, const std::string& source, std::string* error = nullptr);

    // Calls the global function with the texts as its arguments, stopping it
    // once it has run for the budget. The budget starts when the call does:
    // the time it waits for another call of the engine is not spent from it.
    Result Call(const std::string& function, std::span<const std::string> args, Clock::duration budget);
    // A call with a budget of one second whose result must be a truth value
    // or a number (its truth); nothing otherwise, with the reason in error.
    std::optional<bool> CallBool(const std::string& function, std::span<const std::string> args,
                                 std::string* error = nullptr);

    // Where console.log writes its arguments, joined by blanks; none drops them.
    void SetConsoleSink(std::function<void(const std::string&)> sink);

    // Heaps made so far.
    int HeapsMade() const;

    struct Heap;

private:
    bool EnsureHeap(Clock::time_point deadline, std::string* error);
    void DropHeap();

    mutable std::mutex mMutex;
    size_t mMemoryBytes;
    std::vector<std::pair<std::string, std::string>> mSources; // in loading order
    std::unique_ptr<Heap> mHeap;
    std::function<void(const std::string&)> mSink;
    int mHeapsMade = 0;
};

} // namespace hostkit::script
