#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace Vilo {

// A delegate: an object and one of its member functions. Two delegates are
// equal when both the object and the member are.
template <class R, class... Args>
class Delegate {
public:
    template <class T>
    Delegate(T* object, R (T::*member)(Args...))
        : mObject(object), mCall([object, member](Args... args) { return (object->*member)(args...); }) {
        static_assert(sizeof(member) <= sizeof(mMember));
        std::memcpy(mMember.data(), &member, sizeof(member));
    }

    R operator()(Args... args) const { return mCall(args...); }
    bool operator==(const Delegate& o) const { return mObject == o.mObject && mMember == o.mMember; }

private:
    const void* mObject;
    std::array<unsigned char, 2 * sizeof(void*)> mMember{};
    std::function<R(Args...)> mCall;
};

// An ordered list of delegates. Connect inserts at the front or appends;
// Disconnect removes every equal entry. The calls run over a copy of the
// list, so a delegate may connect or disconnect while it runs.
template <class R, class... Args>
class EventBase {
public:
    template <class T>
    void Connect(T* object, R (T::*member)(Args...), bool atFront = false) {
        Delegate<R, Args...> entry(object, member);
        if (atFront)
            mDelegates.insert(mDelegates.begin(), std::move(entry));
        else
            mDelegates.push_back(std::move(entry));
    }

    template <class T>
    void Disconnect(T* object, R (T::*member)(Args...)) {
        const Delegate<R, Args...> entry(object, member);
        mDelegates.erase(std::remove(mDelegates.begin(), mDelegates.end(), entry), mDelegates.end());
    }

    size_t Count() const { return mDelegates.size(); }

protected:
    std::vector<Delegate<R, Args...>> mDelegates;
};

using Delegate0 = Delegate<void>;

// Delegates taking nothing; Execute calls each in list order.
class Event0 : public EventBase<void> {
public:
    void Execute() const {
        const std::vector<Delegate0> delegates = mDelegates;
        for (const Delegate0& d : delegates) d();
    }
    void operator()() const { Execute(); }
};

template <class R, class A>
using Delegate1wRet = Delegate<R, A>;

// Delegates taking one argument and answering a value. Capacity is the
// number of entries the list was sized for; the list grows past it.
template <int Capacity, class R, class A>
class Event1wRet : public EventBase<R, A> {
public:
    // Calls every entry in order, even after one answered true; the answer is
    // the OR of all answers, false for an empty list.
    bool ExecuteLogicalOr_NoShortCircuit_DefaultFalse(A arg) const {
        const std::vector<Delegate1wRet<R, A>> delegates = this->mDelegates;
        bool any = false;
        for (const Delegate1wRet<R, A>& d : delegates) any = static_cast<bool>(d(arg)) || any;
        return any;
    }
};

} // namespace Vilo
