// Addresses as the program shows them: a password written in an address
// ("http://user:password@host/page") never reaches a message, a caption, an
// export or a file.
#pragma once

#include <string>

namespace kestrova {

// The address with the password of its "user:password@" part written as
// "***" ("http://user:***@host/page"); an address without one is unchanged.
std::string WithoutPassword(const std::string& address);

// The text with every occurrence of the address's "user:password@" part
// written without its password (and any other occurrence of the password
// as "***").
std::string HidePasswordOf(const std::string& address, const std::string& text);

}  // namespace kestrova
