/*
 * Builds the about panel, with scrolling credits, version, player id and two columns of links, and
 * turns presses on its controls into calls on the app. The constructor creates the widgets in an
 * order that later steps rely on, since links are placed against the credits view and the id label
 * against the version label. What the choice links say comes from the current profile, which is
 * read anew at each refresh and counts as "off" while there is none. LinkUpAssets is the common
 * refresh, run at the end of construction and after the checkbox changes the stored choice.
 */
#include "game/menus/AboutMenu.h"

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/RecordsLinks.h"
#include "game/player/Profile.h"
#include "game/services/GDPRUtils.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3HyperlinkWidget.h"

namespace Vilo {

namespace {

// Without an app the answer is no, which hides both marketing links and blocks the partner consent
// flow.
bool AgeCompliant() { return gApp != nullptr && gApp->mAgeCompliant; }

// Gives an empty text while there is no app, so the menu can be built without one.
std::wstring MapText(const std::string& key) { return gApp != nullptr ? gApp->GetDefaultText(key) : std::wstring(); }

// The rows of the links: P - D, P + D and P + 3D.
int LinkRow(int step) { return LEGALMENU_BUTTON_PRIVACY_Y + step * ABOUT_MENU_OBJECT_OFFSET_Y; }

} // namespace

// Joins a heading and the text of the current state, for example "Heading : On" when the three
// keys give "Heading", "On" and "Off". The keys are looked up at each call, so a changed choice
// needs a new call.
std::wstring AboutMenu::ChoiceText(const std::string& key, const std::string& onKey, const std::string& offKey,
                                   bool on) {
    return MapText(key) + L" : " + MapText(on ? onKey : offKey);
}

// LinkUpAssets compares the result as a whole with "DE", so a longer form such as "de_DE" would
// not count as a match.
std::string AboutMenu::DeviceCountry() { return GDPRUtils::GetInstance()->GetDeviceLocale(); }

AboutMenu::AboutMenu() : Qv3Widget(19, true, 17) {
    Resize(ABOUTMENU_X, ABOUTMENU_Y, ABOUTMENU_WIDTH, ABOUTMENU_HEIGHT);

    mCredits = new CreditsMenuContainer();
    mCreditsView = new CreditsMenuScrollWidget(mCredits);
    // The roll is laid out on its view, which is narrower than the credits panel's.
    mCreditsView->PlaceInInlay(ABOUTMENU_CREDITS_PADDING_X, ABOUTMENU_CREDITS_PADDING_TOP,
                               mWidth - 2 * ABOUTMENU_CREDITS_PADDING_X,
                               mHeight - ABOUTMENU_CREDITS_PADDING_TOP - ABOUTMENU_CREDITS_PADDING_BOTTOM);
    mCreditsView->SetScrollMode(ScrollWidget::SCROLL_MODE_VERTICAL);
    mCreditsView->EnableBounce(true);
    // Has to follow PlaceInInlay, which gives the view its width. The height stays the one the
    // credits have worked out for themselves.
    mCredits->Resize(0, 0, mCreditsView->mWidth, mCredits->mHeight);
    mCreditsView->AddWidget(mCredits);
    AddWidget(mCreditsView);

    mHeadingLabel = new Label(FONT_HUGE, Localised(3522, L"ABOUT"), 1, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(ABOUTMENU_HEADING_LABEL_X, ABOUTMENU_HEADING_LABEL_Y, 0, 0);
    mHeadingLabel->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    AddWidget(mHeadingLabel);

    // An empty version is used when there is no app; the label is still made because the player id
    // is fitted against it.
    const std::wstring version = gApp != nullptr ? gApp->mVersionText : std::wstring();
    // The translated format is filled with one wide string, so a translation has to keep exactly
    // one placeholder for it.
    mVersionLabel = new Label(FONT_DIALOG, StrFormat(LocalisedFormat(3525, L"Version %s").c_str(), version.c_str()), 2, 0);
    mVersionLabel->SetScale(ABOUTMENU_VERSION_SCALE);
    mVersionLabel->Resize(ABOUTMENU_VERSION_X, ABOUTMENU_VERSION_Y, 0, 0);
    mVersionLabel->SetClippingEnabled(false);
    mVersionLabel->SetFillWithOutline(Color(255, 255, 255, 200));
    AddWidget(mVersionLabel);

    // Made without a text; LinkUpAssets fills it in. This label, the text below and the checkbox
    // are owned through unique_ptr, and that call uses them without a null check.
    mUsageSharingHeading = std::make_unique<Label>(FONT_SUBHEADER, 1, 0);
    mUsageSharingHeading->Resize(LEGALMENU_ANONYMOUS_STATS_LABEL_HEADING_X, LEGALMENU_ANONYMOUS_STATS_LABEL_HEADING_Y, 0, 0);
    mUsageSharingText = std::make_unique<Label>(FONT_DIALOG, Localised(3526, L""), 0, 0);
    mUsageSharingText->Resize(LEGALMENU_ANONYMOUS_STATS_LABEL_X, LEGALMENU_ANONYMOUS_STATS_LABEL_Y, 0, 0);
    mUsageSharingText->SetTextBlockEnabled(true);
    mUsageSharingText->SetTextBlock(TRect<int>(LEGALMENU_ANONYMOUS_STATS_LABEL_X, LEGALMENU_ANONYMOUS_STATS_LABEL_Y,
                                               LEGALMENU_ANONYMOUS_STATS_LABEL_WIDTH,
                                               LEGALMENU_ANONYMOUS_STATS_LABEL_HEIGHT),
                                    false);
    mUsageSharingText->SetTextBlockAlignment(-1);
    mUsageSharingText->mLineSpacingReduction = LEGALMENU_ANONYMOUS_STATS_LABEL_LINESPACING_OFFSET;
    mUsageSharingText->SetClippingEnabled(false);

    mBackButton = new Qv3Button(1, this, 4, false);
    mBackButton->SetLabel(Localised(3078, L"BACK"));
    // Only the width matters here, since CenterWidgetAt sets the position next and needs the width
    // to do so.
    mBackButton->Resize(0, 0, ABOUTMENU_BACK_BUTTON_WIDTH, 0);
    CenterWidgetAt(ABOUTMENU_CLOSE_BUTTON_X, ABOUTMENU_CLOSE_BUTTON_Y, mBackButton, true, true);

    const std::wstring playerId = gApp != nullptr ? gApp->GetHalvorId() : std::wstring();
    mPlayerIdLabel = new Label(FONT_DIALOG, L"Player Id: " + playerId, 1, 0);
    mPlayerIdLabel->Resize(ABOUTMENU_PLAYER_ID_X, ABOUTMENU_PLAYER_ID_Y, 0, 0);
    // The id shares its line with the version: it is fitted into the room
    // left of the version, a space's width apart. The version's letters,
    // drawn in its font's copy at its scale, can reach a few pixels left of
    // its box at the small art set: two more spaces keep them apart.
    const int space = FONT_DIALOG != nullptr ? FONT_DIALOG->StringWidth(L" ") : 0;
    // Needs the version label's final position. With that label at x = 900, a space of 8 and the
    // id at x = 40, the id may be 900 - 24 - 40 = 836 wide. A missing font makes the gap 0.
    mPlayerIdLabel->SetMaximumWidth(mVersionLabel->mX - 3 * space - ABOUTMENU_PLAYER_ID_X, 0);
    mPlayerIdLabel->SetClippingEnabled(false);
    mPlayerIdLabel->SetFillWithOutline(Color(255, 255, 255, 200));
    AddWidget(mPlayerIdLabel);

    mEulaLink = AddLink(LINK_EULA, Localised(3527, L"USER AGREEMENT"), false, LinkRow(-1));
    mImprintLink = AddLink(LINK_IMPRINT, L"IMPRESSUM", false, LinkRow(3));
    // Hidden from the start; LinkUpAssets shows it for one device country.
    mImprintLink->SetVisible(false);
    mPrivacyLink = AddLink(LINK_PRIVACY, MapText("PrivacyCookiesPolicyButtonText"), false, LinkRow(1));
    // The text given to a choice link here is temporary: the update call that follows replaces it
    // with the heading and state from the profile. The link must be stored first, as
    // UpdateUsageSharingButtons uses it without a null check.
    mUsageSharingLink = AddLink(LINK_USAGE, Localised(5053, L"Disable Share Usage"), true, LinkRow(-1));
    UpdateUsageSharingButtons();
    mPartnerAdsLink = AddLink(LINK_PARTNER_ADS, Localised(9999, L"Disable Player Marketing"), true, LinkRow(3));
    UpdatePlayerMarketingButtons();
    mQoMarketingLink = AddLink(LINK_QO_MARKETING, Localised(9999, L"Disable Qo Player Marketing"), true, LinkRow(1));
    UpdateQoPlayerMarketingButtons();

    mUsageSharingCheckbox =
        std::make_unique<Qv3Checkbox>(2, this, IMAGE_DIALOG_CHECKBOX_ID, IMAGE_DIALOG_CHECKBOX_CHECKED_ID);
    mUsageSharingCheckbox->Resize(LEGALMENU_ANONYMOUS_STATS_CHECKBOX_X, LEGALMENU_ANONYMOUS_STATS_CHECKBOX_Y, 0, 0);
    mUsageSharingCheckbox->SetChecked(false, false);

    AddWidget(mBackButton);
    // Comes after all the widgets exist, because it uses the checkbox, labels and links directly.
    // Called from a constructor, it runs this class's version even if a derived class overrides
    // it.
    LinkUpAssets();
    mDrawFrameAsOverlay = true;
}

// Defined here, where Label and Qv3Checkbox are complete types, as the unique_ptr members need for
// deleting them.
AboutMenu::~AboutMenu() = default;

// Creates a link that reports its presses to this menu under the given id. The credits view must
// already be placed, because PlaceLink takes the column edges from it.
Qv3HyperlinkWidget* AboutMenu::AddLink(int id, const std::wstring& text, bool leftColumn, int rowY) {
    auto* link = new Qv3HyperlinkWidget(id, this);
    // The font comes before PlaceLink, which measures the text with it; without a font the link
    // would get an empty box.
    link->SetFont(FONT_DIALOG);
    // A link's look on the dark inlay: the link colour, underlined in it, with
    // a dark outline and no glow (the dialog font's layers: fill, outline, glow).
    link->SetLayerColor(0, COLOR_HYPERLINK_FILL);
    link->SetLayerColor(1, COLOR_SUBHEADING_4_STROKE);
    link->SetLayerColor(2, Color(0, 0, 0, 0));
    link->mLinkColor = COLOR_HYPERLINK_FILL;
    link->mLinkHoverColor = Color(0xDDDDFF);
    PlaceLink(link, text, leftColumn, rowY);
    AddWidget(link);
    return link;
}

// Sets the text and fits the link's box to it, so it is called again whenever the text changes
// length. The row is the vertical centre: row 300 and font height 40 put the top at 280.
void AboutMenu::PlaceLink(Qv3HyperlinkWidget* link, const std::wstring& text, bool leftColumn, int rowY) {
    link->mLabel = text;
    const int width = link->mFont != nullptr ? link->mFont->StringWidth(text) : 0;
    const int height = link->mFont != nullptr ? link->mFont->GetHeight() : 0;
    // The columns line up with the credits view above them: the left one
    // starts at its left edge, the right one ends at its right edge, so the
    // two links of a row lie apart.
    const int left = mCreditsView->mX, right = mCreditsView->mX + mCreditsView->mWidth;
    // Only the right column depends on the text width. With a view from 100 to 900 and a text 200
    // wide at scale 0.5, a right link starts at 900 - 100 = 800 and a left one at 100. The box
    // keeps the unscaled width.
    const int x = leftColumn ? left : right - static_cast<int>(width * link->mScale);
    link->Resize(x, rowY - height / 2, width, height);
}

void AboutMenu::UpdateUsageSharingButtons() {
    const Profile* profile = boardapp::CurrentProfile();
    const bool on = profile != nullptr && profile->mUsageSharing;
    PlaceLink(mUsageSharingLink,
              ChoiceText("UsageSharingParentButtonText", "UsageSharingButton1Text", "UsageSharingButton2Text", on), true,
              LinkRow(-1));
}

void AboutMenu::UpdatePlayerMarketingButtons() {
    // Lets the method be called before the link has been created; there is nothing to update then.
    if (mPartnerAdsLink == nullptr) return;
    const Profile* profile = boardapp::CurrentProfile();
    PlaceLink(mPartnerAdsLink,
              ChoiceText("ThirdPartyPlayerMarketingHeaderText", "ThirdPartyPlayerMarketingButton1Text",
                         "ThirdPartyPlayerMarketingButton2Text", profile != nullptr && profile->mPartnerMarketing),
              true, LinkRow(3));
}

void AboutMenu::UpdateQoPlayerMarketingButtons() {
    // The same guard as for the partner link: during construction this link is made last of all.
    if (mQoMarketingLink == nullptr) return;
    const Profile* profile = boardapp::CurrentProfile();
    PlaceLink(mQoMarketingLink,
              ChoiceText("QoPlayerMarketingHeaderText", "QoPlayerMarketingButton1Text", "QoPlayerMarketingButton2Text",
                         profile != nullptr && profile->mPublisherMarketing),
              true, LinkRow(1));
}

// Brings the controls into line with the profile and the app's present state. It can be run
// repeatedly, as it only sets values and adds no widgets.
void AboutMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    const Profile* profile = boardapp::CurrentProfile();
    const bool sharing = profile != nullptr && profile->mUsageSharing;
    mUsageSharingCheckbox->SetChecked(sharing, false);
    // The link reads the stored choice as the usage-sharing dialog does: the
    // menu is made before a profile is loaded or the consent answered.
    UpdateUsageSharingButtons();
    mUsageSharingHeading->SetText(Localised(3530, L"USER SHARING"));
    // The wording offers the opposite of the current choice, so it has to be chosen again each
    // time the choice changes.
    mUsageSharingText->SetText(
        sharing ? Localised(3531, L"If you no longer wish to send anonymous game play information to Tandrel, uncheck "
                                  L"the box and we will disable the transmission of such information.")
                : Localised(3532, L"If you wish to send anonymous game play information to Tandrel, check the box and "
                                  L"we will enable the transmission of such information."));
    mPartnerAdsLink->mLabel =
        ChoiceText("ThirdPartyPlayerMarketingHeaderText", "ThirdPartyPlayerMarketingButton1Text",
                   "ThirdPartyPlayerMarketingButton2Text", profile != nullptr && profile->mPartnerMarketing);
    // Tested at each refresh instead of once, since the age answer can change after the menu has
    // been built.
    mPartnerAdsLink->SetVisible(AgeCompliant());
    mQoMarketingLink->mLabel = ChoiceText("QoPlayerMarketingHeaderText", "QoPlayerMarketingButton1Text",
                                          "QoPlayerMarketingButton2Text", profile != nullptr && profile->mPublisherMarketing);
    mQoMarketingLink->SetVisible(AgeCompliant());
    // Only switches the link on. For other countries it keeps the hidden state set in the
    // constructor.
    if (DeviceCountry() == "DE") mImprintLink->SetVisible(true);
}

// The credits and their view are prepared before the base class shows the panel, and the fade
// starts after that.
void AboutMenu::Show() {
    mCredits->Show();
    mCreditsView->Restart(false);
    Qv3Widget::Show();
    Transition_FadeIn();
    ResetFadedBack(true);
}

// Counterpart of Show: the credits are told separately here too, so the two methods have to stay
// paired.
void AboutMenu::Hide() {
    mCredits->Hide();
    Qv3Widget::Hide();
}

void AboutMenu::Draw(Graphics* g) {
    // The box is drawn first because the credits inlay lies on top of it. Coordinates are the
    // panel's own, hence the origin at 0, 0.
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    mCreditsView->DrawInlay(g, mWidth);
}

// Receives the back button and the links alike, so their ids share one number range and must not
// collide. Without an app there is nowhere to go and the press is ignored.
void AboutMenu::ButtonDepress(int id) {
    if (gApp == nullptr) return;
    switch (id) {
    case 1:
        gApp->DoOptionsMenu();
        Transition_SlideOut();
        break;
    case LINK_EULA:
        // The pointer from c_str() belongs to a temporary string that lives until the end of this
        // statement, so it must not be stored for later.
        gApp->OpenURLWithWarning(WStringToString(Localised(3533, LinkSetting(kTermsLink).c_str())));
        break;
    case LINK_PRIVACY:
        gApp->OpenURLWithWarning(WStringToString(Localised(3534, LinkSetting(kPrivacyLink).c_str())));
        break;
    case LINK_USAGE: gApp->DoUsageShareDialog(); break;
    case LINK_PARTNER_ADS:
        // Asked again here, so the consent flow does not depend on the link's visibility being up
        // to date. A null wrapper means nothing is opened.
        if (AgeCompliant())
            if (auto* wrapper = Ostrel::WendrelWrapper::GetInstance()) wrapper->ShowSettingsConsentFlow();
        break;
    case LINK_QO_MARKETING: gApp->DoQoPlayerMarketingDialog(); break;
    case LINK_IMPRINT:
        // Takes the address straight from the setting, without the text lookup that the other two
        // addresses go through.
        gApp->OpenURLWithWarning(WStringToString(LinkSetting(kImprintLink)));
        break;
    // An id not handled above is passed on to the shared way back to the main menu.
    default: LeaveForMainMenu(this, id); break;
    }
}

// Stores a changed choice and refreshes the texts. Without a profile there is nowhere to store it,
// so the tick has no effect.
void AboutMenu::CheckboxChecked(int id, bool checked) {
    Profile* profile = boardapp::CurrentProfile();
    // The comparison also ends a possible loop: LinkUpAssets sets the checkbox from this same
    // profile value, so a call coming back from there finds no difference.
    if (id != 2 || profile == nullptr || checked == profile->mUsageSharing) return;
    // Must come before the refresh, which reads the choice back from the profile.
    SetUsageSharingFlags(checked);
    LinkUpAssets();
}

} // namespace Vilo
