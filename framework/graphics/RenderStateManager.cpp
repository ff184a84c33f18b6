#include "framework/graphics/RenderStateManager.h"

#include <algorithm>
#include <cstring>

namespace Vilo {

using StateValue = RenderStateManager::StateValue;
using State = RenderStateManager::State;
using Context = RenderStateManager::Context;

// ---- StateValue ----

namespace {

template <typename T>
void StorePayload(float* payload, T value) {
    std::memcpy(payload, &value, sizeof(T));
}

template <typename T>
T LoadPayload(const float* payload) {
    T value;
    std::memcpy(&value, payload, sizeof(T));
    return value;
}

} // namespace

StateValue::StateValue(unsigned long value) : mType(SV_Dword), mPayload{} { StorePayload(mPayload, value); }

StateValue::StateValue(float value) : mType(SV_Float), mPayload{value, 0, 0, 0} {}

StateValue::StateValue(void* value) : mType(SV_Ptr), mPayload{} { StorePayload(mPayload, value); }

StateValue::StateValue(float a, float b, float c, float d) : mType(SV_Vector), mPayload{a, b, c, d} {}

unsigned long StateValue::GetDword() const { return LoadPayload<unsigned long>(mPayload); }

float StateValue::GetFloat() const { return mPayload[0]; }

void* StateValue::GetPtr() const { return LoadPayload<void*>(mPayload); }

void StateValue::GetVector(float& a, float& b, float& c, float& d) const {
    a = mPayload[0];
    b = mPayload[1];
    c = mPayload[2];
    d = mPayload[3];
}

bool StateValue::operator==(const StateValue& other) const {
    switch (mType) {
    case SV_Dword:
    case SV_Ptr:
        return LoadPayload<std::uint64_t>(mPayload) == LoadPayload<std::uint64_t>(other.mPayload);
    case SV_Float:
        return mPayload[0] == other.mPayload[0];
    case SV_Vector:
        return std::equal(mPayload, mPayload + 4, other.mPayload);
    default:
        return false;
    }
}

// ---- State ----

State::State(RenderStateManager* manager, unsigned long group, unsigned long index, unsigned long param1,
             unsigned long param2)
    : mManager(manager),
      mGroup(group),
      mIndex(index),
      mParam1(param1),
      mParam2(param2),
      mDirtyNext(this),
      mDirtyPrev(this),
      mValue(0ul),
      mDefaultValue(0ul),
      mContextDefaultValue(0ul),
      mLastCommittedValue(0ul),
      mContextDefNext(this),
      mContextDefPrev(this),
      mCommitFunc(nullptr) {}

State::State(const State& other)
    : mManager(other.mManager),
      mGroup(other.mGroup),
      mIndex(other.mIndex),
      mParam1(other.mParam1),
      mParam2(other.mParam2),
      mDirtyNext(this),
      mDirtyPrev(this),
      mValue(other.mValue),
      mDefaultValue(other.mDefaultValue),
      mContextDefaultValue(other.mContextDefaultValue),
      mLastCommittedValue(other.mLastCommittedValue),
      mContextDefNext(this),
      mContextDefPrev(this),
      mCommitFunc(other.mCommitFunc) {}

// A destroyed state leaves both lists, so no list keeps a dangling link.
State::~State() {
    UnlinkDirty();
    UnlinkContextDefault();
}

void State::UnlinkDirty() {
    mDirtyPrev->mDirtyNext = mDirtyNext;
    mDirtyNext->mDirtyPrev = mDirtyPrev;
    mDirtyNext = mDirtyPrev = this;
}

void State::UnlinkContextDefault() {
    mContextDefPrev->mContextDefNext = mContextDefNext;
    mContextDefNext->mContextDefPrev = mContextDefPrev;
    mContextDefNext = mContextDefPrev = this;
}

void State::Init(const StateValue& defaultValue, const std::string& name, const std::string&) {
    mLastCommittedValue = mContextDefaultValue = mDefaultValue = mValue = defaultValue;
    mCommitFunc = mManager->GetCommitFunc(this);
    mName = name;
}

void State::Init(const StateValue& defaultValue, const StateValue& contextDefault, const std::string& name,
                 const std::string& text) {
    Init(defaultValue, name, text);
    mContextDefaultValue = contextDefault;
    if (mContextDefNext == this) {
        State& head = mManager->mContextDefaultListHead;
        mContextDefPrev = head.mContextDefPrev;
        mContextDefNext = &head;
        head.mContextDefPrev->mContextDefNext = this;
        head.mContextDefPrev = this;
    }
}

void State::Apply(const StateValue& value) {
    mValue = value;
    SetDirty();
    // A value change can change the would-commit answer even when the state
    // was dirty already, so the cached answer is recomputed.
    mManager->mDirtyListChanged = true;
}

void State::SetValue(const StateValue& value) {
    if (value == mValue) return;
    mManager->Flush();
    if (Context* context = mManager->mCurrentContext) context->Record(*this, value);
    Apply(value);
}

void State::SetValueUnrecorded(const StateValue& value) {
    if (value == mValue) return;
    mManager->Flush();
    Apply(value);
}

void State::SetDirty() {
    if (IsDirty()) return;
    State& head = mManager->mDirtyListHead;
    mDirtyPrev = head.mDirtyPrev;
    mDirtyNext = &head;
    head.mDirtyPrev->mDirtyNext = this;
    head.mDirtyPrev = this;
    mManager->mDirtyListChanged = true;
}

void State::ClearDirty(bool commit) {
    if (!IsDirty()) return;
    if (commit) mLastCommittedValue = mValue;
    UnlinkDirty();
    mManager->mDirtyListChanged = true;
}

// ---- Context ----

namespace {

constexpr unsigned kPoolBlocks = 16;
constexpr unsigned kJournalEntriesPerBlock = 1024;
constexpr unsigned kEntriesPerBlock = 256;
constexpr unsigned kReservedJournalEntries = 128;

} // namespace

SimpleMemPool Context::msJournalEntryPool(sizeof(JournalEntry) * kJournalEntriesPerBlock, kPoolBlocks);
SimpleMemPool Context::msFloorPool(sizeof(unsigned long) * kEntriesPerBlock, kPoolBlocks);
SimpleMemPool Context::msChildPool(sizeof(Context*) * kEntriesPerBlock, kPoolBlocks);

Context::Context()
    : mJournal(PooledAllocator<JournalEntry>(&msJournalEntryPool)),
      mJournalFloor(0),
      mJournalFloorStack(PooledAllocator<unsigned long>(&msFloorPool)),
      mParentContext(nullptr),
      mChildContexts(PooledAllocator<Context*>(&msChildPool)) {
    mJournal.reserve(kReservedJournalEntries);
}

Context::Context(const Context& parent) : Context() {
    mParentContext = const_cast<Context*>(&parent);
    mParentContext->mChildContexts.push_back(this);
}

Context::~Context() {
    SplitChildren();
    if (mParentContext != nullptr) {
        auto& siblings = mParentContext->mChildContexts;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void Context::SplitChildren() {
    const size_t n = mJournal.size();
    for (Context* child : mChildContexts) {
        if (n > 0) {
            child->mJournal.insert(child->mJournal.begin(), mJournal.begin(), mJournal.end());
            child->mJournalFloor += n;
            for (unsigned long& floor : child->mJournalFloorStack) floor += n;
        }
        child->mParentContext = mParentContext;
        if (mParentContext != nullptr) mParentContext->mChildContexts.push_back(child);
    }
    mChildContexts.clear();
}

void Context::Record(State& state, const StateValue& value) {
    SplitChildren();
    if (JournalEntry* entry = EntryAboveFloor(state)) {
        entry->mNewValue = value;
        return;
    }
    state.mJournalSlot = mJournal.size();
    mJournal.push_back({&state, state.mValue, value});
}

// Every change above the floor goes through Record, so the floor's part of
// the journal holds at most one entry per state: an entry of the state found
// there is its entry.
Context::JournalEntry* Context::EntryAboveFloor(State& state) {
    const size_t guess = state.mJournalSlot;
    if (guess >= mJournalFloor && guess < mJournal.size() && mJournal[guess].mState == &state) return &mJournal[guess];
    for (size_t i = mJournalFloor; i < mJournal.size(); ++i) {
        if (mJournal[i].mState != &state) continue;
        state.mJournalSlot = i;
        return &mJournal[i];
    }
    return nullptr;
}

void Context::FlushBeforeChange() {
    if (!mJournal.empty()) mJournal.back().mState->mManager->Flush();
}

void Context::PushState() {
    SplitChildren();
    mJournalFloorStack.push_back(mJournalFloor);
    mJournalFloor = mJournal.size();
}

void Context::PopState() {
    SplitChildren();
    RevertState();
    // A pop without a matching push only reverts to the floor.
    if (!mJournalFloorStack.empty()) {
        mJournalFloor = mJournalFloorStack.back();
        mJournalFloorStack.pop_back();
    }
}

void Context::RevertState() {
    SplitChildren();
    if (mJournal.size() <= mJournalFloor) return;
    FlushBeforeChange();
    while (mJournal.size() > mJournalFloor) {
        const JournalEntry& entry = mJournal.back();
        entry.mState->Apply(entry.mOldValue);
        mJournal.pop_back();
    }
}

void Context::Unacquire(bool thisOnly) {
    FlushBeforeChange();
    for (auto it = mJournal.rbegin(); it != mJournal.rend(); ++it) it->mState->Apply(it->mOldValue);
    if (!thisOnly && mParentContext != nullptr) mParentContext->Unacquire(false);
}

void Context::Reacquire(bool thisOnly) {
    if (!thisOnly && mParentContext != nullptr) mParentContext->Reacquire(false);
    FlushBeforeChange();
    for (const JournalEntry& entry : mJournal) entry.mState->Apply(entry.mNewValue);
}

// ---- Manager ----

RenderStateManager::RenderStateManager()
    : mDirtyListHead(this, 0, 0, 0, 0),
      mContextDefaultListHead(this, 0, 0, 0, 0),
      mCurrentContext(&mDefaultContext),
      mDirtyListChanged(false),
      mWouldCommitCached(false) {}

void RenderStateManager::Cleanup() { mCurrentContext->Unacquire(false); }

void RenderStateManager::SetContext(Context* context) {
    if (context == nullptr) context = &mDefaultContext;
    if (context == mCurrentContext) return;
    if (context == mCurrentContext->mParentContext) {
        mCurrentContext->Unacquire(true);
        mCurrentContext = context;
    } else if (context->mParentContext == mCurrentContext) {
        mCurrentContext = context;
        context->Reacquire(true);
    } else {
        mCurrentContext->Unacquire(false);
        mCurrentContext = context;
        context->Reacquire(false);
    }
}

void RenderStateManager::ApplyContextDefaults() {
    for (State* s = mContextDefaultListHead.mContextDefPrev; s != &mContextDefaultListHead; s = s->mContextDefPrev)
        s->Apply(s->mContextDefaultValue);
}

bool RenderStateManager::WouldCommitState() {
    if (!mDirtyListChanged) return mWouldCommitCached;
    mDirtyListChanged = false;
    mWouldCommitCached = false;
    for (State* s = mDirtyListHead.mDirtyPrev; s != &mDirtyListHead; s = s->mDirtyPrev) {
        if (!(s->mValue == s->mLastCommittedValue) && s->mCommitFunc != nullptr) {
            mWouldCommitCached = true;
            break;
        }
    }
    return mWouldCommitCached;
}

bool RenderStateManager::CommitState() {
    bool result = true;
    while (mDirtyListHead.mDirtyPrev != &mDirtyListHead) {
        State* s = mDirtyListHead.mDirtyPrev;
        if (s->mValue == s->mLastCommittedValue) {
            s->ClearDirty(false);
            continue;
        }
        if (s->mCommitFunc != nullptr)
            result = s->mCommitFunc(s) && result;
        else
            s->ClearDirty(false);
        s->mLastCommittedValue = s->mValue;
    }
    return result;
}

} // namespace Vilo
