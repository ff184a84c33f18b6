/*
 * Walks a view and its subviews depth first and builds a nested dictionary from them. For each
 * view the kind-specific facts are filled in first, then the facts shared by all views, then the
 * children by recursion. It reads the views without changing them, and hidden ones are listed too,
 * marked by their flag.
 */
#include "hostkit/ui/Tree.h"

#include "hostkit/events/Events.h"
#include "hostkit/ui/ActivityIndicator.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Picker.h"

namespace hostkit::ui {

namespace {

// The kind's own facts; answers its class name.
std::string DescribeKind(const View& view, Dict& out) {
    // The first match wins, so the specific kinds must be tested before the general Control and
    // View at the end. A class without a test of its own is reported as its base: a SystemPanel
    // comes out as "Control".
    if (const auto* picker = dynamic_cast<const Picker*>(&view)) {
        Array selected;
        for (int c = 0; c < picker->NumberOfComponents(); ++c)
            selected.push_back(Value(picker->SelectedRow(c)));
        out["selected"] = Value(std::move(selected));
        return "Picker";
    }
    if (const auto* indicator = dynamic_cast<const ActivityIndicator*>(&view)) {
        out["animating"] = Value(indicator->IsAnimating());
        return "ActivityIndicator";
    }
    if (const auto* button = dynamic_cast<const Button*>(&view)) {
        // A state without its own title falls back to the normal one, then to an empty string.
        out["title"] = Value(button->Title(button->State()).value_or(button->Title(ControlState::Normal).value_or("")));
        out["enabled"] = Value(button->enabled);
        out["highlighted"] = Value(button->highlighted);
        return "Button";
    }
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        out["text"] = Value(label->text);
        return "Label";
    }
    if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        out["image"] = Value(imageView->image ? imageView->image->path : std::string());
        return "ImageView";
    }
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        // The shown text is used, so a secure field holding three characters reports three
        // bullets.
        out["text"] = Value(events::EncodeUtf8(field->DisplayedText()));
        out["editing"] = Value(field->IsFirstResponder());
        return "TextField";
    }
    if (dynamic_cast<const Window*>(&view))
        return "Window";
    return dynamic_cast<const Control*>(&view) ? "Control" : "View";
}

} // namespace

Value Tree(const View& root) {
    Dict node;
    // One call does two jobs: it adds the kind's keys to the node and returns the class name
    // stored here.
    node["class"] = Value(DescribeKind(root, node));
    node["name"] = Value(root.name);
    node["frame"] = Value(Array{Value(double(root.frame.x)), Value(double(root.frame.y)), Value(double(root.frame.w)),
                                Value(double(root.frame.h))});
    node["alpha"] = Value(double(root.alpha));
    node["hidden"] = Value(root.hidden);
    node["userInteraction"] = Value(root.userInteraction);
    Array children;
    // Children keep the order they were added in, so the last entry is the one added latest.
    for (const View* child : root.Children())
        children.push_back(Tree(*child));
    node["children"] = Value(std::move(children));
    return Value(std::move(node));
}

Value Tree() { return Tree(Window::Key()); }

} // namespace hostkit::ui
