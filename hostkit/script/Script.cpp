#include "hostkit/script/Script.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "duktape.h"

// Duktape reports errors it cannot hand to a protected call through its fatal
// handler, which must not return. The engine jumps back to the frame that
// entered the heap and throws the heap away; every Duktape call of the engine
// therefore runs inside Enter(), and the frames between Enter() and Duktape
// keep only plain data, which a jump may skip.
namespace hostkit::script {

namespace {

// What evaluating the loaded scripts into a heap may take: the whole of a
// Load, and the remaking of a heap before a call, apart from the call's budget.
constexpr Clock::duration kLoadBudget = std::chrono::seconds(1);

// Every block of a heap sits in one list behind a header, so that a heap
// abandoned after a fatal error is freed whole, and its size counts against
// the cap.
struct Block {
    Block* prev;
    Block* next;
    size_t size;
    size_t pad; // keeps the payload 16-byte aligned
};

} // namespace

struct Engine::Heap {
    duk_context* ctx = nullptr;
    Block blocks{nullptr, nullptr, 0, 0}; // list head
    size_t used = 0;
    size_t cap = 0;
    Clock::time_point deadline{};
    bool timedOut = false;
    bool outOfMemory = false;
    bool fatal = false;
    std::jmp_buf jump;
    const std::function<void(const std::string&)>* sink = nullptr;

    Heap() { blocks.prev = blocks.next = &blocks; }
    ~Heap() { FreeAll(); }

    void* Alloc(size_t size) {
        if (size == 0) return nullptr;
        if (size > cap || used + size > cap) {
            outOfMemory = true;
            return nullptr;
        }
        // Native work between the engine's time checks allocates: a run past
        // its deadline is refused memory, so it ends there too.
        if (Clock::now() >= deadline) {
            timedOut = true;
            return nullptr;
        }
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block) return nullptr;
        block->size = size;
        block->next = blocks.next;
        block->prev = &blocks;
        blocks.next->prev = block;
        blocks.next = block;
        used += size;
        return block + 1;
    }
    void Free(void* ptr) {
        if (!ptr) return;
        Block* block = static_cast<Block*>(ptr) - 1;
        block->prev->next = block->next;
        block->next->prev = block->prev;
        used -= block->size;
        std::free(block);
    }
    void* Realloc(void* ptr, size_t size) {
        if (!ptr) return Alloc(size);
        if (size == 0) {
            Free(ptr);
            return nullptr;
        }
        Block* old = static_cast<Block*>(ptr) - 1;
        void* fresh = Alloc(size);
        if (!fresh) return nullptr;
        std::memcpy(fresh, ptr, old->size < size ? old->size : size);
        Free(ptr);
        return fresh;
    }
    void FreeAll() {
        while (blocks.next != &blocks) Free(blocks.next + 1);
    }
};

namespace {

using Heap = Engine::Heap;

void* HeapAlloc(void* udata, duk_size_t size) { return static_cast<Heap*>(udata)->Alloc(size); }
void* HeapRealloc(void* udata, void* ptr, duk_size_t size) { return static_cast<Heap*>(udata)->Realloc(ptr, size); }
void HeapFree(void* udata, void* ptr) { static_cast<Heap*>(udata)->Free(ptr); }

[[noreturn]] void HeapFatal(void* udata, const char*) {
    auto* heap = static_cast<Heap*>(udata);
    heap->fatal = true;
    std::longjmp(heap->jump, 1);
}

Heap* HeapOf(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return static_cast<Heap*>(functions.udata);
}

// console.log(...): the arguments as texts, joined by blanks.
duk_ret_t ConsoleLog(duk_context* ctx) {
    const duk_idx_t count = duk_get_top(ctx);
    duk_push_string(ctx, " ");
    duk_insert(ctx, 0);
    for (duk_idx_t i = 1; i <= count; ++i) duk_safe_to_string(ctx, i);
    duk_join(ctx, count);
    duk_size_t length = 0;
    const char* text = duk_get_lstring(ctx, -1, &length);
    Heap* heap = HeapOf(ctx);
    if (heap->sink && *heap->sink) {
        try {
            (*heap->sink)(std::string(text, length));
        } catch (...) {
        }
    }
    return 0;
}

// Runs body with the heap entered; false when Duktape gave up fatally.
template <class Body>
bool Enter(Heap& heap, Body& body) {
    if (setjmp(heap.jump) != 0) return false;
    body();
    return true;
}

// The value at the top of the stack as text, never throwing.
void TakeText(duk_context* ctx, std::string& into) {
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(ctx, -1, &length);
    into.assign(text ? text : "", length);
}

struct EvalArgs {
    const char* source;
    size_t length;
    const char* name;
};

duk_ret_t EvalBody(duk_context* ctx, void* udata) {
    auto* args = static_cast<EvalArgs*>(udata);
    duk_push_string(ctx, args->name);
    duk_compile_lstring_filename(ctx, 0, args->source, args->length);
    duk_call(ctx, 0);
    return 0;
}

duk_ret_t InstallConsole(duk_context* ctx, void*) {
    duk_push_object(ctx);
    duk_push_c_function(ctx, ConsoleLog, DUK_VARARGS);
    duk_put_prop_string(ctx, -2, "log");
    duk_put_global_string(ctx, "console");
    return 0;
}

struct CallArgs {
    const char* function;
    const std::string* args;
    size_t count;
};

duk_ret_t CallBody(duk_context* ctx, void* udata) {
    auto* call = static_cast<CallArgs*>(udata);
    if (!duk_get_global_string(ctx, call->function) || !duk_is_callable(ctx, -1))
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s is not a function", call->function);
    for (size_t i = 0; i < call->count; ++i) duk_push_lstring(ctx, call->args[i].data(), call->args[i].size());
    duk_call(ctx, static_cast<duk_idx_t>(call->count));
    return 1;
}

} // namespace

} // namespace hostkit::script

