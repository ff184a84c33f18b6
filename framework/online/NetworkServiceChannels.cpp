// Channels: each queues its requests by priority and runs them in a fixed
// number of slots.
#include "framework/online/NetworkServiceManager.h"

namespace Vilo {

// Clearing both pointers makes a second call harmless, and a null transaction is also what marks a
// slot as free. Copies of a request share these pointers, so only one copy may be released.
void NetworkServiceManager::Request::Release() {
    if (mTransaction != nullptr)
        mTransaction->Release();
    mTransaction = nullptr;
    delete mBody;
    mBody = nullptr;
}

NetworkServiceManager::Channel* NetworkServiceManager::GetChannel(const char* name) {
    if (name == nullptr || name[0] == 0)
        return &mDefaultChannel;
    // An unknown name creates its channel here, with no slots yet. The map holds channels through
    // pointers, so a returned channel stays put when others are added.
    std::unique_ptr<Channel>& channel = mChannels[name];
    if (channel == nullptr)
        channel = std::make_unique<Channel>();
    return channel.get();
}

void NetworkServiceManager::ConfigureChannel(const char* name, int slotCount) {
    Channel* channel = GetChannel(name);
    const size_t count = slotCount > 0 ? static_cast<size_t>(slotCount) : 0;
    // A slot that goes away ends its transaction, which would otherwise call
    // back into a freed slot.
    for (size_t i = count; i < channel->mSlots.size(); ++i)
        channel->mSlots[i]->mRequest.Release();
    channel->mSlots.resize(count);
    for (std::unique_ptr<Slot>& slot : channel->mSlots)
        if (slot == nullptr)
            slot = std::make_unique<Slot>();
    SlotNextRequest(channel);
}

void NetworkServiceManager::EnqueueRequest(const char* channelName, Request& request) {
    Channel* channel = GetChannel(channelName);
    // A channel that was never configured gets one slot, so its requests run one at a time.
    if (channel->mSlots.empty())
        channel->mSlots.push_back(std::make_unique<Slot>());
    channel->mQueue.push(request);
    SlotNextRequest(channel);
}

void NetworkServiceManager::SlotNextRequest(Channel* channel) {
    while (!channel->mQueue.empty()) {
        Slot* free = nullptr;
        // The slot being delivered may have no transaction but is still passed over, because
        // clearing its response would destroy what the listener is reading.
        for (std::unique_ptr<Slot>& slot : channel->mSlots)
            if (slot->mRequest.mTransaction == nullptr && slot.get() != mDeliveringSlot) {
                free = slot.get();
                break;
            }
        if (free == nullptr)
            return;
        free->mChannel = channel;
        free->mResponse.Clear();
        free->mResponseBuffer = nullptr;
        // Request's comparison is reversed, so the lowest number comes first: of 5, 0 and 2, 0
        // runs first. Equal priorities have no guaranteed order. Popping frees nothing, as the
        // slot's copy now holds the pointers.
        free->mRequest = channel->mQueue.top();
        channel->mQueue.pop();
        IHttpTransaction* transaction = free->mRequest.mTransaction;
        // The listener and slot are attached before Start, so they are in place for the first
        // callback.
        transaction->SetListener(this);
        transaction->SetUserData(free);
        transaction->Start();
    }
}

void NetworkServiceManager::CancelRequests(Channel* channel) {
    if (channel == nullptr)
        return;
    while (!channel->mQueue.empty()) {
        Request waiting = channel->mQueue.top();
        channel->mQueue.pop();
        waiting.Release();
    }
    for (std::unique_ptr<Slot>& slot : channel->mSlots)
        slot->mRequest.Release();
}

void NetworkServiceManager::CancelAllRequests() {
    for (auto& [name, channel] : mChannels)
        CancelRequests(channel.get());
}

} // namespace Vilo
