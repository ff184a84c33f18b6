#pragma once

// What image ads need to show in a test: the shipped "PellinView" layout in
// the content root and a root view controller in the key window. Construct
// it before the image-ad manager.

#include <optional>
#include <string>
#include <vector>

#include "game/services/pellin/MarketingIOSPellinViewController.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Tree.h"

namespace pellintest {

class ImageAdStage {
public:
    explicit ImageAdStage(const hostkit::testing::TempRoots& roots) {
        const std::optional<hostkit::fs::Bytes> layout =
            hostkit::fs::ReadFile(hostkit::testing::BuildPath("QV3_PELLIN_LAYOUT"));
        roots.WriteContent(std::string(MarketingIOSPellinViewController::kBundle) + "/PellinView.layout.json",
                           layout ? std::string(layout->begin(), layout->end()) : std::string());
        hostkit::ui::Window::Key().SetRootViewController(&root);
    }
    ~ImageAdStage() { hostkit::ui::Window::Key().SetRootViewController(nullptr); }

    // A small PNG picture.
    static std::string Png() {
        const std::vector<uint8_t> bytes = hostkit::ui::EncodePng({3, 2, std::vector<uint8_t>(3 * 2 * 4, 0x80)});
        return {bytes.begin(), bytes.end()};
    }

    // The alpha of the ad's view while it is in the window.
    static std::optional<double> AdOnScreen() {
        const hostkit::Value tree = hostkit::ui::Tree();
        const hostkit::Value* ad = FindView(tree, "PellinView");
        if (!ad || !FindView(*ad, "assetView") || !FindView(*ad, "close")) return std::nullopt;
        return ad->Find("alpha")->Num()->AsDouble();
    }

    // A button of the ad's view while the view is in the window: over the
    // root's view while it waits, presented over the window once it shows.
    hostkit::ui::Button* Outlet(const std::string& name) {
        std::vector<hostkit::ui::View*> shown = root.view()->Children();
        for (hostkit::ui::View* top : hostkit::ui::Window::Key().Children()) shown.push_back(top);
        for (hostkit::ui::View* ad : shown)
            if (ad->name == "PellinView")
                for (hostkit::ui::View* child : ad->Children())
                    if (child->name == name) return dynamic_cast<hostkit::ui::Button*>(child);
        return nullptr;
    }

    hostkit::ui::ViewController root;

private:
    static const hostkit::Value* FindView(const hostkit::Value& view, const std::string& name) {
        const hostkit::Value* own = view.Find("name");
        if (own && own->Text() && *own->Text() == name) return &view;
        const hostkit::Value* children = view.Find("children");
        if (!children || !children->List()) return nullptr;
        for (const hostkit::Value& child : *children->List())
            if (const hostkit::Value* found = FindView(child, name)) return found;
        return nullptr;
    }
};

} // namespace pellintest
