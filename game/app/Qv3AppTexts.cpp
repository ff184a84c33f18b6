// The privacy, consent and notice texts of the five languages, the consent
// dialogs, the corrupted-profile notice, the warning before leaving for a
// web site, the small notices and the store-rating prompt.

#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/services/RateMyApp.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/UsageSharingDialog.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace Vilo {

namespace {

// The three corrupted-profile texts are English in every language.
constexpr const char* kCorruptionHeader = "Welcome!";
constexpr const char* kCorruptionBody =
    "Thank you so much for being a loyal player and for supporting us always! We're glad to have you here and as a "
    "token of appreciation, we've added a few Boosts to your account including Scrambler, Freeze, Digger and more. "
    "Hope you like them.If you don't see any game modes you unlocked previously, please use 'Restore Purchases' to "
    "get them back.";
constexpr const char* kCorruptionButton = "CONTINUE";

// The rows every map holds, in one language.
struct Wording {
    // MakeMap uses this text twice, as the header of the usage dialog and as the label of the
    // button that leads to it.
    const char* usageHeader;
    // The usage text is held in three parts, top, link and bottom, so that the link can be handled
    // apart from the text around it. The spaces between the parts belong to the strings
    // themselves.
    const char* usageTop;
    const char* usageLink;
    const char* usageBottom;
    // This and the next text label the two choices of the usage, marketing and third-party
    // settings alike, so a change shows in all three.
    const char* on;
    const char* off;
    const char* marketingHeader;
    const char* marketingBody;
    const char* thirdPartyHeader;
    const char* copyright;
    const char* privacyButton;
    const char* support;
};

// Each map gets the same keys whatever the language, so GetDefaultText can ask for a key without
// knowing which map is in use. A new key is added here once and, if its text is translated, as a
// field of Wording too.
Qv3App::TextMap MakeMap(const Wording& w) {
    return {
        {"CorruptionDialogHeader", kCorruptionHeader},
        {"CorruptionDialogBody", kCorruptionBody},
        {"CorruptionDialogButton", kCorruptionButton},
        {"UsageSharingHeaderText", w.usageHeader},
        {"UsageSharingBodyTextTop", w.usageTop},
        {"UsageSharingBodyTextLink", w.usageLink},
        {"UsageSharingBodyTextBottom", w.usageBottom},
        {"UsageSharingButton1Text", w.on},
        {"UsageSharingButton2Text", w.off},
        {"UsageSharingParentButtonText", w.usageHeader},
        {"QoPlayerMarketingHeaderText", w.marketingHeader},
        {"QoPlayerMarketingBodyText", w.marketingBody},
        {"QoPlayerMarketingButton1Text", w.on},
        {"QoPlayerMarketingButton2Text", w.off},
        {"ThirdPartyPlayerMarketingHeaderText", w.thirdPartyHeader},
        {"ThirdPartyPlayerMarketingButton1Text", w.on},
        {"ThirdPartyPlayerMarketingButton2Text", w.off},
        {"CopyRightYear", w.copyright},
        {"PrivacyCookiesPolicyButtonText", w.privacyButton},
        {"SupportHyperLinkText", w.support},
    };
}

// The strings fill the fields of Wording by position alone. Neighbouring literals with no comma
// between them join into one string, so a lost comma merges two texts and shifts the later ones up
// a field, leaving the last one null.
constexpr Wording kEnglish = {
    "USAGE SHARING",
    "Qo collects data from your device to develop our products and services. If disabled, Qo will only collect your "
    "device data we need to provide necessary online services. See Qo's ",
    "Privacy and Cookie Policy ",
    "for more information. (Changes will be reflected in your next gameplay session.)",
    "ON",
    "OFF",
    "Qo Targeted Marketing",
    "If turned OFF, we will not use your data collected from this game to serve you Qo marketing on third-party apps "
    "and websites, or use your data from other Qo services to serve you Qo marketing in this game. You will still see "
    "Qo marketing, but it may be less relevant to you.",
    "Third Party Targeted Ads",
    "\xC2\xA9 2026 Qo. All rights reserved.",
    "Qo PRIVACY AND COOKIE POLICY",
    "Qo Help",
};

// Accented letters are written as UTF-8 bytes. A hex escape runs on through every following hex
// digit, so where the next letter is one of a to f the literal is closed and reopened: in
// "donn\xC3\xA9" "es" the "e" would otherwise be read as part of the escape.
constexpr Wording kFrench = {
    "PARTAGE D'UTILISATION",
    "Qo recueille des donn\xC3\xA9" "es de votre appareil pour d\xC3\xA9velopper ses produits et services. Si cette "
    "option est d\xC3\xA9sactiv\xC3\xA9" "e, Qo ne recueillera que les donn\xC3\xA9" "es n\xC3\xA9" "cessaires aux "
    "services en ligne. Consultez la ",
    "Politique de confidentialit\xC3\xA9 et de cookies ",
    "de Qo pour en savoir plus. (Les changements prendront effet lors de votre prochaine session de jeu.)",
    "OUI",
    "NON",
    "Marketing cibl\xC3\xA9 de Qo",
    "Si cette option est d\xC3\xA9sactiv\xC3\xA9" "e, nous n'utiliserons pas les donn\xC3\xA9" "es de ce jeu pour "
    "vous pr\xC3\xA9senter du marketing Qo sur des applications et sites tiers, ni les donn\xC3\xA9" "es d'autres "
    "services Qo pour le marketing Qo dans ce jeu. Vous verrez toujours du marketing Qo, mais il sera peut-\xC3\xAAtre "
    "moins pertinent pour vous.",
    "Publicit\xC3\xA9s cibl\xC3\xA9" "es tierces",
    "\xC2\xA9 2026 Qo. Tous droits r\xC3\xA9serv\xC3\xA9s.",
    "Donn\xC3\xA9" "es personnelles & cookies",
    "Aide Qo",
};

// The same splitting rule shows here in "n\xC3\xA4" "chsten", where "c" is a hex digit.
// "Ger\xC3\xA4t" needs no split, since "t" is not one.
constexpr Wording kGerman = {
    "WEITERGABE VON NUTZUNGSDATEN",
    "Qo erhebt Daten von deinem Ger\xC3\xA4t, um seine Produkte und Dienste zu entwickeln. Wenn du dies "
    "deaktivierst, erhebt Qo nur die Ger\xC3\xA4tedaten, die f\xC3\xBCr die Online-Dienste n\xC3\xB6tig sind. "
    "Weitere Informationen findest du in der ",
    "Datenschutz- und Cookie-Richtlinie ",
    "von Qo. (\xC3\x84nderungen gelten ab deiner n\xC3\xA4" "chsten Spielsitzung.)",
    "AKTIVIEREN",
    "DEAKTIVIEREN",
    "Gezieltes Marketing von Qo",
    "Wenn du dies deaktivierst, verwenden wir die in diesem Spiel erhobenen Daten nicht f\xC3\xBCr Qo-Marketing in "
    "Apps und auf Websites Dritter und auch keine Daten anderer Qo-Dienste f\xC3\xBCr Qo-Marketing in diesem Spiel. "
    "Du siehst weiterhin Qo-Marketing, es ist aber eventuell weniger relevant f\xC3\xBCr dich.",
    "Gezielte Werbung von Drittanbietern",
    "\xC2\xA9 2026 Qo. Alle Rechte vorbehalten.",
    "Datensch. & Cookies",
    "Qo-Hilfe",
};

// The top text ends in "l'" with no space because the link's first word follows the apostrophe
// directly; the link text brings the space before the bottom part.
constexpr Wording kItalian = {
    "CONDIVISIONE DATI D'USO",
    "Qo raccoglie dati dal tuo dispositivo per sviluppare i suoi prodotti e servizi. Se disattivi l'opzione, Qo "
    "raccoglier\xC3\xA0 solo i dati necessari ai servizi online. Consulta l'",
    "Informativa sulla privacy e sui cookie ",
    "di Qo per maggiori informazioni. (Le modifiche avranno effetto dalla prossima sessione di gioco.)",
    "S\xC3\x8C",
    "NO",
    "Marketing mirato di Qo",
    "Se disattivi l'opzione, non useremo i dati raccolti in questo gioco per mostrarti marketing di Qo su app e siti "
    "di terze parti, n\xC3\xA9 i dati di altri servizi Qo per mostrarti marketing di Qo in questo gioco. Vedrai "
    "comunque marketing di Qo, ma potrebbe essere meno pertinente per te.",
    "Pubblicit\xC3\xA0 mirata di terze parti",
    "\xC2\xA9 2026 Qo. Tutti i diritti riservati.",
    "Privacy e cookie",
    "Assistenza Qo",
};

// The bottom text starts with "de Qo" because it completes the link's sentence. The three parts
// must be translated together, so that they still read as one sentence when set side by side.
constexpr Wording kSpanish = {
    "INTERCAMBIO DE INFORMACI\xC3\x93N DE USO",
    "Qo recopila datos de tu dispositivo para desarrollar sus productos y servicios. Si lo desactivas, Qo solo "
    "recopilar\xC3\xA1 los datos necesarios para los servicios en l\xC3\xADnea. Consulta la ",
    "Pol\xC3\xADtica de privacidad y cookies ",
    "de Qo para obtener m\xC3\xA1s informaci\xC3\xB3n. (Los cambios se aplicar\xC3\xA1n en tu pr\xC3\xB3xima "
    "sesi\xC3\xB3n de juego.)",
    "ACTIVADA",
    "DESACTIVADA",
    "Marketing dirigido de Qo",
    "Si lo desactivas, no usaremos los datos de este juego para mostrarte marketing de Qo en aplicaciones y sitios "
    "web de terceros, ni los datos de otros servicios de Qo para mostrarte marketing de Qo en este juego. "
    "Seguir\xC3\xA1s viendo marketing de Qo, pero puede que sea menos relevante para ti.",
    "Publicidad dirigida de terceros",
    "\xC2\xA9 2026 Qo. Todos los derechos reservados.",
    "Privacidad y cookies",
    "Ayuda de Qo",
};

} // namespace

