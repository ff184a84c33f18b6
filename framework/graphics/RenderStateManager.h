#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/foundation/PooledAllocator.h"
#include "framework/foundation/SimpleMemPool.h"

namespace Vilo {

// The device-independent cache of render states that the GL devices' state
// managers derive from. Setting a state only marks it dirty; CommitState later
// sends each changed state through its commit function. A tree of contexts,
// each with a journal of the values it changed, lets a device switch drawing
// contexts by undoing one context's changes and replaying another's, and a
// stack of push marks per context saves and restores states cheaply. Above a
// context's last push mark its journal holds one entry per state, however
// often the state changes, so a context that lives for the whole run keeps a
// journal no longer than its states.
class RenderStateManager {
public:
    // A tagged value: an integer, a float, a pointer or four floats.
    class StateValue {
    public:
        enum Type { SV_Dword = 0, SV_Float = 1, SV_Ptr = 2, SV_Vector = 3 };

        StateValue(unsigned long value);
        StateValue(float value);
        StateValue(void* value);
        StateValue(float a, float b, float c, float d);
        StateValue(const StateValue&) = default;
        StateValue& operator=(const StateValue&) = default;

        int GetType() const { return mType; }
        // The payload read as the asked type, whatever the value's own type.
        unsigned long GetDword() const;
        float GetFloat() const;
        void* GetPtr() const;
        void GetVector(float& a, float& b, float& c, float& d) const;

        // Compares by this value's type only: the 64-bit payload for integers
        // and pointers, the first float for floats, all four for vectors.
        bool operator==(const StateValue& other) const;

    private:
        int mType;
        float mPayload[4]; // zero-filled beyond what the type writes
    };

    class State;
    using CommitFunc = bool (*)(State*);

    class State {
    public:
        RenderStateManager* mManager;
        // Tags the derived manager defines (a state group, an index within it
        // and two more) and reads when it chooses and runs commit functions.
        unsigned long mGroup;
        unsigned long mIndex;
        unsigned long mParam1;
        unsigned long mParam2;
        State* mDirtyNext; // self-linked when not on the dirty list
        State* mDirtyPrev;
        StateValue mValue;               // what the program asked for
        StateValue mDefaultValue;        // what the device holds after a reset
        StateValue mContextDefaultValue; // what ApplyContextDefaults sets
        StateValue mLastCommittedValue;  // what the device was last given
        State* mContextDefNext;          // self-linked when not on the context-default list
        State* mContextDefPrev;
        CommitFunc mCommitFunc;
        std::string mName;

        State(RenderStateManager* manager, unsigned long group, unsigned long index, unsigned long param1,
              unsigned long param2);
        // Copies the manager, tags, values and commit function; not the name
        // and not the list membership.
        State(const State& other);
        State& operator=(const State&) = delete;
        ~State();

        void Init(const StateValue& defaultValue, const std::string& name, const std::string& text);
        // As Init, and the state joins the context-default list.
        void Init(const StateValue& defaultValue, const StateValue& contextDefault, const std::string& name,
                  const std::string& text);

        void SetValue(const StateValue& value);
        void SetValue(unsigned long value) { SetValue(StateValue(value)); }
        void SetValue(float value) { SetValue(StateValue(value)); }
        void SetValue(float a, float b, float c, float d) { SetValue(StateValue(a, b, c, d)); }
        void SetValue(void* value) { SetValue(StateValue(value)); }
        // Sets the value as SetValue does, without recording the change in the
        // current context: for a change its caller undoes before it returns,
        // which a record would only make every switch of contexts replay.
        void SetValueUnrecorded(const StateValue& value);

        unsigned long GetDword() const { return mValue.GetDword(); }
        float GetFloat() const { return mValue.GetFloat(); }
        void* GetPtr() const { return mValue.GetPtr(); }
        void GetVector(float& a, float& b, float& c, float& d) const { mValue.GetVector(a, b, c, d); }

        // The device is known to hold the default again.
        void Reset() { mLastCommittedValue = mDefaultValue; }
        void SetDirty();
        bool IsDirty() const { return mDirtyNext != this; }
        // Takes the state off the dirty list; with commit, the value counts as sent.
        void ClearDirty(bool commit);

    private:
        friend class RenderStateManager;
        // Sets the value without journalling and marks the state dirty.
        void Apply(const StateValue& value);
        void UnlinkDirty();
        void UnlinkContextDefault();

        // Where this state's entry was last found or written in a journal: a
        // guess, checked before use, that spares a search of the journal.
        size_t mJournalSlot = 0;
    };

    class Context {
    public:
        struct JournalEntry {
            State* mState;
            StateValue mOldValue;
            StateValue mNewValue;
        };

        std::vector<JournalEntry, PooledAllocator<JournalEntry>> mJournal;
        unsigned long mJournalFloor; // journal position of the last push mark
        std::vector<unsigned long, PooledAllocator<unsigned long>> mJournalFloorStack;
        Context* mParentContext;
        std::vector<Context*, PooledAllocator<Context*>> mChildContexts;

        static SimpleMemPool msJournalEntryPool;
        static SimpleMemPool msFloorPool;
        static SimpleMemPool msChildPool;

        // An empty root context.
        Context();
        // Not a copy: creates a new, empty child context of parent.
        Context(const Context& parent);
        Context& operator=(const Context&) = delete;
        ~Context();

        void PushState();
        void PopState();
        // Undoes the journal entries above the floor, newest first.
        void RevertState();
        // Puts back the values from before this context's changes (and, unless
        // thisOnly, its ancestors' too, up to the root).
        void Unacquire(bool thisOnly);
        // Replays the changes of the chain from the root (or only this context's).
        void Reacquire(bool thisOnly);
        // Gives every child a copy of this context's journal and hangs it under
        // this context's parent, so no child depends on this context any more.
        void SplitChildren();
        // Journals the change of state to value: the state's entry above the
        // floor, when it has one, takes value as its new value (keeping its
        // old one and its place); otherwise a new entry is appended. Undoing
        // and replaying then give every state the same value as an entry
        // per change would.
        void Record(State& state, const StateValue& value);

    private:
        void FlushBeforeChange();
        // The state's entry above the floor, or null.
        JournalEntry* EntryAboveFloor(State& state);
    };

    RenderStateManager();
    RenderStateManager(const RenderStateManager&) = delete;
    RenderStateManager& operator=(const RenderStateManager&) = delete;

    // The commit function for a state, or null for a state that needs none.
    virtual CommitFunc GetCommitFunc(State* state) = 0;
    virtual ~RenderStateManager() = default;
    virtual void Init() = 0;
    virtual void Reset() = 0;
    // Puts every state back to its value from before the current chain of contexts changed it.
    virtual void Cleanup();
    // Called before any state value changes.
    virtual void Flush() {}

    Context* GetContext() { return mCurrentContext; }
    // Switches the current context; null means the root.
    void SetContext(Context* context);
    void PushState() { mCurrentContext->PushState(); }
    void PopState() { mCurrentContext->PopState(); }
    void RevertState() { mCurrentContext->RevertState(); }
    void ApplyContextDefaults();
    bool WouldCommitState();
    // Sends the dirty states to the device, most recently changed first; false
    // when any commit function failed.
    bool CommitState();

protected:
    State mDirtyListHead;          // used only for its links
    State mContextDefaultListHead; // used only for its links
    Context* mCurrentContext;
    Context mDefaultContext;
    bool mDirtyListChanged;
    bool mWouldCommitCached;
};

} // namespace Vilo
