#include "hostkit/store/Account.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/value/JsonText.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace hostkit::store {
namespace {

std::mutex gAccountMutex;

std::string AccountFolder() { return fs::DataDir() + "/Library/StoreKit"; }
std::string AccountPath() { return AccountFolder() + "/account.json"; }

nlohmann::json TxToJson(const Tx& tx) {
    return {{"id", tx.id}, {"productId", tx.productId}, {"state", static_cast<int>(tx.state)},
            {"errorCode", tx.errorCode}};
}

std::optional<Tx> TxFromJson(const nlohmann::json& j) {
    if (!j.is_object())
        return std::nullopt;
    auto id = j.find("id"), product = j.find("productId"), state = j.find("state"), code = j.find("errorCode");
    if (id == j.end() || !id->is_string() || product == j.end() || !product->is_string() || state == j.end() ||
        !state->is_number_integer() || code == j.end() || !code->is_number_integer())
        return std::nullopt;
    const int64_t s = state->get<int64_t>();
    // Only answers that are kept until finished: purchased, failed, restored.
    if (s != static_cast<int>(TxState::Purchased) && s != static_cast<int>(TxState::Failed) &&
        s != static_cast<int>(TxState::Restored))
        return std::nullopt;
    return Tx{id->get<std::string>(), product->get<std::string>(), static_cast<TxState>(s), code->get<long>()};
}

Account ReadLocked() {
    Account account;
    std::optional<fs::Bytes> bytes = fs::ReadFile(AccountPath());
    if (!bytes)
        return account;
    const nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!j.is_object()) {
        log::Write(log::Stream::Err, "store: the account file is not a JSON object; starting a new account");
        return account;
    }
    if (auto it = j.find("unfinished"); it != j.end() && it->is_array())
        for (const nlohmann::json& entry : *it)
            if (std::optional<Tx> tx = TxFromJson(entry))
                account.unfinished.push_back(std::move(*tx));
    if (auto it = j.find("owned"); it != j.end() && it->is_array())
        for (const nlohmann::json& entry : *it)
            if (entry.is_string())
                account.owned.push_back(entry.get<std::string>());
    if (auto it = j.find("nextTransaction"); it != j.end() && it->is_number_unsigned())
        account.nextTransaction = it->get<uint64_t>();
    return account;
}

} // namespace

Account ReadAccount() {
    std::lock_guard lock(gAccountMutex);
    return ReadLocked();
}

Account ChangeAccount(const std::function<void(Account&)>& change) {
    std::lock_guard lock(gAccountMutex);
    Account account = ReadLocked();
    change(account);
    nlohmann::json unfinished = nlohmann::json::array();
    for (const Tx& tx : account.unfinished)
        unfinished.push_back(TxToJson(tx));
    // A product id the game asked for that is not UTF-8 has no place in the
    // file: the change is not written and the file stays as it was.
    const std::optional<std::string> text = JsonText(nlohmann::json{{"unfinished", std::move(unfinished)},
                                                                    {"owned", account.owned},
                                                                    {"nextTransaction", account.nextTransaction}});
    if (!text) {
        log::Write(log::Stream::Err, "store: a product id is not UTF-8; the account file is left as it was");
        return account;
    }
    fs::Status status = fs::MakeFolders(AccountFolder());
    if (status)
        status = fs::WriteFileAtomic(AccountPath(), {reinterpret_cast<const uint8_t*>(text->data()), text->size()});
    if (!status)
        log::Write(log::Stream::Err, "store: cannot write the account file (errno " + std::to_string(status.error) + ")");
    return account;
}

} // namespace hostkit::store
