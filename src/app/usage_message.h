// The message shown when Zelvor is started without a report.
#ifndef ZELVOR_APP_USAGE_MESSAGE_H_
#define ZELVOR_APP_USAGE_MESSAGE_H_

namespace zelvor {

// Shows the usage box, captioned "Zelvor <version>" (the version from the
// file VERSION at the root), with the information icon.
void ShowUsageMessage();

}  // namespace zelvor

#endif  // ZELVOR_APP_USAGE_MESSAGE_H_
