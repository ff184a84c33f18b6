#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/ios/app/ViloSlaveDelegate.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Nib.h"
#include "hostkit/ui/Picker.h"
#include "hostkit/ui/ResourceBundle.h"

namespace Vilo {

// The age-gate screen: asks the player's age on an endless wheel, stores the
// answer under "AGI", hands it to the application and returns to the main
// menu. Its legal links open the publisher's documents in the player's
// language. The view comes from the layout "AgeGateViewController" (header,
// okButton, mask, the five language containers and their link buttons); the
// picker is made here. Main thread only.
class AgeGateViewController : public hostkit::ui::NibViewController,
                              public hostkit::ui::PickerDataSource,
                              public hostkit::ui::PickerDelegate,
                              public ViloSlaveDelegate {
public:
    // The wheel's labels: "" for no answer, "01" to "99", "100" to "102";
    // entry i stands for age i.
    // The preference that keeps the answer.
    static constexpr char kAgeKey[] = "AGI";
    static constexpr int kAgeEntries = 103;
    static constexpr int kRows = 2000;
    static constexpr float kRowHeight = 60;
    // The band of rows every selection is moved into, so the wheel always
    // turns further both ways; its first row is the empty entry.
    static constexpr int kBandStart = 1030;
    // The age the wheel opens on: the under-age value the game assumes
    // while no answer has come, so that OK without a turn grants nothing.
    static constexpr int kFirstAge = 10;
    // The languages with their own legal links, in the order of the
    // containers; every other language shows the English ones.
    static constexpr std::array<const char*, 5> kLanguages{"en", "de", "fr", "it", "es"};

    explicit AgeGateViewController(std::shared_ptr<hostkit::ui::ResourceBundle> bundle);
    ~AgeGateViewController() override;

    void ViewDidLoad() override;
    // The first two letters of the first preferred language when it has its
    // own links, else "en".
    static std::string getPreferredLang();

    int NumberOfComponents(hostkit::ui::Picker&) override { return 1; }
    int NumberOfRows(hostkit::ui::Picker&, int) override { return kRows; }
    float RowHeight(hostkit::ui::Picker&, int) override { return kRowHeight; }
    std::unique_ptr<hostkit::ui::View> ViewForRow(hostkit::ui::Picker& picker, int row, int component,
                                                  std::unique_ptr<hostkit::ui::View> reusing) override;
    void DidSelectRow(hostkit::ui::Picker& picker, int row, int component) override;

    // Takes the selected age: stored, handed to the application, reported;
    // the screen fades out and the main menu follows.
    void okButtonClicked();
    // A legal document's link opens its address; the delegate's own
    // openURL (an address handed to the application) stays as it is.
    void openURL(const std::string& url);
    using ViloSlaveDelegate::openURL;
    // The address of a legal document ("pp", "tos" or "eula") in a language:
    // the legal-documents base (setting "legal.base", https only) and the
    // document's path; empty when the base is no https address.
    static std::string LegalDocumentUrl(const std::string& document, const std::string& language);

    bool RespondsTo(Callback callback) const override {
        return callback == kApplicationWillEnterForeground || callback == kApplicationDidBecomeActive;
    }
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;

    hostkit::ui::Label* header = nullptr;
    hostkit::ui::Button* okButton = nullptr;
    hostkit::ui::View* mask = nullptr;
    std::array<hostkit::ui::View*, kLanguages.size()> containers{}; // en, de, fr, it, es
    hostkit::ui::Picker* picker() const { return mPicker.get(); }

protected:
    void Outlet(const std::string& name, hostkit::ui::View* view) override;
    void Action(const std::string& action, hostkit::ui::View* sender) override;

private:
    // The layout lists its views flat: each link button is put into its
    // language's container here.
    void PlaceLinkButtons();

    std::vector<std::string> mAges;
    bool mInit = false; // the one-time picker styling is done
    std::unique_ptr<hostkit::ui::Picker> mPicker;
    std::map<std::string, hostkit::ui::View*> mLinkButtons; // by outlet name, "ppBtnEn" ...
};

} // namespace Vilo
