#pragma once

#include <string>

// The decimal separator of the user's number settings, as UTF-8, read afresh on every call so
// that a change of the settings is seen; "." when they give none. Both windows use it; each
// system has its own implementation.
std::string systemDecimalSeparator();
