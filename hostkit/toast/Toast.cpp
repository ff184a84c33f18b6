#include "hostkit/toast/Toast.h"

#include <atomic>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"

namespace hostkit::toast {
namespace {

std::atomic<int> gVisible{0};

} // namespace

void Show(const std::string& text, const Style& style) {
    if (text.empty()) return;
    dispatch::Main().Async([text, style] {
        record::Add("ui", "Toast",
                    Dict{{"text", text},
                         {"widthFraction", double(style.widthFraction)},
                         {"height", double(style.height)},
                         {"centreY", double(style.centreY)},
                         {"cornerRadius", double(style.cornerRadius)},
                         {"background", double(style.backgroundWhite)}});
        ++gVisible;
        dispatch::Main().After(style.holdMs + style.fadeMs, [text] {
            --gVisible;
            record::Add("ui", "ToastRemoved", Dict{{"text", text}});
        });
    });
}

int Visible() { return gVisible; }

} // namespace hostkit::toast
