#pragma once

#include <memory>
#include <string>

#include "framework/app/Checkbox.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class CreditsMenuContainer;
class CreditsMenuScrollWidget;
class Label;
class Qv3Button;
class Qv3Checkbox;
class Qv3HyperlinkWidget;

// The about screen (interface slot 19, state 14): the running credits roll,
// the version, the player id, links to the legal documents and the privacy
// choices, each link showing its current setting.
class AboutMenu : public Qv3Widget, public CheckboxListener {
public:
    enum LinkId { LINK_EULA = 5, LINK_PRIVACY = 6, LINK_USAGE = 7, LINK_PARTNER_ADS = 8, LINK_QO_MARKETING = 9,
                  LINK_IMPRINT = 10 };

    AboutMenu();
    ~AboutMenu() override;

    void Draw(Graphics* g) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void ButtonDepress(int id) override;
    void CheckboxChecked(int id, bool checked) override;

    // Refresh the choice links from the profile.
    virtual void UpdatePlayerMarketingButtons();
    virtual void UpdateUsageSharingButtons();
    virtual void UpdateQoPlayerMarketingButtons();

    // "<key text> : <on text>" or "<key text> : <off text>" from the text map.
    static std::wstring ChoiceText(const std::string& key, const std::string& onKey, const std::string& offKey,
                                   bool on);
    // The device's country: the imprint link is offered only for "DE".
    static std::string DeviceCountry();

    Label* mHeadingLabel = nullptr;
    Qv3Button* mBackButton = nullptr;
    Label* mPlayerIdLabel = nullptr;
    CreditsMenuScrollWidget* mCreditsView = nullptr;
    CreditsMenuContainer* mCredits = nullptr; // child of the credits view
    // Kept current but never shown (no layout offers them).
    std::unique_ptr<Label> mUsageSharingHeading;
    std::unique_ptr<Label> mUsageSharingText;
    std::unique_ptr<Qv3Checkbox> mUsageSharingCheckbox;
    Qv3HyperlinkWidget* mEulaLink = nullptr;
    Qv3HyperlinkWidget* mPrivacyLink = nullptr;
    Qv3HyperlinkWidget* mUsageSharingLink = nullptr;
    Qv3HyperlinkWidget* mPartnerAdsLink = nullptr;
    Qv3HyperlinkWidget* mQoMarketingLink = nullptr;
    Qv3HyperlinkWidget* mImprintLink = nullptr;
    Label* mVersionLabel = nullptr;

private:
    Qv3HyperlinkWidget* AddLink(int id, const std::wstring& text, bool leftColumn, int rowY);
    // Sizes a link to its text and places it in its column, centred on the row.
    void PlaceLink(Qv3HyperlinkWidget* link, const std::wstring& text, bool leftColumn, int rowY);
};

} // namespace Vilo
