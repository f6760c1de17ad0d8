#pragma once
// Outside services reached from tasks and from the share pop-up.
#include <string>

// Opens the social network's share page for a game page in a new window, through the runtime's safe
// opener: the share address from the document's settings, "/sharer.php?s=100&p[url]=" and the game page
// percent-encoded. False when the settings do not hold an https address (nothing is opened).
bool OpenSharePage(const std::string& gamePage);
// The channel link of LINK_YOUTUBE for a user name ("" gives the bare prefix); "" when the prefix setting
// is not an https address.
std::string VideoChannelLink(const std::string& user);
