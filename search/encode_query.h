// Turning a typed search expression into the query text of the site's search address.
#pragma once

#include <string>

// Replaces output with input in the site's query form: the bytes of the escape set as "%" and
// two upper-case hex digits, the space as "+", every other byte as it is.
void EncodeQuery(const std::string& input, std::string& output);