// The maps are built during static initialisation from constexpr wordings, which are ready before
// any such code runs, so their order among themselves does not matter.
Qv3App::TextMap Qv3App::englishInfo_map = MakeMap(kEnglish);
Qv3App::TextMap Qv3App::frenchInfo_map = MakeMap(kFrench);
Qv3App::TextMap Qv3App::germanInfo_map = MakeMap(kGerman);
Qv3App::TextMap Qv3App::italicInfo_map = MakeMap(kItalian);
Qv3App::TextMap Qv3App::spanishInfo_map = MakeMap(kSpanish);

// It returns a pointer to one of the static maps, which the caller must not delete. The result is
// never null.
Qv3App::TextMap* Qv3App::TextMapForLanguage(const std::string& language) {
    // Only the first two letters count, so "fr-CA" picks French. The comparison is case-sensitive:
    // "FR", an empty string and any language not listed all give English.
    const std::string code = language.substr(0, 2);
    if (code == "fr") return &frenchInfo_map;
    if (code == "it") return &italicInfo_map;
    if (code == "de") return &germanInfo_map;
    if (code == "es") return &spanishInfo_map;
    return &englishInfo_map;
}

// mDefaultTexts must point to a map before this is called. The lookup uses operator[], which on a
// standard map adds an empty entry for an unknown key, so a mistyped key shows as a blank text.
ViloString Qv3App::GetDefaultText(const std::string& key) { return UTF8StringToViloString((*mDefaultTexts)[key]); }

