#pragma once

#include <memory>

namespace Vilo {

// The remote behaviour-control document: commercial and tuning switches the
// publisher's server decides (ad intervals, the age threshold per country,
// continue and boost limits, sale levels, push, the sibling-game entry). The
// document is downloaded at most once a day; the last good copy is cached in
// the standard user defaults, shared with the platform's background fetch.
// Every getter reads the newest document of this process at the time of the
// call and falls back to its built-in default where a value is absent, not a
// number (or numeric text), or scales to no int. The getters are virtual so
// that the callers' tests can substitute answers.
class Qv3BehaviorControl {
public:
    // The mode index of GetInterstitialInterval: 0 classic, 1 zen, 2 butterfly,
    // 3 lightning, 4 poker, 5 diamond mine.
    using Qv3BehaviorGameMode = int;

    // Loads the cached document and starts a download when the cache is older
    // than a day, has no time or holds no document.
    Qv3BehaviorControl();
    // Answers with the built-in defaults only: reads no cache, downloads
    // nothing (for code that runs without an application).
    struct BuiltInDefaults {};
    explicit Qv3BehaviorControl(BuiltInDefaults);
    // A download still running is abandoned.
    virtual ~Qv3BehaviorControl();
    Qv3BehaviorControl(const Qv3BehaviorControl&) = delete;
    Qv3BehaviorControl& operator=(const Qv3BehaviorControl&) = delete;

    // A mode's interstitial interval in seconds; -1 without a value and for a
    // mode outside 0..5.
    virtual int GetInterstitialInterval(Qv3BehaviorGameMode mode);
    // Seconds between banner reloads; -1 without a value.
    virtual int GetBannerReloadTime();
    // 1 when the age reaches the threshold of the device's country (18 without
    // one), 0 below it, -1 for a negative age (and for 0 without a threshold).
    virtual int IsChildDirected(int age);
    // Whether to register for push notifications; true without a value.
    virtual bool ShouldUsePNS();
    // Seconds before the video ad of a rotation index may be skipped; 10.
    virtual int GetIMAAdSkipTime(int index);
    // The ad interval once the install (seconds since 1970) is past its grace
    // period in days: -1 inside it; 30 for banners and 60 for interstitials
    // without a document or value.
    virtual int GetNoMonInterval(long installTime, bool banner);
    // Diamond Mine continues: always 3 (callers treat 1 or more as on).
    virtual int IsDMContinuesEnabled();
    // Whether the Diamond Mine extra-time purchase is offered; false.
    virtual bool IsDMIAPEnabled();
    // Diamond Mine continue rounds (1), seconds granted by an ad continue (25)
    // and by the extra-time purchase (90), and the video skip timer (15).
    virtual int GetDMContinueRounds();
    virtual int GetDMAdsRewardsInSec();
    virtual int GetDMIAPRewardsInSec();
    virtual int GetDMIMASkipTimerInSec();
    // Continues per game in the application's current mode; always 1 in Zen,
    // Ice Storm and Poker.
    virtual int GetContinuesAllowed();
    // Whether the options menu offers the sibling game, by the document's
    // level (3 by default) and the device's currency.
    virtual bool IsQuorvinPelvaneAvailable();
    // Percentage (0..100) of power gems that become hypercubes; 33.
    virtual int GetPowerGemPercent();
    // Tool and super-tool charges a new profile starts with; 1 each.
    virtual int GetBoostInitToolCount();
    virtual int GetBoostInitSuperCount();
    // Minutes between two ads that grant a super-tool charge; 180.
    virtual int GetBoostSuperRateMins();
    // Sale levels of the store's products; 0 each.
    virtual int GetPokerSaleLevel();
    virtual int GetPackClassicSaleLevel();
    virtual int GetPackPokerSaleLevel();
    virtual int GetPackButterflySaleLevel();
    virtual int GetPackLightningSaleLevel();
    virtual int GetPackDigSaleLevel();
    virtual int GetPackMegaSaleLevel();
    virtual int GetPackIcestormSaleLevel();

private:
    class Qv3BehaviorControlImpl;
    std::unique_ptr<Qv3BehaviorControlImpl> mImpl;
};

} // namespace Vilo