extern "C" int hostkit_script_exec_timeout(void* udata) {
    auto* heap = static_cast<hostkit::script::Engine::Heap*>(udata);
    if (hostkit::script::Clock::now() < heap->deadline) return 0;
    heap->timedOut = true;
    return 1;
}

namespace hostkit::script {

Engine::Engine(size_t memoryBytes) : mMemoryBytes(memoryBytes) {}

Engine::~Engine() { DropHeap(); }

Engine& Engine::Shared() {
    static Engine* engine = new Engine();
    return *engine;
}

void Engine::DropHeap() {
    if (!mHeap) return;
    if (!mHeap->fatal && mHeap->ctx) {
        Heap& heap = *mHeap;
        heap.deadline = Clock::time_point::max(); // finalisers run to their end
        auto body = [&] { duk_destroy_heap(heap.ctx); };
        Enter(heap, body);
    }
    mHeap.reset(); // frees whatever a fatal error left behind
}

bool Engine::EnsureHeap(Clock::time_point deadline, std::string* error) {
    if (mHeap) return true;
    auto heap = std::make_unique<Heap>();
    heap->cap = mMemoryBytes;
    heap->deadline = deadline;
    heap->sink = &mSink;
    ++mHeapsMade;
    Heap& h = *heap;
    std::string failure;
    bool evaluated = true;
    auto body = [&] {
        h.ctx = duk_create_heap(HeapAlloc, HeapRealloc, HeapFree, &h, HeapFatal);
        if (!h.ctx) return;
        if (duk_safe_call(h.ctx, InstallConsole, nullptr, 0, 1) != DUK_EXEC_SUCCESS) evaluated = false;
        duk_pop(h.ctx);
        for (const auto& [name, source] : mSources) {
            EvalArgs args{source.data(), source.size(), name.c_str()};
            if (evaluated && duk_safe_call(h.ctx, EvalBody, &args, 0, 1) != DUK_EXEC_SUCCESS) {
                evaluated = false;
                TakeText(h.ctx, failure);
            }
            duk_pop(h.ctx);
        }
    };
    if (!Enter(h, body) || !h.ctx || !evaluated || h.timedOut || h.outOfMemory) {
        if (error) *error = failure.empty() ? std::string("the script heap could not be made") : failure;
        mHeap = std::move(heap);
        DropHeap();
        return false;
    }
    mHeap = std::move(heap);
    return true;
}

bool Engine::Load(const std::string& name, const std::string& source, std::string* error) {
    std::lock_guard lock(mMutex);
    auto previous = mSources;
    bool replaced = false;
    for (auto& [loadedName, loadedSource] : mSources)
        if (loadedName == name) {
            loadedSource = source;
            replaced = true;
        }
    if (!replaced) mSources.emplace_back(name, source);
    DropHeap();
    if (EnsureHeap(Clock::now() + kLoadBudget, error)) return true;
    mSources = std::move(previous);
    return false;
}

Result Engine::Call(const std::string& function, std::span<const std::string> args, Clock::duration budget) {
    std::lock_guard lock(mMutex);
    Result result;
    if (budget <= Clock::duration::zero()) {
        result.timedOut = true;
        result.error = "the call has no time budget";
        return result;
    }
    if (!EnsureHeap(Clock::now() + kLoadBudget, &result.error)) return result;
    Heap& h = *mHeap;
    h.deadline = Clock::now() + budget;
    h.timedOut = h.outOfMemory = false;
    CallArgs call{function.c_str(), args.data(), args.size()};
    auto body = [&] {
        if (duk_safe_call(h.ctx, CallBody, &call, 0, 1) != DUK_EXEC_SUCCESS) {
            TakeText(h.ctx, result.error);
        } else {
            switch (duk_get_type(h.ctx, -1)) {
            case DUK_TYPE_UNDEFINED: result.kind = Kind::Undefined; break;
            case DUK_TYPE_NULL: result.kind = Kind::Null; break;
            case DUK_TYPE_BOOLEAN:
                result.kind = Kind::Boolean;
                result.boolean = duk_get_boolean(h.ctx, -1);
                break;
            case DUK_TYPE_NUMBER:
                result.kind = Kind::Number;
                result.number = duk_get_number(h.ctx, -1);
                break;
            case DUK_TYPE_STRING: result.kind = Kind::String; break;
            default: result.kind = Kind::Object; break;
            }
        }
        duk_pop(h.ctx);
    };
    const bool entered = Enter(h, body);
    result.timedOut = h.timedOut;
    result.outOfMemory = h.outOfMemory;
    if (!entered || h.timedOut || h.outOfMemory) {
        result.kind = Kind::Failed;
        if (result.error.empty()) result.error = h.timedOut ? "RangeError: execution timeout" : "Error: out of memory";
        h.fatal = true; // thrown away whole: no finalisers, every block freed at once
        DropHeap();
    }
    return result;
}

std::optional<bool> Engine::CallBool(const std::string& function, std::span<const std::string> args,
                                     std::string* error) {
    const Result result = Call(function, args, std::chrono::seconds(1));
    if (result.kind == Kind::Boolean) return result.boolean;
    if (result.kind == Kind::Number) return result.number != 0.0 && result.number == result.number;
    if (error) *error = result.kind == Kind::Failed ? result.error : std::string("the result is not a truth value");
    return std::nullopt;
}

void Engine::SetConsoleSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mMutex);
    mSink = std::move(sink);
}

int Engine::HeapsMade() const {
    std::lock_guard lock(mMutex);
    return mHeapsMade;
}

} // namespace hostkit::script
