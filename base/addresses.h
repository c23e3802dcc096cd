// The addresses the program opens: the site, then a fixed path, then the user's text.
#pragma once

#include "site_address.h"

inline constexpr char kPageAddressPrefix[] = MQ_SITE_BASE_ADDRESS "/kk.php/s,";
inline constexpr char kSearchAddressPrefix[] = MQ_SITE_BASE_ADDRESS "/find.php?q=";
