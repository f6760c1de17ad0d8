#pragma once
// Outside services reached from tasks.
#include <string>

// The channel link of LINK_YOUTUBE for a user name ("" gives the bare prefix): the document's https prefix
// with the name percent-encoded; "" when the prefix setting is not an https address.
std::string VideoChannelLink(const std::string& user);