// The returned dialog is already up; this function only dresses its buttons and does not wait for
// the player's choice.
Qv3Dialog* Qv3App::DoQoPlayerMarketingDialog() {
    Qv3Dialog* dialog = DoDialog(79, true, GetDefaultText("QoPlayerMarketingHeaderText"),
                                 GetDefaultText("QoPlayerMarketingBodyText"), L"", 1, 3, 4);
    // The cast gives null if a button is missing or of another class. The labels and the chosen
    // mark are applied only when both buttons are there.
    auto* on = dynamic_cast<Qv3Button*>(dialog->mFirstButton);
    auto* off = dynamic_cast<Qv3Button*>(dialog->mSecondButton);
    if (on != nullptr && off != nullptr) {
        // The choice in force cannot be given again.
        (mProfile != nullptr && mProfile->mPublisherMarketing ? on : off)->ShowAsChosen();
        on->SetLabel(GetDefaultText("QoPlayerMarketingButton1Text"));
        off->SetLabel(GetDefaultText("QoPlayerMarketingButton2Text"));
    }
    if (dialog->mCloseButton != nullptr) dialog->mCloseButton->mId = 1002; // closes with no change
    return dialog;
}

void Qv3App::DoUsageShareDialog() {
    // Nothing here deletes the dialog; it is handed to AddDialog, and the focus is set only after
    // it has been added.
    auto* dialog = new UsageSharingDialog();
    AddDialog(dialog);
    mWidgetManager->SetFocus(dialog);
}

// It only tests and changes nothing; DoCorruptedProfileDialog does the clearing. Without a profile
// the answer is false.
bool Qv3App::IsProfileCorrupted() {
    if (mProfile == nullptr) return false;
    // Play never gives a million charges of any kind; a file found damaged on
    // load was reset already, and the player is told through the notice.
    constexpr int64_t kMostCharges = 1000000;
    // One charge above the limit in any place is enough: exactly 1000000 passes and 1000001 does
    // not. The span lets the same test run over all three charge arrays whatever their lengths.
    auto beyond = [](std::span<const int64_t> counts) {
        return std::any_of(counts.begin(), counts.end(), [](int64_t count) { return count > kMostCharges; });
    };
    return mProfile->IsCorrupted() || beyond(mProfile->mToolCharges) || beyond(mProfile->mSpareToolCharges) ||
           beyond(mProfile->mSuperToolCharges);
}

