#include "game/services/RateMyApp.h"

#include "hostkit/url/Url.h"

namespace Vilo {

void RateMyApp::Show() { hostkit::url::RequestReview(); }

} // namespace Vilo