void Qv3App::DoCorruptedProfileDialog() {
    if (mProfile != nullptr) {
        // The profile is cleared and written before the notice goes up, so the repair does not
        // depend on the player pressing the button.
        mProfile->ClearCorruptedProfile();
        mProfile->WriteProfile();
    }
    DoDialog(82, true, GetDefaultText("CorruptionDialogHeader"), GetDefaultText("CorruptionDialogBody"),
             GetDefaultText("CorruptionDialogButton"), 3, 4, 4);
}

// Nothing is opened here. The address waits in mPendingURL until OpenLastConfirmedWebsite is
// called, and a second warning replaces the address of the first.
Qv3Dialog* Qv3App::OpenURLWithWarning(const std::string& url) {
    mPendingURL = url;
    Qv3Dialog* dialog = DoDialog(51, true, Localised(3196, L"VISIT WEBSITE?"),
                                 Localised(3197, L"Minimize Quorvin and go to external website?"), L"", 1, 5, 4);
    auto* first = dynamic_cast<Qv3Button*>(dialog->mFirstButton);
    if (first != nullptr) first->SetLabel(Localised(3198, L"VISIT WEBSITE"));
    if (auto* second = dynamic_cast<Qv3Button*>(dialog->mSecondButton)) second->SetLabel(Localised(3199, L"CANCEL"));
    // The labels are set before the dialog is sized to its content, and the first button is placed
    // after that, so the layout works with the final texts.
    dialog->SizeToContent();
    dialog->SetButtonPosition(first, 1);
    return dialog;
}

// The choice between the two addresses is made before the warning appears, so the one stored is
// the one that will be opened. The fallback itself is not tested with CanOpenURL.
Qv3Dialog* Qv3App::OpenURLWithWarning(const std::string& url, const std::string& fallback) {
    return OpenURLWithWarning(CanOpenURL(url.c_str()) ? url : fallback);
}

void Qv3App::OpenLastConfirmedWebsite() {
    // With no address stored the call does nothing. The address is not cleared after opening, so a
    // second call opens the same one again.
    if (!mPendingURL.empty()) OpenURL(mPendingURL, false);
}

// The caller gives the header, so the same body text can stand under the title of whichever
// feature needed the connection.
void Qv3App::DoNoNetworkDialog(const ViloString& header) {
    DoDialog(69, BOOL_IPAD_TRUE != 0, header,
             Localised(3216, L"Oops! We were unable to detect an active Internet connection. Please check your network "
                             L"settings and try again later."),
             L"", 2, 4, 6);
}

// It is built like DoNoNetworkDialog, with another dialog id and a body that does not mention the
// network.
void Qv3App::DoNoAdsDialog(const ViloString& header) {
    DoDialog(78, BOOL_IPAD_TRUE != 0, header, Localised(5005, L"Unable to process your request at this time."), L"", 2,
             4, 6);
}

// With force set, only a missing profile stops the prompt; the permission, the open dialogs, the
// earlier prompts and the play time are all ignored.
void Qv3App::DoRateGameDialog(bool force) {
    if (mProfile == nullptr) return;
    // The time played comes from the player's file as it is: the half hour
    // since the last prompt is counted in 64 bits, so that a time near the
    // least int counts as no time rather than wrapping to a long one.
    const int playTime = mProfile->GetLiveStats()[0];
    // The permission is used up by the first unforced call, even when one of the tests below then
    // holds the prompt back. Another unforced prompt needs mAllowRating to be set again.
    if (!force) {
        if (!mAllowRating) return;
        mAllowRating = false;
        // State 1 is what this function stores after showing the prompt, so one prompt blocks
        // later unforced ones while that state stands; state 3 blocks them too. At least one
        // finished game and 1800 more seconds of play are needed as well: with 3200 stored, a play
        // time of 4999 is too early and 5000 is enough.
        if (GetDialogCount() > 0 || mProfile->mRatePromptState == 1 || mProfile->mRatePromptState == 3 ||
            mProfile->mGamesFinished == 0 || int64_t{playTime} - 1800 < mProfile->mRatePromptTime)
            return;
    }
    RateMyApp::Show();
    // A forced prompt is recorded like any other, so it too blocks the unforced ones that follow.
    mProfile->mRatePromptState = 1;
    mProfile->mRatePromptTime = playTime;
}

} // namespace Vilo
